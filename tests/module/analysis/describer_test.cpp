// The filter describer over a fixture database: the company's flag decides, the condition after
// WHERE loses its qualifiers, operators become words and columns their labels; an analyser that
// refuses the statement leaves the qualifiers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "../../appserver/server_fixture.h"
#include "UAnFiltro.h"
#include "appserver/embedded_server.h"
#include "appserver/sqlite.h"

namespace {

// A connection component over the embedded server of a fixture copy.
struct Server {
  std::filesystem::path file;
  base::SDCOMConnection connection;
  explicit Server(const std::string& name) : file(testing_support::FixtureCopy(name)) {
    appserver::ServerOptions options;
    options.databasePath = file.string();
    connection.Attach(std::make_unique<appserver::EmbeddedServer>(options), "ADMIN", "admin");
  }
};

std::unique_ptr<data::TClientDataSet> Contracts(const std::string& sql) {
  auto cds = std::make_unique<data::TClientDataSet>("QryNmContr");
  cds->SetCommandText(sql);
  cds->AddField(data::FieldType::SmallInt, "cod_ccos").SetDisplayLabel("Centro Costos");
  cds->AddField(data::FieldType::Float, "cod_empl").SetDisplayLabel("Identificación");
  cds->AddField(data::FieldType::String, "cod_carg", 10).SetDisplayLabel("Cargo del contrato");
  cds->AddField(data::FieldType::String, "cod_car", 10).SetDisplayLabel("Corto");
  return cds;
}

const std::string kQuery = "SELECT C.COD_EMPL FROM NM_CONTR C ";

TEST(Describer, ConditionsInPlainSpanish) {
  Server server("describer_conditions");
  struct Case {
    const char* sql;
    const char* expected;
  } cases[] = {
      {"WHERE C.COD_CCOS = 12", "Centro Costos Igual a 12"},
      // A field's label wins over the fixed caption; a column without field takes the caption.
      {"WHERE C.COD_CARG = 'GER001' AND NOM_EMPL = 'X'",
       "Cargo del contrato Igual a 'GER001'  y Nombres Igual a 'X'"},
      {"where c.cod_ccos between 1 and 5 order by c.cod_empl", "Centro Costos Entre 1 y 5"},
      // Whole names only: neither a longer name nor a qualifier inside a literal is touched.
      {"WHERE C.XCOD_CCOS = 1 AND C.COD_EMPL <> 'C.COD_CCOS'",
       "XCOD_CCOS Igual a 1 y Identificación Diferente a 'C.COD_CCOS'"},
      {"WHERE NM_CONTR.COD_EMPL >= 5 AND C.COD_CCOS IS NOT NULL",
       "Identificación Mayor o Igual a 5 y Centro Costos No Es Nulo "},
      {"WHERE C.COD_EMPL IN (SELECT E.COD_EMPL FROM BI_EMPLE E WHERE E.NOM_EMPL LIKE '%ANA%')",
       "Identificación Está en  SELECT Identificación FROM BI_EMPLE E WHERE Nombres Que contenga  "
       "'ANA'"},
      {"WHERE  AND C.COD_CCOS<12", "Centro Costos Menor a 12"},
      // No condition at all.
      {"", ""},
      {"WHERE ", ""},
  };
  for (const Case& c : cases) {
    auto cds = Contracts(kQuery + c.sql);
    TZAnFiltro describer;
    EXPECT_EQ(describer.AnalizarFiltro(&server.connection, cds.get(), 1, 1, "WHERE"), c.expected)
        << c.sql;
    EXPECT_FALSE(describer.AnalyserFailed()) << c.sql;
  }
}

TEST(Describer, TheCompanysFlagDecides) {
  Server server("describer_flag");
  auto cds = Contracts(kQuery + "WHERE C.COD_CCOS = 12");
  TZAnFiltro describer;
  // Company 107's flag group is off in country 1; the other companies keep the general row.
  EXPECT_EQ(describer.AnalizarFiltro(&server.connection, cds.get(), 107, 1, "WHERE"), "");
  EXPECT_EQ(describer.AnalizarFiltro(&server.connection, cds.get(), 107, 2, "WHERE"),
            "Centro Costos Igual a 12");
  EXPECT_EQ(describer.AnalizarFiltro(&server.connection, cds.get(), 1, 1, "WHERE"),
            "Centro Costos Igual a 12");
  {
    appserver::Database db(server.file.string(), false);
    db.Exec("DELETE FROM GN_DIGIF WHERE COD_VARI = 'Z0000241'");
  }
  EXPECT_EQ(describer.AnalizarFiltro(&server.connection, cds.get(), 1, 1, "WHERE"), "");
}

TEST(Describer, AnAnalyserErrorLeavesTheQualifiers) {
  Server server("describer_refused");
  auto cds = Contracts(kQuery + "WHERE C.COD_CCOS = 1 HAVING C.COD_EMPL > 1");
  TZAnFiltro describer;
  EXPECT_EQ(describer.AnalizarFiltro(&server.connection, cds.get(), 1, 1, "WHERE"),
            "C.Centro Costos Igual a 1 HAVING C.Identificación Mayor a 1");
  EXPECT_TRUE(describer.AnalyserFailed());
}

TEST(Describer, PiecesOfTheDescription) {
  EXPECT_EQ(TZAnFiltro::TranslateOperators("A=B AND C<>'x' OR (D<=1)"),
            "A Igual a B y C Diferente a 'x'  o  D Menor o Igual a 1");
  EXPECT_EQ(TZAnFiltro::ReplaceFieldCaptions("COD_NIV1 = 1\r\nAND XCOD_NIV2 = 2"),
            "Código Nivel 1 = 1AND XCOD_NIV2 = 2");
  EXPECT_EQ(TZAnFiltro::ReplaceIdentifier("C.A, AC.B, 'C.D', C.", "c.", ""), "A, AC.B, 'C.D', ");
  EXPECT_EQ(TZAnFiltro::RegexReplaceIgnoreCase("a and b", "\\bAND\\b", "y"), "a y b");
}

}  // namespace
