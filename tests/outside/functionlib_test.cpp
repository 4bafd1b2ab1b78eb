// The function library as the data module uses it: loaded by name from the plugin folder, its two
// entry points looked up by name, a stored directory password unpacked and decrypted.
#include "functionlib.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <stdlib.h>

#include <string>

#include "functionlib_core.h"
#include "rtl/library.h"

namespace {

class FunctionLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder has to be set first, since the library is then loaded by bare file name.
    ASSERT_TRUE(rtl::SetLibraryDirectory(std::string(LORVANE_BIN_DIR) + "/plugins"));
    void* lib = rtl::LoadLibrary("RUrOvIvodo.dll");
    ASSERT_NE(lib, nullptr) << rtl::LastLibraryError();
    // The lookup yields an untyped address, so the cast must match the signature the library
    // exports.
    unpack_ =
        reinterpret_cast<TFstGnDesempaquetar>(rtl::GetProcAddress(lib, "FstGn_Desempaquetar"));
    decrypt_ = reinterpret_cast<TFStGnDesencriptaClave>(
        rtl::GetProcAddress(lib, "FStGn_DesencriptaClave"));
    ASSERT_NE(unpack_, nullptr);
    ASSERT_NE(decrypt_, nullptr);
    // Each test gets a new key, set in the environment, and the key file variable is cleared so
    // that it cannot supply another one.
    key_ = functionlib::NewKey();
    setenv("LORVANE_FUNCLIB_KEY", functionlib::KeyToHex(key_).c_str(), 1);
    unsetenv("LORVANE_FUNCLIB_KEY_FILE");
  }
  void TearDown() override { unsetenv("LORVANE_FUNCLIB_KEY"); }

  // What the directory-service step does: unpack, drop the first character, decrypt.
  std::u16string Password(const std::string& stored, int32_t* status = nullptr) {
    char16_t unpacked[512];
    int32_t n = unpack_(stored.c_str(), unpacked, 512);
    if (n < 0) {
      if (status) *status = n;
      return u"";
    }
    // Starts at the second character. For "1abc" n is 4 and "abc" goes on to be decrypted.
    std::u16string sealed(unpacked + 1, unpacked + n);
    char16_t clear[256];
    n = decrypt_(sealed.c_str(), clear, 256);
    if (status) *status = n;
    return n < 0 ? u"" : std::u16string(clear, clear + n);
  }

  TFstGnDesempaquetar unpack_ = nullptr;
  TFStGnDesencriptaClave decrypt_ = nullptr;
  functionlib::Key key_{};
};

TEST_F(FunctionLibrary, StoredPasswordComesBackInTheClear) {
  const std::string stored = functionlib::StoredValue("Clave del Directorio ñ", key_);
  EXPECT_EQ(stored.find("Clave"), std::string::npos);
  EXPECT_EQ(functionlib::ToUtf8(Password(stored)), "Clave del Directorio ñ");
}

TEST_F(FunctionLibrary, RefusesWhatItCannotTrust) {
  const std::string stored = functionlib::StoredValue("secreto", key_);
  int32_t status = 0;

  std::string tampered = stored;
  // Picks whichever of two hexadecimal digits is not there already, so the value always changes
  // but stays readable as hexadecimal.
  tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'a' ? 'b' : 'a';
  Password(tampered, &status);
  EXPECT_EQ(status, -1) << "tampered value";

  Password("zz" + stored, &status);
  EXPECT_EQ(status, -1) << "not hexadecimal";

  // The library is already loaded and the stored value is unchanged, so a failure here shows that
  // the key is looked up at the call and not kept from loading.
  setenv("LORVANE_FUNCLIB_KEY", functionlib::KeyToHex(functionlib::NewKey()).c_str(), 1);
  Password(stored, &status);
  EXPECT_EQ(status, -1) << "another key";

  unsetenv("LORVANE_FUNCLIB_KEY");
  Password(stored, &status);
  EXPECT_EQ(status, -1) << "no key set";
}

TEST_F(FunctionLibrary, KeyFromASettingsFile) {
  const std::string stored = functionlib::StoredValue("desde archivo", key_);
  const std::string file = ::testing::TempDir() + "funclib.key";
  {
    FILE* f = fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // The key is written with a line end, which reading it must tolerate.
    fprintf(f, "%s\n", functionlib::KeyToHex(key_).c_str());
    fclose(f);
  }
  // With the variable gone, only the file can supply the key.
  unsetenv("LORVANE_FUNCLIB_KEY");
  setenv("LORVANE_FUNCLIB_KEY_FILE", file.c_str(), 1);
  EXPECT_EQ(functionlib::ToUtf8(Password(stored)), "desde archivo");
  unsetenv("LORVANE_FUNCLIB_KEY_FILE");
  remove(file.c_str());
}

TEST_F(FunctionLibrary, SmallBufferIsNotWrittenAndTellsTheLength) {
  const std::string packed = functionlib::Pack("1abcdef");
  char16_t buf[4] = {u'x', u'x', u'x', u'x'};
  // Seven characters do not fit in four, so the call returns the length needed and leaves the
  // buffer alone.
  EXPECT_EQ(unpack_(packed.c_str(), buf, 4), 7);
  EXPECT_EQ(buf[0], u'x');
  // Seven characters plus the closing zero, which the string built from big relies on.
  char16_t big[8];
  EXPECT_EQ(unpack_(packed.c_str(), big, 8), 7);
  EXPECT_EQ(std::u16string(big), u"1abcdef");
}

}  // namespace
