/*
 * Exercises a screen derived from the base form: login and company selection when it is shown,
 * record view and exception handling, and the spreadsheet export. Each test loads the user's
 * values first and only then creates the form, because the creation logs in with them. The chosen
 * company travels through the application's tag, which the selector's handler sets and the tests
 * read back. The export test runs a search, exports through a scripted save dialog and reads the
 * workbook with an outside Python process.
 */
#include "base/form/formamaestro.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "base_fixture.h"

// POSIX leaves this declaration to the program; it is passed on so that the child process inherits
// the environment.
extern char** environ;

namespace {

// A screen as the module derives it: its own company switch runs after the base form's.
class TFrmPrueba : public base::TfrmFormaMaestro {
 public:
  std::string ClassName() const override { return "TFrmPrueba"; }
  void cmbEmpresaChange(ui::TComponent* Sender) override {
    // The tag is noted on both sides of the base call, so a pair such as "antes 0" and "despues 2"
    // proves that the base handler changes it.
    calls.push_back("antes " + std::to_string(ui::Application()->Tag()));
    base::TfrmFormaMaestro::cmbEmpresaChange(Sender);
    calls.push_back("despues " + std::to_string(ui::Application()->Tag()));
  }
  std::vector<std::string> calls;
};

class FormaMaestroTest : public base_testing::BaseServerTest {
 protected:
  // LoadValues must have run before this call, since creating and showing the form uses those
  // values to log in and fill the selector. The application owns the form, so callers do not
  // delete it.
  TFrmPrueba* Crear() {
    TFrmPrueba* form = ui::Create<TFrmPrueba>(ui::Application(), "FrmPrueba");
    form->Show();
    return form;
  }
};

TEST_F(FormaMaestroTest, CompanySelectorSetsTheTagAndRunsTheScreensHandlerAfterTheBase) {
  LoadValues("ADMIN", "admin", "2");
  TFrmPrueba* form = Crear();
  EXPECT_EQ(gStCodiUsua, "ADMIN");  // the user's values come from the server's login
  EXPECT_EQ(gStTipoUsuario, "D");
  EXPECT_EQ(gStDriver, "MSSQL");
  EXPECT_EQ(form->cmbEmpresa->Items().Count(), 9);
  EXPECT_EQ(form->cmbEmpresa->Text(), "Servicios del Pacífico S.A.C.");
  EXPECT_EQ(form->calls, (std::vector<std::string>{"antes 0", "despues 2"}));  // once
  EXPECT_EQ(ui::Application()->Tag(), 2);

  form->calls.clear();
  ASSERT_TRUE(form->ElegirEmpresa(332));
  EXPECT_EQ(form->calls, (std::vector<std::string>{"antes 2", "despues 332"}));
  EXPECT_EQ(form->cmbEmpresa->Text(), "Universidad del Valle Central");
  EXPECT_EQ(form->CdsGnEmpre->FieldByName("COD_EMPR").AsInteger(), 332);
  EXPECT_EQ(form->ZSDBQbeFrm->Empresa(), "332");
  // An unknown company is refused without side effects: the tag keeps 332.
  EXPECT_FALSE(form->ElegirEmpresa(999));
  EXPECT_EQ(ui::Application()->Tag(), 332);
}

TEST_F(FormaMaestroTest, OnlyTheCompaniesTheUserMayUse) {
  // Here company is the one asked for in the loaded values, codes is the selector's list in order,
  // and selected is the tag afterwards. CONSULTA asking for 1 ends with 2, the first of its own
  // codes, while asking for 332 is granted.
  struct Case {
    const char* user;
    const char* password;
    const char* company;
    std::vector<std::string> codes;
    int selected;
  } cases[] = {
      {"CONSULTA", "consulta", "1", {"2", "332"}, 2},  // company 1 is not the user's
      {"CONSULTA", "consulta", "332", {"2", "332"}, 332},
      {"AUDITOR", "auditor", "", {"1"}, 1},  // no list: the user's own company
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user + std::string(" ") + c.company);
    // Without the reset, the form and tag of the previous case would still be there when the next
    // user logs in.
    ui::ResetApplication();
    LoadValues(c.user, c.password, c.company);
    TFrmPrueba* form = Crear();
    std::vector<std::string> codes;
    for (int i = 0; i < form->cmbEmpresa->Codigos().Count(); ++i)
      codes.push_back(form->cmbEmpresa->Codigos()[i]);
    EXPECT_EQ(codes, c.codes);
    EXPECT_EQ(ui::Application()->Tag(), c.selected);
  }
  // A refused login is reported by the creation; the selector stays empty.
  ui::ResetApplication();
  // The new service starts without records, so the single record checked below belongs to the
  // refused login. The fixture's pointer has to follow it.
  dialogs_ = static_cast<ui::ScriptedDialogs*>(
      &ui::SetDialogService(std::make_unique<ui::ScriptedDialogs>()));
  LoadValues("ADMIN", "wrong", "1");
  TFrmPrueba* form = Crear();
  EXPECT_EQ(form->cmbEmpresa->Items().Count(), 0);
  ASSERT_EQ(dialogs_->Records().size(), 1u);
  EXPECT_EQ(dialogs_->Records()[0].kind, ui::DialogKind::Exception);
  // The message shown to the user must not repeat the password that was tried.
  EXPECT_EQ(dialogs_->Records()[0].text.find("wrong"), std::string::npos);
}

TEST_F(FormaMaestroTest, RecordViewCounterAndExceptions) {
  LoadValues("ADMIN", "admin", "1");
  TFrmPrueba* form = Crear();
  EXPECT_TRUE(form->ScBFrm->Visible());
  EXPECT_TRUE(form->SpeedButton1->UserClick());
  EXPECT_FALSE(form->ScBFrm->Visible());
  // Calling the handler directly with a null sender toggles the view just as the user's click
  // does.
  form->SpeedButton1Click(nullptr);
  EXPECT_TRUE(form->ScBFrm->Visible());

  // Once the form's data source watches this dataset, moving to the last row is enough to refresh
  // the counter.
  form->dtsFrm->SetDataSet(form->CdsGnEmpre.get());
  form->CdsGnEmpre->Last();
  EXPECT_EQ(form->LblRegistro->Caption(), "Registro 9 de 9");

  // An EAbort ends an action silently, so no dialog is recorded; an ordinary exception shows its
  // message.
  form->AppException(nullptr, rtl::EAbort());
  EXPECT_TRUE(dialogs_->Records().empty());
  form->AppException(nullptr, rtl::Exception("Registro rechazado"));
  ASSERT_EQ(dialogs_->Records().size(), 1u);
  EXPECT_EQ(dialogs_->Records()[0].kind, ui::DialogKind::Exception);
  EXPECT_EQ(dialogs_->Records()[0].text, "Registro rechazado");

  form->CambiarTamano(800, 600);
  form->CambiarAltura(500);
  EXPECT_EQ(form->Width(), 800);
  EXPECT_EQ(form->Height(), 500);
}

// Turns the active sheet into text, one line for each row with cells parted by bars, empty cells
// blank and dates as year-month-day. A failure returns a short word instead, which then shows up
// in the caller's comparison.
std::string ReadBack(const std::string& workbook, const std::string& out) {
  const std::string script =
      "import sys, openpyxl\n"
      "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
      "with open(sys.argv[2], 'w', encoding='utf-8') as f:\n"
      "    for row in ws.iter_rows(values_only=True):\n"
      "        f.write('|'.join('' if v is None else (v.strftime('%Y-%m-%d') if "
      "hasattr(v, 'strftime') else str(v)) for v in row) + '\\n')\n";
  std::vector<std::string> args = {"/usr/bin/python3", "-c", script, workbook, out};
  std::vector<char*> argv;
  // The pointers refer to the strings in args, so that vector must stay alive and unchanged until
  // the process has been spawned. The list must also end with a null pointer.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return "spawn";
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "python failed";
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(FormaMaestroTest, SpreadsheetExportWritesTheSearchedRows) {
  if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/python3";
  LoadValues("ADMIN", "admin", "1");
  TFrmPrueba* form = Crear();
  base::SClientDataSet employees("QryBiEmple");
  employees.SetRemoteServer(form->DCOMCnction);
  employees.SetProviderName("DtsPBiEmple");
  employees.SetCommandText("SELECT E.COD_EMPR, E.COD_EMPL, E.NOM_EMPL FROM BI_EMPLE E");
  form->ZSDBQbeFrm->SetDataset(&employees);
  form->ZSDBQbeFrm->Inicializar(false);
  form->ZSDBQbeFrm->SetEmpresa("1");
  // Kquery is given a condition that no row meets, so the two rows counted below come from Buscar,
  // whose criterion asks for codes under 1000.
  form->ZSDBQbeFrm->Kquery(" AND 1=0");
  form->ZSDBQbeFrm->Buscar({{"COD_EMPL", "<", "1000", ""}});
  ASSERT_EQ(employees.RecordCount(), 2);
  // This statement has its own columns and no condition, yet the rows expected in the sheet are
  // the ones the search found. Its driver sections must be resolved before the server can run it.
  form->SetSQLExcel(
      "SELECT E.COD_EMPL, E.NOM_EMPL, E.FEC_NACI, "
      "{IF ORA} (SELECT NOM_EMPR FROM GN_EMPRE G WHERE G.COD_EMPR = E.COD_EMPR AND ROWNUM = 1)"
      "{FI} {IF MSSQL} (SELECT TOP 1 NOM_EMPR FROM GN_EMPRE G WHERE G.COD_EMPR = E.COD_EMPR) "
      "{fi} AS DTFNMBEMPRESA FROM BI_EMPLE E ORDER BY E.COD_EMPL");

  const auto dir = base_testing::TempDir("excel");
  const std::string file = (dir / "empleados").string();
  dialogs_->QueuePick(file);
  ASSERT_TRUE(form->SpBExcel->UserClick());
  // The name was picked without an extension, and the export adds it.
  EXPECT_EQ(form->Exportar->FileName(), file + ".xlsx");
  EXPECT_EQ(ReadBack(file + ".xlsx", (dir / "out.txt").string()),
            "COD_EMPL|NOM_EMPL|FEC_NACI|DTFNMBEMPRESA\n"
            "101|O'BRIEN|1990-06-01|Industrias Andinas S.A.\n"
            "102|ANA PEÑA|1985-01-15|Industrias Andinas S.A.\n");

  // A cancelled save dialog writes nothing.
  std::filesystem::remove(file + ".xlsx");
  // The first workbook is already removed, so a file found below could only come from this second
  // click.
  dialogs_->QueueAnswer("Cancel");
  ASSERT_TRUE(form->SpBExcel->UserClick());
  EXPECT_FALSE(std::filesystem::exists(file + ".xlsx"));
  dialogs_->CheckAllUsed();
}

}  // namespace
