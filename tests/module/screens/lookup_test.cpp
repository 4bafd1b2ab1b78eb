// The lookup dialog and the screen's lookups and search lists, on the fixture database: what each
// lookup button lists, what an accepted row writes, the rules around the boss, the position and
// the plant post, and the general search over names.
#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "DLLUFORM.h"
#include "UBusIncr.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/strings.h"
#include "screen_fixture.h"

namespace {

// What the dialog showed: its caption, the columns and captions of its rows, the chooser's items
// and the statements it opened.
struct Visto {
  std::string caption;
  std::vector<std::string> campos, etiquetas, items;
  // The -1 means no dialog was shown. A COUNT(*) can't give it, so a lookup that never opened
  // can't pass for an empty list.
  int filas = -1;
  // Filled each time the dialog's dataset opens, in order: index 0 is the query that fetches the
  // columns, the next one the query that fetches the rows.
  std::vector<std::string> aperturas;
};

// Fixture for the tests below. A test calls Cargar, queues its picks and answers on dialogs_, and
// then presses a button or calls Mostrar. The queue has to be filled first, because the dialog
// runs inside that call and takes its input from there.
class LookupTest : public ScreenTest {
 protected:
  // Hides the base version so that the dialog exists, with its handlers wrapped, before a test
  // touches Captura. Calling the base version directly would leave Captura as it was and visto_
  // unfilled.
  void Cargar(const std::string& usuario, int empresa, const std::string& clave = "admin") {
    ScreenTest::Cargar(usuario, empresa, clave);
    Captura = ui::Create<TCaptura>(ui::Application(), "Captura");
    // Watch the dialog while it is shown, after its own show handler.
    Captura->OnShow = [this](ui::TComponent* s) {
      // Assigning OnShow replaces the form's own handler, so it is called here by hand, and first:
      // what follows copies the caption, the labels and the chooser as that handler leaves them.
      Captura->FormShow(s);
      visto_.caption = Captura->Caption();
      // A test may show the dialog several times, so the lists filled with push_back start again.
      // aperturas is left alone, because it already holds the queries opened for this showing.
      visto_.campos.clear();
      visto_.etiquetas.clear();
      for (data::TField* f : Captura->CdsTmp->FieldList()) {
        // Upper case lets the expected columns be compared whatever letter case the statement
        // uses: cod_ccos is seen as COD_CCOS.
        visto_.campos.push_back(rtl::UpperCase(f->FieldName()));
        visto_.etiquetas.push_back(f->DisplayLabel());
      }
      visto_.items = Captura->CmbCampos->Items().Items();
      // Counted while the dialog is up, because the dataset is closed again by the time the lookup
      // returns.
      visto_.filas = Captura->CdsTmp->RecordCount();
      // Runs after the snapshot, so a test's own check sees the same state. The test for emptiness
      // is needed, as calling an empty std::function throws. A check once set also runs at the
      // later showings of that test.
      if (alMostrar_) alMostrar_();
    };
    // Wrapped like OnShow: the statement is noted first, then the dialog's own handler does its
    // work.
    Captura->CdsTmp->AfterOpen = [this](data::TDataSet& ds) {
      visto_.aperturas.push_back(Captura->CdsTmp->CommandText());
      Captura->CdsTmpAfterOpen(ds);
    };
  }
  base::TZPField& B(const char* nombre) { return frm_->Get<base::TZPField>(nombre); }
  // A click on a lookup button on any page; what it raises goes to the application's handler.
  void Pulsar(const char* boton) {
    try {
      B(boton).Click();
    } catch (...) {
      // Called inside the catch block, while the exception is still the current one. Tests then
      // find its text in errors_ instead of being ended by it.
      ui::Application()->HandleException(&B(boton));
    }
  }
  // Takes all that follows FROM, filter included, and may be given a subquery in parentheses.
  // Contar("GN_CCOST WHERE COD_EMPR = 1") runs SELECT COUNT(*) AS N FROM GN_CCOST WHERE COD_EMPR =
  // 1. It borrows the screen's CdsTemporal, so whatever that dataset held is lost.
  int Contar(const std::string& sql) {
    base::SClientDataSet& t = *frm_->CdsTemporal;
    t.Close();
    t.SetCommandText("SELECT COUNT(*) AS N FROM " + sql);
    t.Open();
    // Copied out before Close, as the field has no row to read from afterwards.
    const int n = t.Fields(0).AsInteger();
    t.Close();
    return n;
  }
  // Pass the NDialogos() taken before the action to get just the messages raised since then.
  // Warnings and the other kinds of dialog are left out.
  std::vector<std::string> Mensajes(size_t desde) const {
    std::vector<std::string> out;
    for (const auto& d : Dialogos(desde))
      if (d.kind == ui::DialogKind::Message) out.push_back(d.text);
    return out;
  }
  // A lookup of our own on the dialog, with the screen's connection.
  bool Mostrar(const std::vector<std::string>& sql, rtl::TStringList& resultado,
               data::TDataSet* destino, const std::vector<std::string>& variables,
               const std::vector<std::string>& destinos, const std::vector<std::string>& titulos,
               data::TParams* parametros = nullptr) {
    // MostrarCaptura works on string lists, so the vectors are copied line by line. Variables and
    // destinations are paired by position: the first column goes to the first field, and so on.
    rtl::TStringList s, v, d, t;
    for (const auto& x : sql) s.Add(x);
    for (const auto& x : variables) v.Add(x);
    for (const auto& x : destinos) d.Add(x);
    for (const auto& x : titulos) t.Add(x);
    Captura->FBoAbrir = true;
    // This call has no lookup button behind it, so the global pointer is cleared; one left by an
    // earlier press would not belong to this lookup.
    gZPFieldLupa = nullptr;
    return MostrarCaptura(frm_->DCOMCnction, destino, s, v, d, resultado, t, " Prueba",
                          parametros);
  }

  // Reset with visto_ = {} before a second lookup in the same test, since aperturas keeps growing
  // otherwise.
  Visto visto_;
  std::function<void()> alMostrar_;
};

// Splits comma text as TStringList does, so an entry with a space goes in quotes: 200,"Gestión
// Humana" gives two entries, 200 and Gestión Humana.
std::vector<std::string> Lista(const std::string& commaText) {
  rtl::TStringList l;
  l.SetCommaText(commaText);
  return l.Items();
}

// ---------------------------------------------------------------------------------------------
// The eighteen lookups.

TEST_F(LookupTest, EachButtonListsItsTableForTheCompanyOnlyThroughBoundValues) {
  // One lookup button with all that is expected of it. The lists are written as comma text and
  // read back with Lista.
  struct Caso {
    const char* boton;
    const char* titulo;
    const char* campos;   // as the dialog shows them
    const char* titulos;  // the chooser's items
    // The columns taken from the accepted row. They pair by position with destino: for the
    // position button, cod_carg goes to cod_carg and nom_carg to DtfNmbCarg.
    const char* variables;
    const char* destino;
    const char* desde1;  // the rows listed for company 1 (COUNT(*) FROM ...)
    const char* desde0;  // and for company 0
  };
  // The two counting clauses show how the company matters to each button: where desde0 drops the
  // company filter, company 0 lists the rows of all companies; where it says = 0, the filter
  // stays.
  const Caso casos[] = {
      {"ZPFldcod_empl", "LISTA DE EMPLEADOS", "COD_EMPL,APE_EMPL,NOM_EMPL,COD_INTE",
       "Identificación,Apellidos,Nombres,\"Codigo Interno\"", "cod_empl,ape_empl,nom_empl,cod_inte",
       "cod_empl,DtfApeEmpl,DtfNomEmpl,DtfCodInte", "BI_EMPLE WHERE COD_EMPL > 0 AND COD_EMPR = 1",
       "BI_EMPLE WHERE COD_EMPL > 0"},
      // Company 1 is a group: a boss with an active contract in any company.
      {"ZPFldcod_frep", "LISTA DE EMPLEADOS", "COD_EMPL,APE_EMPL,NOM_EMPL,COD_INTE,COD_EMPR",
       "Identificación,Apellidos,Nombres,\"Codigo Interno\",Empresa",
       "cod_empl,ape_empl,nom_empl,cod_inte", "cod_frep,DtfApeFrep,DtfNmbFrep,DtfCodFrep",
       "(SELECT DISTINCT E.COD_EMPR, E.COD_EMPL FROM BI_EMPLE E, NM_CONTR C WHERE C.COD_EMPR = "
       "E.COD_EMPR AND C.COD_EMPL = E.COD_EMPL AND C.IND_ACTI = 'A')",
       "BI_EMPLE WHERE COD_EMPL > 0"},
      {"ZPFldcod_turn", " Lista de Valores", "COD_TURN,NOM_TURN", "Turno,\"Descripción de Turno\"",
       "cod_turn", "cod_turn", "NM_TURNO WHERE COD_EMPR = 1", "NM_TURNO"},
      {"ZPFldcod_gtur", " Lista de Valores", "COD_GTUR,NOM_GTUR",
       "\"Grupo de Turnos\",\"Descripción de Turnos\"", "cod_gtur", "cod_gtur",
       "NM_GRTUR WHERE COD_EMPR = 1", "NM_GRTUR"},
      {"ZPFldcod_esca", " Lista de Valores", "COD_ESCA,NOM_ESCA",
       "Codigo,\"Descripción de Estado\"", "cod_esca,nom_esca", "cod_esca,DtfEstCarg",
       "NM_ESCAR WHERE AFE_NOMI = 'S' AND COD_EMPR = 1", "NM_ESCAR WHERE AFE_NOMI = 'S'"},
      {"ZPFNmSubcc", " Lista de Subcentros de Costo", "COD_SUBC,NOM_SUBC",
       "Código,\"Subcentro de Costo\"", "COD_SUBC", "VAL_VARI", "NM_SUBCC WHERE COD_EMPR = 1",
       "NM_SUBCC"},
      {"ZPFldcod_mdej", " Lista de Valores", "COD_MDEJ,NOM_MDEJ",
       "Movimiento,\"Descripción de Movimiento\"", "cod_mdej,nom_mdej", "cod_mdej,DtfMotDeja",
       "NM_MDEJA WHERE COD_EMPR = 1", "NM_MDEJA"},
      {"ZPFldcod_carg", " Lista de Valores", "COD_CARG,NOM_CARG,GRA_CARG,COD_NIVE",
       "Cargo,\"Descripción de Cargo\",Grado,Nivel", "cod_carg,nom_carg", "cod_carg,DtfNmbCarg",
       "BI_CARGO WHERE IND_ACTI = 'A' AND COD_EMPR = 1", "BI_CARGO WHERE IND_ACTI = 'A'"},
      {"ZPFldcod_ccos", " Lista de Valores", "COD_CCOS,NOM_CCOS",
       "\"Centro de Costo\",\"Descripción de Centro de Costo\"", "cod_ccos,nom_ccos",
       "cod_ccos,DtfNmbCosto", "GN_CCOST WHERE IND_ACTI = 'A' AND COD_EMPR = 1",
       "GN_CCOST WHERE IND_ACTI = 'A'"},
      // With company 0 the work centres are all listed, inactive ones too.
      {"ZPFldcod_cenp", " Lista de Valores", "COD_CENP,NOM_CENP",
       "\"Centro de Trabajo\",\"Descripción de Centro de Trabajo\"", "cod_cenp,nom_cenp",
       "cod_cenp,DtfNmbCenp", "NM_CENTP WHERE IND_ACTI = 'S' AND COD_EMPR = 1", "NM_CENTP"},
      {"ZPFldcod_area", " Lista de Valores", "COD_AREA,NOM_AREA", "Area,\"Descripción de Area\"",
       "COD_AREA,NOM_AREA", "cod_area,DtfNmbArea", "SO_AREAS WHERE COD_EMPR = 1", "SO_AREAS"},
      {"ZPFldcod_gpro", " Lista de Valores", "COD_GPRO,NOM_GPRO", "Grupo,\"Descripción de Grupo\"",
       "cod_gpro,nom_gpro", "cod_gpro,DtfNomGrupo", "NM_GPROT WHERE COD_EMPR = 1", "NM_GPROT"},
      {"ZPFldcod_tnom", " Lista de Valores", "COD_TNOM,NOM_TNOM",
       "\"Tipo de Nomina\",\"Descripción de Tipo de Nomina\"", "cod_tnom,nom_tnom",
       "cod_tnom,DtfTipNomi", "NM_TNOMI WHERE COD_EMPR = 1", "NM_TNOMI"},
      // The related positions and the distribution trees are always the company's.
      {"ZPFieldNmCarel", " Lista de Cargos Relacionados de Nómina", "COD_CARE,NOM_CARE",
       "Código,Nombre", "COD_CARE", "COD_CARE", "NM_CAREL WHERE CAR_ACTI = 'S' AND COD_EMPR = 1",
       "NM_CAREL WHERE CAR_ACTI = 'S' AND COD_EMPR = 0"},
      {"ZPFRmtPlan", "Lista de Identificadores de Planta",
       "RMT_PLAN,COD_CARG,NOM_CARG,RMT_NIVE,NOM_NIVE",
       "\"ID PLANTA\",\"Código Cargo\",\"Nombre Cargo\",\"Secuencial Nómina\",\"Nombre "
       "Dependencia\"",
       "RMT_PLAN", "", "AC_PLANT WHERE COD_EMPR = 1", "AC_PLANT WHERE COD_EMPR = 0"},
      {"ZPFArbSucu", " Lista de Valores", "ARB_CONT,ARB_CODI,ARB_NOMB", "Consecutivo,Codigo,Nombre",
       "ARB_CONT,ARB_CODI,ARB_NOMB", "ARB_SUCU,ARB_CSUC,DtfNmbSucu",
       "IC_ARBOL WHERE TAR_CODI = 2 AND EMP_CODI = 1",
       "IC_ARBOL WHERE TAR_CODI = 2 AND EMP_CODI = 0"},
      {"ZPFArbProy", " Lista de Valores", "ARB_CONT,ARB_CODI,ARB_NOMB", "Consecutivo,Codigo,Nombre",
       "ARB_CONT,ARB_CODI,ARB_NOMB", "ARB_PROY,ARB_CPRO,DtfNmbProy",
       "IC_ARBOL WHERE TAR_CODI = 4 AND EMP_CODI = 1",
       "IC_ARBOL WHERE TAR_CODI = 4 AND EMP_CODI = 0"},
      {"ZPFArbArea", " Lista de Valores", "ARB_CONT,ARB_CODI,ARB_NOMB", "Consecutivo,Codigo,Nombre",
       "ARB_CONT,ARB_CODI,ARB_NOMB", "ARB_AREA,ARB_CARE,DtfNmbArse",
       "IC_ARBOL WHERE TAR_CODI = 1 AND EMP_CODI = 1",
       "IC_ARBOL WHERE TAR_CODI = 1 AND EMP_CODI = 0"},
  };
  Cargar("ADMIN", 1);
  for (int empresa : {1, 0}) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(c.boton) + " company " + std::to_string(empresa));
      // The application's Tag holds the current company, which is how a lookup learns which one to
      // list.
      ui::Application()->SetTag(empresa);
      // The expected count comes from the table itself, so a change in the fixture rows does not
      // break this test.
      const int esperadas = Contar(empresa == 1 ? c.desde1 : c.desde0);
      // Back to company 1, because the contract edited below belongs to it. Only the press itself
      // runs under the company being tried.
      ui::Application()->SetTag(1);
      // The employee is looked up for a new contract only; the sub-cost centre for a variable
      // being edited.
      const bool nuevo = std::string(c.boton) == "ZPFldcod_empl";
      const bool variable = std::string(c.boton) == "ZPFNmSubcc";
      if (nuevo) {
        // An empty search opens the contracts, so that Insert has an open dataset to work on.
        frm_->ZSDBQbeFrm->Buscar({});
        C().Insert();
      } else if (variable) {
        Ir(79123456, "1");
        DtmLorvane->QryNmDecon1->Insert();
      } else {
        Editar(79123456, "1");
      }
      ui::Application()->SetTag(empresa);
      // Without this, a button that opened nothing would be compared with what the previous case
      // left behind.
      visto_ = {};
      // The boss lookup asks its criteria first; none are given.
      if (std::string(c.boton) == "ZPFldcod_frep") dialogs_->QueuePick("Buscar");
      // Queued after the boss's criteria pick, because the queue is used in order. Cancelling
      // keeps the lookup from writing to the contract.
      dialogs_->QueuePick("Cancelar");
      const size_t antes = NDialogos();
      Pulsar(c.boton);
      // A pick left over means that a dialog did not open, and the next case would take it as its
      // own.
      dialogs_->CheckAllUsed();
      EXPECT_TRUE(errors_.empty()) << (errors_.empty() ? "" : errors_.back());
      // Errors gather over the whole test, so they are dropped here to keep one case's failure
      // from being reported again by the next ones.
      errors_.clear();
      EXPECT_EQ(visto_.caption, c.titulo);
      EXPECT_EQ(visto_.campos, Lista(c.campos));
      EXPECT_EQ(visto_.items, Lista(c.titulos));
      // The grid labels and the chooser have to agree, so both are compared with the same titles.
      EXPECT_EQ(visto_.etiquetas, Lista(c.titulos));
      EXPECT_EQ(visto_.filas, esperadas);
      // A number of titles other than the number of columns would raise a message here.
      EXPECT_TRUE(Mensajes(antes).empty());
      EXPECT_EQ(B(c.boton).Variables().Items(), Lista(c.variables));
      EXPECT_EQ(B(c.boton).Destino().Items(), Lista(c.destino));
      EXPECT_EQ(B(c.boton).Tag(), std::string(c.boton) == "ZPFldcod_frep" ? 1 : 0);
      // The company is a bound value, never part of the text.
      const std::string sql = B(c.boton).SQL().Text();
      // Searched in upper case because the statements write their column names in either case.
      const std::string mayus = rtl::UpperCase(sql);
      for (const char* columna : {"COD_EMPR = ", "EMP_CODI = "}) {
        // Looks at every place where the company is compared, not just the first, as a join or a
        // subquery may name it again.
        for (size_t at = mayus.find(columna); at != std::string::npos;
             at = mayus.find(columna, at + 1)) {
          // Both search texts are 11 characters long, so at + 11 is the first character of the
          // value: a colon in COD_EMPR = :PSM_COD_EMPR, a digit if the number were written into
          // the text. The cast is there because isdigit is undefined for negative char values,
          // which accented letters can give.
          EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(mayus[at + 11]))) << sql;
        }
      }
      data::TParam* p = B(c.boton).Parametros().FindParam("PSM_COD_EMPR");
      // A statement may have no company at all, as most do for company 0, so the parameter is
      // required only where the text names it.
      if (sql.find(":PSM_COD_EMPR") != std::string::npos) {
        // Fatal on purpose, since p is dereferenced next.
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Value().AsInteger(), empresa);
      }
      // Restored before the cancels, so that they run under the company the contract was opened
      // in.
      ui::Application()->SetTag(1);
      if (variable) DtmLorvane->QryNmDecon1->Cancel();
      C().Cancel();
    }
  }
}

TEST_F(LookupTest, AcceptedRowsWriteTheContractThroughItsFieldRules) {
  Cargar("ADMIN", 1);
  Editar(79123456, "1");
  // The picks are played in order: choose the column to search, type in the incremental search,
  // accept. Lower-case gestión has to find Gestión Humana, so the search ignores case.
  dialogs_->QueuePick("Campo=Descripción de Centro de Costo");
  dialogs_->QueuePick("Busqueda Incremental=gestión");
  dialogs_->QueuePick("Aceptar");
  Pulsar("ZPFldcod_ccos");
  // The text after << is evaluated only when the assertion fails, so front() is not called on an
  // empty list.
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_EQ(F("cod_ccos").AsInteger(), 200);
  EXPECT_EQ(rtl::Trim(F("DtfNmbCosto").AsString()), "Gestión Humana");
  // Resultado holds the values of the button's variables in their order, here cod_ccos and then
  // nom_ccos.
  EXPECT_EQ(B("ZPFldcod_ccos").Resultado().Items(), Lista("200,\"Gestión Humana\""));
  // A distribution lookup writes its three fields.
  dialogs_->QueuePick("2");
  // A double-click on the chosen row accepts it just as Aceptar does.
  dialogs_->QueuePick("Doble clic");
  Pulsar("ZPFArbProy");
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_EQ(F("ARB_PROY").AsInteger(), 2);
  EXPECT_EQ(rtl::Trim(F("ARB_CPRO").AsString()), "PRY-002");
}

TEST_F(LookupTest, ASubCostCentreGoesIntoTheVariableBeingEdited) {
  Cargar("ADMIN", 1);
  Ir(79123456, "1");
  // Only while a variable is edited.
  const size_t antes = NDialogos();
  Pulsar("ZPFNmSubcc");
  // An unchanged count shows that the press was ignored altogether: no list, no message.
  EXPECT_EQ(NDialogos(), antes);
  DtmLorvane->QryNmDecon1->Insert();
  dialogs_->QueuePick("2");
  dialogs_->QueuePick("Aceptar");
  Pulsar("ZPFNmSubcc");
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_EQ(rtl::Trim(DtmLorvane->QryNmDecon1->FieldByName("VAL_VARI").AsString()), "SC02");
  // The value went to the variable's dataset, so the contract was not put into edit.
  EXPECT_EQ(C().State(), data::DataSetState::Browse);
}

TEST_F(LookupTest, TheEmployeeLookupRunsOnlyOnANewContract) {
  Cargar("ADMIN", 1);
  Editar(79123456, "1");
  const size_t antes = NDialogos();
  Pulsar("ZPFldcod_empl");
  // The contract is being edited but is not new, so the press opens nothing and the employee
  // stays.
  EXPECT_EQ(NDialogos(), antes);
  EXPECT_EQ(F("cod_empl").AsFloat(), 79123456);
  EXPECT_EQ(C().State(), data::DataSetState::Edit);
}

TEST_F(LookupTest, TheBossOfACompanyOutsideAGroupIsOneOfItsOwnEmployees) {
  Cargar("ADMIN", 2);
  frm_->ZSDBQbeFrm->Buscar({});
  ASSERT_FALSE(C().IsEmpty());
  // Editing a contract without fec_deja asks a question containing "fecha valida". The answer is
  // queued only then, as it would otherwise stay in the queue.
  if (F("fec_deja").IsNull()) dialogs_->QueueAnswer("Yes", "fecha valida");
  C().Edit();
  dialogs_->QueuePick("Buscar");
  dialogs_->QueuePick("Cancelar");
  Pulsar("ZPFldcod_frep");
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  // Only company 2's own employees are listed, while company 1, a group, also offers bosses from
  // other companies.
  EXPECT_EQ(visto_.filas, Contar("BI_EMPLE WHERE COD_EMPL > 0 AND COD_EMPR = 2"));
  EXPECT_EQ(visto_.campos, Lista("COD_EMPL,APE_EMPL,NOM_EMPL,COD_INTE,COD_EMPR"));
}

TEST_F(LookupTest, TheGroupBossCriteriaFindTheEmployeeInTheJoin) {
  Cargar("ADMIN", 1);
  Editar(82000011, "1");
  // This pick fills in a criterion in the search dialog that comes before the list, so the list
  // opens already filtered.
  dialogs_->QueuePick("COD_EMPL = 82000012");
  dialogs_->QueuePick("Buscar");
  // Checked while the dialog is up. A join that repeated the employee would show more than one
  // row.
  alMostrar_ = [this] { EXPECT_EQ(Captura->CdsTmp->RecordCount(), 1); };
  dialogs_->QueuePick("Aceptar");
  Pulsar("ZPFldcod_frep");
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_EQ(F("cod_frep").AsFloat(), 82000012);
  EXPECT_EQ(rtl::Trim(F("DtfNmbFrep").AsString()), "MÓNICA");
  EXPECT_EQ(C().State(), data::DataSetState::Edit);
}

TEST_F(LookupTest, NoToTheSubordinateBossUndoesEveryPendingChange) {
  Cargar("ADMIN", 1);
  Editar(82000001, "1");
  // A change that has nothing to do with the boss, made to see later that it is undone too.
  F("cod_ccos").SetAsInteger(300);
  // 82000011 reports to 82000001: he cannot be his boss without a question.
  dialogs_->QueuePick("COD_EMPL = 82000011");
  dialogs_->QueuePick("Buscar");
  dialogs_->QueuePick("1");
  dialogs_->QueuePick("Aceptar");
  // The second argument is a piece of the question's text, so this No goes to the question about
  // the subordinate.
  dialogs_->QueueAnswer("No", "subalterno");
  const size_t antes = NDialogos();
  Pulsar("ZPFldcod_frep");
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  // The checks in the loop run only if a warning exists, so this flag makes a missing question
  // fail the test.
  bool pregunta = false;
  for (const auto& d : Dialogos(antes)) {
    if (d.kind != ui::DialogKind::Warning) continue;
    pregunta = true;
    EXPECT_EQ(d.text, "El Jefe Inmediato es subalterno del Empleado\r\n¿Desea Continuar ?");
    EXPECT_EQ(d.buttons, (std::vector<std::string>{"Yes", "No"}));
  }
  EXPECT_TRUE(pregunta);
  // No cancels the whole edit and not just the boss: cod_frep is 79123456 again, and cod_ccos, set
  // to 300 above, is back at 200.
  EXPECT_EQ(C().State(), data::DataSetState::Browse);
  EXPECT_EQ(F("cod_frep").AsFloat(), 79123456);
  EXPECT_EQ(F("cod_ccos").AsInteger(), 200);
  EXPECT_TRUE(DtmLorvane->gBoValidaJefe);
}

TEST_F(LookupTest, APositionChangeNeedsTheRightBeforeAnyQuery) {
  Cargar("ANALISTA", 1, "analista");
  Editar(79123456, "1");
  const size_t antes = NDialogos();
  try {
    // Clicked directly and not through Pulsar, which would hand the exception to the application's
    // handler and leave nothing to catch here.
    B("ZPFldcod_carg").Click();
    ADD_FAILURE() << "the click went on";
  } catch (const rtl::Exception& e) {
    EXPECT_STREQ(e.what(),
                 "No puede hacer un cambio de Cargo, ya que no posee los permisos suficientes "
                 "para hacerlo.");
  }
  EXPECT_EQ(NDialogos(), antes);
  // The button has no statement yet, so the refusal comes before the lookup is even built.
  EXPECT_EQ(B("ZPFldcod_carg").SQL().Count(), 0);
}

TEST_F(LookupTest, ANewContractTakesItsSalaryDateFromTheEntryWithThePosition) {
  Cargar("ADMIN", 1);
  frm_->ZSDBQbeFrm->Buscar({});
  C().Insert();
  const rtl::TDateTime ingreso = F("fec_cont").AsDateTime();
  // Set before the position is picked, because fec_suel is expected to be filled as a result of
  // that pick.
  F("fec_ingr").SetAsDateTime(ingreso);
  dialogs_->QueuePick("Busqueda Incremental=AUX040");
  dialogs_->QueuePick("Aceptar");
  dialogs_->QueueAnswer("No", "No Acogido");
  Pulsar("ZPFldcod_carg");
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_EQ(rtl::Trim(F("cod_carg").AsString()), "AUX040");
  EXPECT_EQ(F("fec_suel").AsDateTime(), ingreso);
}


// ---------------------------------------------------------------------------------------------
// The dialog.

TEST_F(LookupTest, TheDialogServesTheLookupButtonsWhileItExists) {
  Cargar("ADMIN", 1);
  EXPECT_EQ(Captura->Width(), 721);
  EXPECT_EQ(Captura->Height(), 409);
  EXPECT_EQ(ui::PropertyAsString(Captura->GetProperty("Position"), "Position"), "poScreenCenter");
  // A button that only carries its description opens the dialog through the hook.
  base::TZPField& boton = B("ZPFldcod_turn");
  // Only the statement is given: no variables, destinations or titles.
  boton.SQL().SetText("SELECT cod_turn, nom_turn FROM nm_turno");
  dialogs_->QueuePick("Cancelar");
  EXPECT_FALSE(boton.Ejecutar());
  EXPECT_EQ(visto_.caption, " Lista de Valores");
  const rtl::TDateTime hoy = rtl::Date();
  // The label is made from today's date. In 2024, for example, it would read "Versión 24.0 2024".
  EXPECT_EQ(Captura->LblVersion->Caption(), "Versión " + rtl::FormatDateTime("yy", hoy) + ".0 " +
                                                rtl::FormatDateTime("yyyy", hoy));
  // Reading the button's property after the showing checks the state the dialog leaves it in.
  EXPECT_FALSE(Captura->ZSDBQbe1->Flat());
  // Free also sets the pointer to null, and that is how the button can tell that there is no
  // dialog left.
  ui::TComponent::Free(Captura);
  EXPECT_EQ(Captura, nullptr);
  const size_t antes = NDialogos();
  // With no dialog the button answers false, the same as for a cancelled lookup, and shows
  // nothing.
  EXPECT_FALSE(boton.Ejecutar());
  EXPECT_EQ(NDialogos(), antes);
}

TEST_F(LookupTest, AWhereInAnyLetterCaseMakesTheColumnsQueryAddToIt) {
  Cargar("ADMIN", 1);
  data::TParams valores;
  // The statement names the company as a parameter, so its value travels in a separate list.
  valores.CreateParam(data::FieldType::SmallInt, "PSM_COD_EMPR").SetValue(rtl::Variant(1));
  rtl::TStringList resultado;
  dialogs_->QueuePick("Cancelar");
  EXPECT_FALSE(Mostrar({"select cod_ccos, nom_ccos from gn_ccost", "where cod_empr = :PSM_COD_EMPR"},
                       resultado, nullptr, {"cod_ccos"}, {}, {}, &valores));
  // Two openings: the first fetches just the columns, the second the rows. This one is fatal
  // because the entries are indexed below.
  ASSERT_EQ(visto_.aperturas.size(), 2u);
  // 1=0 is false for every row, so the query returns columns and no data. It is joined with AND
  // because the statement already has a WHERE, here in lower case and on its second line.
  EXPECT_TRUE(visto_.aperturas[0].ends_with(" AND 1=0")) << visto_.aperturas[0];
  // The search button's Tag tells whether the statement has a WHERE: 1 here, 0 for the statement
  // without one further down.
  EXPECT_EQ(Captura->ZSDBQbe1->Tag(), 1);
  EXPECT_EQ(visto_.filas, Contar("GN_CCOST WHERE COD_EMPR = 1"));
  EXPECT_FALSE(Captura->CdsTmp->Active());

  visto_ = {};
  dialogs_->QueuePick("Cancelar");
  Mostrar({"SELECT cod_ccos, nom_ccos FROM gn_ccost"}, resultado, nullptr, {"cod_ccos"}, {}, {});
  // With no WHERE in the statement, the condition has to bring its own.
  EXPECT_TRUE(visto_.aperturas[0].ends_with(" WHERE 1=0")) << visto_.aperturas[0];
  EXPECT_EQ(Captura->ZSDBQbe1->Tag(), 0);
  EXPECT_EQ(visto_.filas, Contar("GN_CCOST"));
}

TEST_F(LookupTest, TitlesOfAnotherCountAreReportedAtEveryOpening) {
  Cargar("ADMIN", 1);
  rtl::TStringList resultado;
  // Done twice to show that the message is not limited to the first opening.
  for (int vez = 0; vez < 2; ++vez) {
    visto_ = {};
    const size_t antes = NDialogos();
    dialogs_->QueuePick("Cancelar");
    Mostrar({"SELECT cod_ccos, nom_ccos, ind_acti FROM gn_ccost"}, resultado, nullptr,
            {"cod_ccos"}, {}, {"Centro", "Nombre"});
    // The vector is built from a count and a text, so this expects the message twice for a single
    // opening.
    EXPECT_EQ(Mensajes(antes), (std::vector<std::string>(
                                   2, "[Error en TITULOS][Falta definicion de titulos]")));
    // Two titles for three columns: the grid keeps the column names throughout, while the chooser
    // uses the two titles and falls back to the name for the third column.
    EXPECT_EQ(visto_.etiquetas, Lista("COD_CCOS,NOM_CCOS,IND_ACTI"));
    EXPECT_EQ(visto_.items, Lista("Centro,Nombre,IND_ACTI"));
  }
}

TEST_F(LookupTest, AcceptingWithTheDestinationInBrowseWritesNothingButAnswers) {
  Cargar("ADMIN", 1);
  Ir(79123456, "1");
  const std::string antes = F("cod_ccos").AsString();
  rtl::TStringList resultado;
  dialogs_->QueuePick("Campo=Nombre");
  dialogs_->QueuePick("Busqueda Incremental=LOG");
  dialogs_->QueuePick("Aceptar");
  // True means that a row was accepted, not that it was written: the destination is in browse, so
  // only resultado receives the values.
  EXPECT_TRUE(Mostrar({"SELECT cod_ccos, nom_ccos FROM gn_ccost WHERE cod_empr = 1"}, resultado,
                      &C(), {"cod_ccos", "nom_ccos"}, {"cod_ccos", "DtfNmbCosto"},
                      {"Centro", "Nombre"}));
  EXPECT_EQ(resultado.Items(), Lista("500,Logística"));
  EXPECT_EQ(F("cod_ccos").AsString(), antes);
  EXPECT_EQ(C().State(), data::DataSetState::Browse);

  // Cancelling leaves the previous values.
  dialogs_->QueuePick("Cancelar");
  EXPECT_FALSE(Mostrar({"SELECT cod_ccos, nom_ccos FROM gn_ccost WHERE cod_empr = 1"}, resultado,
                       &C(), {"cod_ccos", "nom_ccos"}, {"cod_ccos", "DtfNmbCosto"}, {}));
  // A cancelled lookup does not clear the caller's list, so callers must look at the returned
  // value and not at whether the list is empty.
  EXPECT_EQ(resultado.Items(), Lista("500,Logística"));
}

TEST_F(LookupTest, ADoubleClickAcceptsARowAndDoesNothingOnAnEmptyGrid) {
  Cargar("ADMIN", 1);
  rtl::TStringList resultado;
  const std::vector<std::string> sql = {"SELECT cod_ccos, nom_ccos FROM gn_ccost",
                                        "WHERE cod_empr = 1 AND ind_acti = 'A'"};
  dialogs_->QueuePick("3");
  dialogs_->QueuePick("Doble clic");
  EXPECT_TRUE(Mostrar(sql, resultado, nullptr, {"cod_ccos"}, {}, {}));
  // Only cod_ccos is asked for, so the list has one entry even though the row has two columns.
  EXPECT_EQ(resultado.Items(), Lista("300"));

  // No rows: the double-click leaves the dialog open, and accepting cannot be pressed.
  alMostrar_ = [this] { EXPECT_FALSE(Captura->BitBtnAceptar->Enabled()); };
  dialogs_->QueuePick("Doble clic");
  dialogs_->QueuePick("Cancelar");
  // No company has the number -1, which gives an open but empty grid.
  EXPECT_FALSE(Mostrar({"SELECT cod_ccos, nom_ccos FROM gn_ccost WHERE cod_empr = -1"}, resultado,
                       nullptr, {"cod_ccos"}, {}, {}));
  EXPECT_EQ(resultado.Items(), Lista("300"));
  // Both picks were used, so the dialog was still open for Cancelar after the double-click.
  dialogs_->CheckAllUsed();
}

TEST_F(LookupTest, TheDestinationSeesItsTagRaisedWhileTheLookupWritesIt) {
  Cargar("ADMIN", 1);
  data::TClientDataSet destino("Destino");
  destino.AddField(data::FieldType::Integer, "CODIGO");
  destino.AddField(data::FieldType::String, "NOMBRE", 60);
  destino.CreateDataSet();
  data::TField& codigo = destino.FieldByName("CODIGO");
  // A Tag of its own other than 0, to see that the lookup adds to it and later restores it instead
  // of setting a fixed value.
  codigo.SetTag(7);
  std::vector<int> vistos;
  // Notes the Tag at the moment of the write and refuses 900, which gives the second half of the
  // test its failure.
  codigo.OnValidate = [&](data::TField& f) {
    vistos.push_back(f.Tag());
    if (f.AsInteger() == 900) throw rtl::Exception("Centro cerrado");
  };
  // The destination has to be in insert or edit, or the lookup would write nothing.
  destino.Insert();
  rtl::TStringList resultado;
  const std::vector<std::string> sql = {"SELECT cod_ccos, nom_ccos FROM gn_ccost",
                                        "WHERE cod_empr = 1"};
  dialogs_->QueuePick("Busqueda Incremental=200");
  dialogs_->QueuePick("Aceptar");
  EXPECT_TRUE(Mostrar(sql, resultado, &destino, {"cod_ccos", "nom_ccos"}, {"codigo", "nombre"}, {}));
  // The Tag is raised by 1000 during the write: 7 becomes 1007. A field rule can tell a lookup's
  // write from any other that way. The single entry also shows that the field was validated once.
  EXPECT_EQ(vistos, (std::vector<int>{1007}));
  EXPECT_EQ(codigo.Tag(), 7);
  EXPECT_EQ(codigo.AsInteger(), 200);
  EXPECT_EQ(rtl::Trim(destino.FieldByName("NOMBRE").AsString()), "Gestión Humana");

  // A refusal stops the copy: the Tag is back and the rest is not written.
  dialogs_->QueuePick("Busqueda Incremental=900");
  dialogs_->QueuePick("Aceptar");
  Mostrar(sql, resultado, &destino, {"cod_ccos", "nom_ccos"}, {"codigo", "nombre"}, {});
  // The exception raised by the field rule reaches the application's handler, exactly once.
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_EQ(errors_[0], "Centro cerrado");
  EXPECT_EQ(codigo.Tag(), 7);
  // The refused 900 was not kept, and NOMBRE, which comes after it in the list, still has the name
  // from the first lookup.
  EXPECT_EQ(codigo.AsInteger(), 200);
  EXPECT_EQ(rtl::Trim(destino.FieldByName("NOMBRE").AsString()), "Gestión Humana");
}

TEST_F(LookupTest, AWrongColumnLineIsNotAnAcceptedRow) {
  Cargar("ADMIN", 1);
  data::TClientDataSet destino("Destino");
  destino.AddField(data::FieldType::Integer, "CODIGO");
  destino.CreateDataSet();
  destino.Insert();
  rtl::TStringList resultado;
  // A marker entry: if it is still there afterwards, the failed lookup left the caller's list
  // alone.
  resultado.Add("anterior");
  const size_t antes = NDialogos();
  dialogs_->QueuePick("1");
  dialogs_->QueuePick("Aceptar");
  // The second variable is not a column of the query. The message shows it as <NOM_XXX>, so the
  // line is trimmed and put in upper case before it is looked up.
  EXPECT_FALSE(Mostrar({"SELECT cod_ccos, nom_ccos FROM gn_ccost WHERE cod_empr = 1"}, resultado,
                       &destino, {"cod_ccos", " nom_xxx "}, {"codigo", "codigo"}, {}));
  EXPECT_EQ(Mensajes(antes),
            (std::vector<std::string>{"[Error en VARIABLES][no existe variable <NOM_XXX> en Query ]"}));
  EXPECT_EQ(resultado.Items(), Lista("anterior"));
  // What was written before the wrong line stays.
  EXPECT_EQ(destino.FieldByName("CODIGO").AsInteger(), 100);

  dialogs_->QueuePick("1");
  dialogs_->QueuePick("Aceptar");
  const size_t luego = NDialogos();
  EXPECT_FALSE(Mostrar({"SELECT cod_ccos, nom_ccos FROM gn_ccost WHERE cod_empr = 1"}, resultado,
                       &destino, {"cod_ccos", "nom_ccos"}, {"codigo", "  "}, {}));
  // A line with only blanks counts as empty, and the lines are numbered from 1 in the message.
  EXPECT_EQ(Mensajes(luego), (std::vector<std::string>{"[Error en DESTINO][Linea (2) vacia ]"}));
  EXPECT_EQ(resultado.Items(), Lista("anterior"));
}

TEST_F(LookupTest, ALetterOnANumericColumnPutsThePreviousSearchBack) {
  Cargar("ADMIN", 1);
  rtl::TStringList resultado;
  // cod_ccos is numeric, so the letter in 30a is refused and the earlier text of the search box
  // returns.
  dialogs_->QueuePick("Busqueda Incremental=30a");
  dialogs_->QueuePick("Busqueda por Valor=500");
  dialogs_->QueuePick("Busqueda por Valor=5x");
  dialogs_->QueuePick("Aceptar");
  EXPECT_TRUE(Mostrar({"SELECT cod_ccos, nom_ccos FROM gn_ccost WHERE cod_empr = 1"}, resultado,
                      nullptr, {"cod_ccos"}, {}, {}));
  // The last search that worked was 500. After 5x is refused, the search box shows 500, the value
  // box is empty, and the grid is still on that row, so accepting gives 500.
  EXPECT_EQ(Captura->edtBusqueda->Text(), "500");
  EXPECT_EQ(Captura->edtValor->Text(), "");
  EXPECT_EQ(resultado.Items(), Lista("500"));
}

// ---------------------------------------------------------------------------------------------
// The staff-plant post.

TEST_F(LookupTest, APlantPostOfAnActiveContractPlacesTheContract) {
  Cargar("ADMIN", 109);
  // 81000005 holds 7105 and 7106; the second one's state is copied, as the post is his.
  Sql("UPDATE AC_PLANT SET COD_ESCA = 'PRUEB', RMT_NIVE = 5, COD_CCOS = 300 WHERE COD_EMPR = 109 "
      "AND RMT_PLAN = 7106");
  // Opened after the update above, so the contract and its lookup work with the changed post.
  Editar(81000005, "1");
  dialogs_->QueueAnswer("No", "Actualizar Sueldos");
  dialogs_->QueuePick("Busqueda Incremental=7106");
  dialogs_->QueuePick("Aceptar");
  Pulsar("ZPFRmtPlan");
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  // Only the employee's own two posts are offered, not the rest of the company's plant.
  EXPECT_EQ(visto_.filas, 2);
  EXPECT_EQ(visto_.etiquetas.back(), "Identificación");
  EXPECT_EQ(F("RMT_PLAN").AsInteger(), 7106);
  // Level, cost centre and state all come from the row changed above, which shows that they are
  // copied from the post.
  EXPECT_EQ(F("rmt_nive").AsInteger(), 5);
  EXPECT_EQ(F("cod_ccos").AsInteger(), 300);
  EXPECT_EQ(rtl::Trim(F("cod_esca").AsString()), "PRUEB");
  // The tree has to follow the contract's new rmt_nive, 5.
  EXPECT_EQ(DtmGnArbol->NodoActual(), 5);
}

TEST_F(LookupTest, APostTheEmployeeOnlyReplacesKeepsTheContractsState) {
  Cargar("ADMIN", 109);
  Editar(81000001, "1");
  dialogs_->QueueAnswer("No", "Actualizar Sueldos");
  dialogs_->QueuePick("1");
  dialogs_->QueuePick("Aceptar");
  Pulsar("ZPFRmtPlan");
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_EQ(visto_.filas, 1);
  EXPECT_EQ(F("RMT_PLAN").AsInteger(), 7101);
  // The post is listed because he replaces its holder, so its state is not copied and ACTIV
  // remains.
  EXPECT_EQ(rtl::Trim(F("cod_esca").AsString()), "ACTIV");
}

TEST_F(LookupTest, AnInactiveContractChoosesAmongThePlantHistoryAndTakesOnlyThePost) {
  Cargar("ADMIN", 109);
  // Queued before Editar, because the notice about the inactive contract appears while it is being
  // opened.
  dialogs_->QueueAnswer("OK", "Contrato Inactivo");
  Editar(81000001, "2");
  // Kept to compare later: the post must not move the contract to another level.
  const int nodo = F("rmt_nive").AsInteger();
  dialogs_->QueuePick("Busqueda Incremental=7190");
  dialogs_->QueuePick("Aceptar");
  Pulsar("ZPFRmtPlan");
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  // The history counts for him in either of two columns, COD_EMPL or COD_RTEM.
  EXPECT_EQ(visto_.filas, Contar("AC_HPLAN WHERE COD_EMPR = 109 AND (COD_EMPL = 81000001 OR "
                                 "COD_RTEM = 81000001)"));
  EXPECT_EQ(F("RMT_PLAN").AsInteger(), 7190);
  EXPECT_EQ(F("rmt_nive").AsInteger(), nodo);
  EXPECT_EQ(rtl::Trim(F("cod_carg").AsString()), "ANA030");
}

TEST_F(LookupTest, WithoutPlantManagementThePostsShowTheirDependencyAndOnlyThePostIsTaken) {
  Cargar("ADMIN", 109);
  // Set after Cargar, so that nothing done while loading can replace it, and before the contract
  // is opened.
  gStManejaPlanta = "N";
  Editar(81000005, "1");
  const int nodo = F("rmt_nive").AsInteger();
  dialogs_->QueuePick("Busqueda Incremental=7103");
  dialogs_->QueuePick("Aceptar");
  Pulsar("ZPFRmtPlan");
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  // All the company's posts are listed, whoever holds them; 7103, picked above, is not one of this
  // employee's.
  EXPECT_EQ(visto_.filas, Contar("AC_PLANT WHERE COD_EMPR = 109"));
  EXPECT_EQ(visto_.etiquetas.back(), "Nombre Dependencia");
  EXPECT_EQ(F("RMT_PLAN").AsInteger(), 7103);
  EXPECT_EQ(F("rmt_nive").AsInteger(), nodo);
}

// ---------------------------------------------------------------------------------------------
// Search lists.

TEST_F(LookupTest, ASearchListIsReadOncePerCompany) {
  Cargar("ADMIN", 1);
  // Stands between the dataset and the connection and counts the reads made through DtsPTemporal.
  ContadorProveedor contador(*frm_->DCOMCnction, "DtsPTemporal");
  DtmLorvane->QryTemporal->SetRemoteServer(&contador);
  Editar(79123456, "1");
  const std::string cargo = F("cod_carg").AsString();
  // Opening the contract may read through the same provider, so the count starts from here.
  const int antes = contador.lecturas;
  for (int vez = 0; vez < 2; ++vez) {
    dialogs_->QueuePick("Cancelar");
    frm_->DBEcod_cargDblClick(nullptr);
  }
  // Two searches but one read: the second uses the list kept from the first.
  EXPECT_EQ(contador.lecturas, antes + 1);
  EXPECT_EQ(F("cod_carg").AsString(), cargo);
  // The pending edit is dropped before the company is changed.
  C().Cancel();
  ASSERT_TRUE(frm_->ElegirEmpresa(2));
  ASSERT_EQ(ui::Application()->Tag(), 2);
  frm_->ZSDBQbeFrm->Buscar({});
  if (F("fec_deja").IsNull()) dialogs_->QueueAnswer("Yes", "fecha valida");
  C().Edit();
  const int luego = contador.lecturas;
  dialogs_->QueuePick("Cancelar");
  frm_->DBEcod_cargDblClick(nullptr);
  // The list kept for company 1 does not serve company 2, so it is read again.
  EXPECT_EQ(contador.lecturas, luego + 1);
  // contador is a local object, so the dataset must get its own connection back before the test
  // ends, or it would point to a destroyed one.
  DtmLorvane->QryTemporal->SetRemoteServer(frm_->DCOMCnction);
}

TEST_F(LookupTest, AReadOnlyUserGetsNoSearchOnAContractInBrowse) {
  Cargar("CONSULTA", 2, "consulta");
  frm_->ZSDBQbeFrm->Buscar({});
  const size_t antes = NDialogos();
  // The double-click goes through the control, as a user's would, and not straight to the handler
  // as in the other tests.
  frm_->Get<ui::TDBEdit>("DBEcod_gpro").UserDblClick();
  EXPECT_EQ(NDialogos(), antes);
  EXPECT_EQ(C().State(), data::DataSetState::Browse);
}

TEST_F(LookupTest, TheSearchDialogGivesTheCodeOfTheNameChosen) {
  Cargar("ADMIN", 1);
  Editar(79123456, "1");
  // Cancelling leaves the code; accepting with no name clears it.
  dialogs_->QueuePick("Cancelar");
  frm_->DBEcod_gproDblClick(nullptr);
  EXPECT_FALSE(F("cod_gpro").IsNull());
  dialogs_->QueuePick("Aceptar");
  frm_->DBEcod_gproDblClick(nullptr);
  EXPECT_TRUE(F("cod_gpro").IsNull());
  // A text after every name keeps the name found before.
  dialogs_->QueuePick("Buscar=gest");
  dialogs_->QueuePick("Buscar=zzzz");
  dialogs_->QueuePick("Aceptar");
  frm_->DBEcod_ccosDblClick(nullptr);
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  // "gest" found Gestión Humana, code 200, and "zzzz" did not move the choice.
  EXPECT_EQ(F("cod_ccos").AsInteger(), 200);
}

TEST_F(LookupTest, TwoPositionsNamedAlikeEachGiveTheirOwnCode) {
  Cargar("ADMIN", 4);
  Editar(83400001, "1");
  std::vector<std::string> codigos;
  for (const char* puesto : {"3", "4"}) {
    dialogs_->QueuePick(puesto);
    dialogs_->QueueAnswer("No", "Actualizar Sueldos");
    frm_->DBEcod_cargDblClick(nullptr);
    ASSERT_TRUE(errors_.empty()) << errors_.front();
    codigos.push_back(rtl::Trim(F("cod_carg").AsString()));
  }
  // Which of the two lines comes first is not fixed, so the codes are sorted before comparing.
  std::sort(codigos.begin(), codigos.end());
  // A code searched for by name would give the same one both times; two different codes show that
  // the chosen line decides.
  EXPECT_EQ(codigos, Lista("AUX040,AUX041"));
  // Names and codes are in two parallel lists matched by index, so they must have the same length.
  EXPECT_EQ(frm_->LstItemsCargo->Count(), frm_->LstCodigoCarg->Count());
}

}  // namespace
