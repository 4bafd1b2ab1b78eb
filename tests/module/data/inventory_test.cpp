// The data module's inventory against the rules it follows.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "DLorvane.h"
#include "rtl/strings.h"

namespace {

// Checks the data module's fixed lists and the functions that derive names, types and SQL from
// them, without a server or a database. The dataset inventory, the parameter prefixes and the
// contract's fields and query are each compared with a rule, and TContrato is filled through a
// reader function in place of a real row. The exact counts are deliberate tripwires: adding a
// dataset, field or column means changing the number here too.
TEST(Inventario, ProvidersFollowTheNamingRuleWithItsFiveExceptions) {
  const std::set<std::string> exceptions = {"QryEmpACargo", "QryGnAnive1", "QryEasig", "QryPdjef",
                                            "QryEmpJefe"};
  const auto& inv = InventarioDatasets();
  ASSERT_EQ(inv.size(), 125u);
  EXPECT_STREQ(inv.front().nombre, "QryNmContr");
  std::set<std::string> names;
  for (const auto& d : inv) {
    SCOPED_TRACE(d.nombre);
    EXPECT_TRUE(names.insert(d.nombre).second) << "listed twice";
    // Tested before the rule, because this dataset has no provider and the derived name would not
    // match.
    if (std::string(d.nombre) == "CdsEmpCarg") {
      EXPECT_STREQ(d.proveedor, "");
    } else if (exceptions.count(d.nombre)) {
      // An exception must really differ from the rule. One that comes to follow it fails here and
      // has to leave the set.
      EXPECT_NE(NombreProveedor(d.nombre), d.proveedor);
    } else {
      EXPECT_EQ(NombreProveedor(d.nombre), d.proveedor);
    }
    // Only the three history templates are applied by the post-save step.
    const std::string n = d.nombre;
    // Compared both ways: the three named templates must have the flag off and all other datasets
    // must have it on.
    EXPECT_EQ(d.aplicaAutomatico, !(n == "QryBiHvint" || n == "QryNmHiCar" || n == "QryNmConar"));
  }
  // The prefix Qry, Cds or Qr is dropped in either case and the rest starts with a capital, so
  // Cdshttse gives DtsPHttse.
  EXPECT_EQ(NombreProveedor("QryNmHSuel"), "DtsPNmHSuel");
  EXPECT_EQ(NombreProveedor("Cdshttse"), "DtsPHttse");
  EXPECT_EQ(NombreProveedor("QrExisteGrup"), "DtsPExisteGrup");
  EXPECT_EQ(NombreProveedor("qryDiasNConc"), "DtsPDiasNConc");
}

TEST(Inventario, ParameterTypesByPrefix) {
  using data::FieldType;
  struct Case {
    const char* name;
    FieldType type;
  };
  // Case and the underscore after the prefix don't matter. PIN alone isn't enough, though:
  // PINRMT_PLAN is an Integer, but PINDACTI and PINIMODU stay Unknown.
  for (const auto& c :
       {Case{"PSM_COD_EMPR", FieldType::SmallInt}, Case{"PSMCODEMPR", FieldType::SmallInt},
        Case{"psmcod_empr", FieldType::SmallInt}, Case{"PIN_COD_AREA", FieldType::Integer},
        Case{"PINRMT_PLAN", FieldType::Integer}, Case{"PINDACTI", FieldType::Unknown},
        Case{"PINIMODU", FieldType::Unknown}, Case{"PFL_COD_EMPL", FieldType::Float},
        Case{"PSTNRO_CONT", FieldType::String}, Case{"P_COD_EMPR", FieldType::Unknown},
        Case{"PCODEMPR", FieldType::Unknown}}) {
    EXPECT_EQ(TipoParametro(c.name), c.type) << c.name;
  }
}

TEST(Inventario, ContractFieldsAndQuery) {
  const auto& campos = CamposContrato();
  ASSERT_EQ(campos.size(), 101u);
  ASSERT_EQ(CamposCalculados().size(), 32u);
  int keys = 0, money = 0;
  std::set<std::string> fieldColumns;
  for (const auto& c : campos) {
    keys += c.llave;
    if (std::string(c.formatoEdicion) == "##0.00") ++money;
    // Upper case, to match the spelling of the selected columns.
    fieldColumns.insert(rtl::UpperCase(c.nombre));
  }
  EXPECT_EQ(keys, 3);
  EXPECT_EQ(money, 8);

  // Every field is selected; ADJ_GUID is the one selected column without a field.
  std::set<std::string> selected;
  for (const char* c : ColumnasConsultaContratos()) selected.insert(c);
  ASSERT_EQ(ColumnasConsultaContratos().size(), 102u);
  // Names each field that isn't selected. The comparison of the sets below then finds columns
  // selected without a field.
  for (const auto& f : fieldColumns) EXPECT_TRUE(selected.count(f)) << f;
  selected.erase("ADJ_GUID");
  EXPECT_EQ(selected, fieldColumns);

  const std::string sql = ConsultaContratos();
  // Searching backwards from position 0 can match only at the start, so this tests how the query
  // begins.
  EXPECT_EQ(
      sql.rfind("SELECT\r\nC.COD_EMPR, C.COD_EMPL, C.NRO_CONT, C.TIP_CONT, C.TIP_REMU,\r\n", 0),
      0u);
  EXPECT_NE(sql.find("C.GAS_PERS,\r\nC.ADJ_GUID, C.COD_FACT\r\nFROM NM_CONTR C\r\n"),
            std::string::npos);
  // 1 + 21 column lines (102 = 20 * 5 + 2) + 1, each ending with CR LF.
  size_t lines = 0;
  // Moves on by 2 to step over the CR LF just counted.
  for (size_t p = sql.find("\r\n"); p != std::string::npos; p = sql.find("\r\n", p + 2)) ++lines;
  EXPECT_EQ(lines, 23u);
  EXPECT_EQ(sql.substr(sql.size() - 2), "\r\n");
}

TEST(Contrato, FilledFromTheRowAndCleared) {
  // Every value comes from its column; a null gives zero or empty.
  TContrato c;
  int reads = 0;
  // Stands in for the row: six columns have a value and the rest are null. Lowering the name makes
  // its case irrelevant.
  c.Llenar([&](const char* column) -> rtl::Variant {
    ++reads;
    const std::string col = rtl::LowerCase(column);
    if (col == "obs_erv2") return "observaciones";
    if (col == "com_flex") return "S";
    if (col == "cod_frep") return 77.0;
    if (col == "fec_ingr") return rtl::Variant::FromDateTime(45000);
    if (col == "sue_basi") return 1234.5;
    if (col == "cod_turn") return 3;
    return rtl::Variant::Null();
  });
  EXPECT_EQ(reads, 86);
  // Some members are spelled differently from their columns: obs_erv2 goes to obs_erva and
  // com_flex to com_felx, while cod_frep fills both cod_ferp and COD_FREP.
  EXPECT_EQ(c.obs_erva, "observaciones");
  EXPECT_EQ(c.com_felx, "S");
  EXPECT_EQ(c.cod_ferp, 77.0);
  EXPECT_EQ(c.COD_FREP, 77.0);
  EXPECT_EQ(c.fec_ingr, 45000);
  EXPECT_EQ(c.sue_basi, 1234.5);
  EXPECT_EQ(c.cod_turn, 3);
  EXPECT_EQ(c.nro_cont, "");
  EXPECT_EQ(c.fec_venc, 0);
  EXPECT_EQ(TContrato::Columnas().size(), 86u);

  // The same object is reused, so values left over from Llenar would show.
  c.Limpiar();
  EXPECT_EQ(c.obs_erva, "");
  EXPECT_EQ(c.COD_FREP, 0);
  EXPECT_EQ(c.fec_ingr, 0);
}

}  // namespace
