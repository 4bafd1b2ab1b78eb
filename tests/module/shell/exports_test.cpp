// ZLorvane.ezrq as the host sees it: opened by file name, its twelve entry points resolved with
// dlsym, loaded and unloaded on a fresh application.
#include "exports.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "appserver/embedded_server.h"
#include "base/globals.h"
#include "db/builder.h"
#include "rtl/exceptions.h"
#include "rtl/library.h"
#include "rtl/strings.h"
#include "ui/forms.h"
#include "tests/support/temp_files.h"

namespace {

namespace fs = std::filesystem;

struct Module : ModuleEntryPoints {
  void* handle = nullptr;
};

// T comes from the entry-point field, so each symbol is cast to the signature its field declares.
// A missing symbol is a non-fatal failure that prints its name, so one run lists all the missing
// ones.
template <class T>
void Resolve(void* lib, const char* name, T& out) {
  out = reinterpret_cast<T>(dlsym(lib, name));
  EXPECT_NE(out, nullptr) << name;
}

// The library stays mapped for the whole run, as the host keeps it.
const Module& TheModule() {
  static const Module m = [] {
    Module r;
    const std::string path = std::string(LORVANE_BIN_DIR) + "/ZLorvane.ezrq";
    // RTLD_NOW binds the library's undefined functions here, so a missing one shows in the dlerror
    // text and not at a later call. RTLD_LOCAL keeps its symbols out of the lookups of libraries
    // opened afterwards; they are reached through dlsym on this handle.
    r.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(r.handle, nullptr) << dlerror();
    if (!r.handle) return r;
    r.ResolveEach([&r](const char* name, auto& entry) { Resolve(r.handle, name, entry); });
    return r;
  }();
  return m;
}

// The fixture database the loads connect to (the demo users, no generated contracts).
struct TempDatabase {
  fs::path file;
  ~TempDatabase() { testing_support::RemoveTempPath(file); }
};

// The database is built at the first call and shared by the loads of this process; the process id
// in its name keeps parallel runs apart. Both objects are static, so the pointer Load takes from
// the name stays valid until the program ends.
const std::string& FixtureFile() {
  static const TempDatabase db = [] {
    TempDatabase d{fs::temp_directory_path() /
                   ("lorvane-exports-" + std::to_string(getpid()) + ".db")};
    db::BuildFixtureDatabase(d.file);
    return d;
  }();
  static const std::string name = db.file.string();
  return name;
}

std::vector<std::string> ComponentNames() {
  std::vector<std::string> names;
  for (int i = 0; i < ui::Application()->ComponentCount(); ++i) {
    names.push_back(ui::Application()->Components(i)->Name());
  }
  return names;
}

// Gives each test a reset application and reset globals, and gathers what reaches OnException in
// errors_, so that a test can check the number and the text of the reports.
class Exports : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, but TearDown still runs; that is why TearDown
    // tests the pointer before it calls.
    ASSERT_NE(TheModule().handle, nullptr);
    appserver::RegisterEmbeddedServer();
    ui::ResetApplication();
    base::ResetGlobals();
    ui::Application()->OnException = [this](ui::TComponent*, const std::exception& e) {
      errors_.push_back(e.what());
    };
    // Set again for each test because one of them points the directory at an empty folder.
    ASSERT_TRUE(rtl::SetLibraryDirectory(std::string(LORVANE_BIN_DIR) + "/plugins"));
  }
  void TearDown() override {
    if (TheModule().ZOpUnLoadDll) TheModule().ZOpUnLoadDll();
    ui::ResetApplication();
  }
  // Loads with fixed connection values; only the parameter text and the version text vary. The
  // tests take 0 as a failed load.
  uint32_t Load(const char* params = "", const char* version = "") {
    return TheModule().ZOpLoadDll("ignored", "DCOM", "LORVANE", FixtureFile().c_str(), "ADMIN",
                                  "admin", "1", params, version);
  }
  ui::TForm* Screen(uint32_t handle) { return ui::FindFormByHandle(handle); }

  std::vector<std::string> errors_;
};

TEST_F(Exports, GettersNeedNoLoadAndTheWideOnesPointAtTheSameTexts) {
  const Module& m = TheModule();
  struct Pair {
    TGetServerText plain;
    TGetServerTextW wide;
    const char* expected;
  } pairs[] = {{m.getServerGuidNet, m.getServerGuidNetW, "{710D68E4-496B-4DDF-99FA-D6913C2E01C3}"},
               {m.getServerNameNet, m.getServerNameNetW, "ZLorvaneBD.ZLorvane"},
               {m.getServerPublicT, m.getServerPublicTW, "9e7c4b2a6d8f0e53"}};
  for (const auto& p : pairs) {
    SCOPED_TRACE(p.expected);
    char* plain = p.plain();
    ASSERT_NE(plain, nullptr);
    // Copied first because the plain getter's buffer belongs to the caller and is freed on the
    // next line, while the text is compared further down. The wide getter's pointer is not freed.
    const std::string text = plain;
    std::free(plain);
    const char16_t* wide = nullptr;
    p.wide(&wide);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(text, p.expected);
    EXPECT_EQ(rtl::Utf16ToUtf8(wide), text);
    // The wide text is the module's constant: the same address each time.
    const char16_t* again = nullptr;
    p.wide(&again);
    EXPECT_EQ(again, wide);
  }
}

TEST_F(Exports, LoadStoresTheValuesAndCreatesTheObjectsInOrder) {
  const uint32_t handle = Load(R"(ALFA "B C" and X=1)", "5.2.1;2024-03-01");
  ASSERT_NE(handle, 0u);
  // front() is evaluated only when the check fails, so it is not reached on an empty vector.
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  ui::TForm* screen = Screen(handle);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->ClassName(), "TFrmLorvane");
  EXPECT_EQ(ComponentNames(), (std::vector<std::string>{"DtmLorvane", "DtmGnArbol", "DtmGnLibre",
                                                        "DtmReportes", "FrmLorvane", "Captura"}));
  EXPECT_EQ(ui::Application()->FindComponent("Captura")->ClassName(), "TCaptura");
  EXPECT_EQ(ui::Application()->FindComponent("DtmReportes")->ClassName(), "TDtmReportes");
  EXPECT_EQ(gStProtocolo, "DCOM");
  EXPECT_EQ(gStAliasCnx, "LORVANE");
  EXPECT_EQ(gStParSrv, FixtureFile());
  EXPECT_EQ(gStParUsu, "ADMIN");
  EXPECT_EQ(gStParPas, "admin");
  EXPECT_EQ(gStParEmp, "1");
  // The tokens are ALFA, B C, and, X=1. The one beginning with "and" goes here in the case it was
  // written in; the other three make up gSlParams.
  EXPECT_EQ(gStParHpv, "and");
  EXPECT_EQ(gSlParams.Items(), (std::vector<std::string>{"ALFA", "B C", "X=1"}));
  EXPECT_EQ(gStVersionCliente, "5.2.1");
  EXPECT_EQ(gStFechaCliente, "2024-03-01");
  // The load stores a GUID and a name other than those the getters return; gStServerPublic holds
  // the same text as getServerPublicT.
  EXPECT_EQ(gStServerGuid, "{15032FD7-CB76-4E81-9727-E1D7DDA9319F}");
  EXPECT_EQ(gStServerName, "ZLorvane.ZLorvaneDmr");
  EXPECT_EQ(gStServerPublic, "9e7c4b2a6d8f0e53");
  // The screen's base form connected with those values and made the load's company current.
  EXPECT_EQ(gStCodiUsua, "ADMIN");
  EXPECT_EQ(ui::Application()->Tag(), 1);
}

TEST_F(Exports, WideLoadTakesNullPointersAsEmptyTexts) {
  // Added after SetUp has reset the globals, so it survives only if the load does not clear the
  // list.
  gSlParams.Add("KEPT");
  const std::u16string server = rtl::Utf8ToUtf16(FixtureFile());
  const uint32_t handle = TheModule().ZOpLoadDllW(nullptr, u"DCOM", nullptr, server.c_str(),
                                                  u"ADMIN", u"admin", u"1", nullptr, u"7.0");
  ASSERT_NE(handle, 0u);
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_EQ(gStAliasCnx, "");
  EXPECT_EQ(gStParSrv, FixtureFile());
  EXPECT_EQ(gStParPas, "admin");
  EXPECT_EQ(gStParHpv, "");
  // A blank parameter string leaves the list as it was.
  EXPECT_EQ(gSlParams.Items(), std::vector<std::string>{"KEPT"});
  EXPECT_EQ(gStVersionCliente, "7.0");
  EXPECT_EQ(gStFechaCliente, "");
}

TEST_F(Exports, Resizing) {
  const Module& m = TheModule();
  ui::TForm* screen = Screen(Load());
  ASSERT_NE(screen, nullptr);
  m.CambiarTamano(800, 600);
  EXPECT_EQ(screen->Width(), 800);
  EXPECT_EQ(screen->Height(), 600);
  m.CambiarAltura(450);
  EXPECT_EQ(screen->Height(), 450);
  m.CambiarTamanoW(u"1024", u"768");
  EXPECT_EQ(screen->Width(), 1024);
  EXPECT_EQ(screen->Height(), 768);
  // A text that is not a whole number raises before anything is resized, also when it is the
  // second one.
  for (auto [a, b] : {std::pair{u"abc", u"700"}, std::pair{u"640", u"4.5"},
                      std::pair{u"640", static_cast<const char16_t*>(nullptr)}}) {
    // The last good call left 1024 by 768. With "640" and "4.5" the first text converts, yet the
    // width must not become 640, so both conversions have to come before the resize. A null text
    // raises here, while ZOpLoadDllW takes null as empty.
    EXPECT_THROW(m.CambiarTamanoW(a, b), rtl::EConvertError);
    EXPECT_EQ(screen->Width(), 1024);
    EXPECT_EQ(screen->Height(), 768);
  }
}

TEST_F(Exports, UnloadTwiceThenLoadAgain) {
  const Module& m = TheModule();
  const uint32_t first = Load("A B");
  ASSERT_NE(first, 0u);
  m.ZOpUnLoadDll();
  EXPECT_EQ(ui::Application()->ComponentCount(), 0);
  EXPECT_EQ(Screen(first), nullptr);
  m.ZOpUnLoadDll();  // finds nothing, does nothing
  EXPECT_EQ(ui::Application()->ComponentCount(), 0);
  // The globals keep their values.
  EXPECT_EQ(gSlParams.Items(), (std::vector<std::string>{"A", "B"}));

  const uint32_t second = Load();
  ASSERT_NE(second, 0u);
  EXPECT_NE(second, first);
  ASSERT_NE(Screen(second), nullptr);
  // Six, as after a first load: the earlier objects are not left beside the new ones.
  EXPECT_EQ(ComponentNames().size(), 6u);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(Exports, LoadWithoutTheFunctionLibraryReportsAndGoesOn) {
  const fs::path empty =
      fs::temp_directory_path() / ("lorvane-noplugins-" + std::to_string(getpid()));
  fs::create_directories(empty);
  // The folder exists but holds no library, so setting it succeeds and the failure comes later,
  // during the load.
  ASSERT_TRUE(rtl::SetLibraryDirectory(empty.string()));
  const uint32_t handle = Load();
  EXPECT_NE(handle, 0u);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0],
            "La Librería RUrOvIvodo.dll no ha sido encontrada.\r"
            "Por favor valide con el Administrador del Sistema.");
  // Creation went on with the objects after the data module.
  EXPECT_EQ(ComponentNames().size(), 6u);
  EXPECT_NE(Screen(handle), nullptr);
  fs::remove_all(empty);
}

}  // namespace
