// Field writes: validation with the proposed value, change handlers, re-entrant writes, typed
// conversions and texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/datasource.h"
#include "fixture.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"

namespace data {
namespace {

using testing::FillContracts;
using testing::OpenContracts;

TEST(FieldWrite, ValidateSeesProposedValueChangeRunsAfterStoreThenDataChange) {
  MemoryProviderServer server;
  FillContracts(server, 1);
  auto ds = OpenContracts(server);
  TDataSource source;
  // The source must be attached before the write, because its OnDataChange is what records the
  // "data" entries. All the handlers append to the one log, so the order of its entries is the
  // order in which they ran.
  source.SetDataSet(ds.get());
  std::vector<std::string> log;
  TField& carg = ds->FieldByName("COD_CARG");
  TField& sueldo = ds->FieldByName("SUE_BASI");
  carg.OnValidate = [&](TField& f) {
    // COD_CARG is a FixedChar of 6, so its text arrives padded and is trimmed before it is logged
    // or compared. Reading SUE_BASI here shows what a rule sees of the rest of the row: 1000 on
    // the first write, since FillContracts gives row 1 the value 1000.0 * 1.
    log.push_back("validate " + rtl::TrimRight(f.AsString()) + " other " +
                  std::to_string(static_cast<int>(f.DataSet().FieldByName("SUE_BASI").AsFloat())));
    if (rtl::TrimRight(f.AsString()) == "BAD") throw rtl::Exception("Cargo no existe");
  };
  carg.OnChange = [&](TField& f) {
    log.push_back("change " + rtl::TrimRight(f.AsString()));
    // A rule that sets another field: its handlers run at once, inside this one.
    f.DataSet().FieldByName("SUE_BASI").SetAsFloat(2500);
    log.push_back("change done");
  };
  // This handler logs the proposed value without refusing it, so the nested write from COD_CARG
  // goes through.
  sueldo.OnValidate = [&](TField& f) { log.push_back("validate sueldo " + f.AsString()); };
  sueldo.OnChange = [&](TField&) { log.push_back("change sueldo"); };
  source.OnDataChange = [&](TDataSource&, TField* f) {
    log.push_back(std::string("data ") + (f ? f->FieldName() : "-"));
  };
  ds->Edit();
  // Drops anything logged while the data set opened its edit, leaving only the entries caused by
  // the write below.
  log.clear();
  carg.SetAsString("C77");
  // The write to SUE_BASI completes, its data change included, before the outer handler resumes.
  // That is why "data SUE_BASI" comes ahead of "change done", and COD_CARG's own data change comes
  // last, once its OnChange has returned.
  std::vector<std::string> expected = {
      "validate C77 other 1000", "change C77",  "validate sueldo 2500", "change sueldo",
      "data SUE_BASI",           "change done", "data COD_CARG"};
  EXPECT_EQ(log, expected);

  log.clear();
  EXPECT_THROW(carg.SetAsString("BAD"), rtl::Exception);
  EXPECT_EQ(carg.AsString(), "C77   ");  // the refused value is not kept
  // The exception leaves from OnValidate, so neither OnChange nor the data change follows.
  // SUE_BASI still reads 2500 from the rule that ran with the first write.
  EXPECT_EQ(log, std::vector<std::string>{"validate BAD other 2500"});
}

TEST(FieldWrite, OnlyInEditOrInsertState) {
  MemoryProviderServer server;
  FillContracts(server, 1);
  auto ds = OpenContracts(server);
  // The data set is open but Edit() has not been called, so even a valid number is refused.
  EXPECT_THROW(ds->FieldByName("SUE_BASI").SetAsFloat(1), rtl::EDatabaseError);
  // The read-only mark is a separate condition: the second write is refused although the data set
  // is in edit state by then.
  ds->FieldByName("COD_CARG").SetReadOnly(true);
  ds->Edit();
  EXPECT_THROW(ds->FieldByName("COD_CARG").SetAsString("X"), rtl::EDatabaseError);
}

TEST(FieldWrite, FieldsAreFixedWhileOpen) {
  MemoryProviderServer server;
  FillContracts(server, 1);
  auto ds = OpenContracts(server);
  EXPECT_THROW(ds->AddField(FieldType::String, "X", 3), rtl::EDatabaseError);
  EXPECT_EQ(ds->FieldCount(), 7);  // from the provider's metadata
  ds->Close();
  // Fields that came from the provider go away with Close(), so the count falls from 7 to 0.
  EXPECT_EQ(ds->FieldCount(), 0);
}

TEST(FieldValues, TypedReadsWritesAndTexts) {
  TClientDataSet ds("Cds");
  ds.AddField(FieldType::SmallInt, "PEN_TIPO");
  ds.AddField(FieldType::Integer, "RMT_PLAN");
  TField& sueldo = ds.AddField(FieldType::Float, "SUE_BASI");
  ds.AddField(FieldType::FixedChar, "IND_ACTI", 3);
  ds.AddField(FieldType::String, "RES_NOMB", 5);
  TField& fecha = ds.AddField(FieldType::DateTime, "FEC_INGR");
  ds.AddField(FieldType::Boolean, "IND_X");
  // The leading blank is literal text and shows up in the result. In the pattern the comma groups
  // and the point marks decimals, while the output uses the separators in force: a point for
  // thousands and a comma for decimals.
  sueldo.SetDisplayFormat(" #,##0.00");
  sueldo.SetEditFormat("##0.00");
  fecha.SetDisplayFormat("yyyy-mm-dd");
  ds.CreateDataSet();
  ds.Append();

  struct Case {
    const char* field;
    rtl::Variant value;
    const char* asString;  // null: the write is refused
  };
  // Most limits are tested on both sides: 32767 fits a SmallInt and 32768 does not, and five
  // characters fit RES_NOMB where six do not. The value 1 << 31 is 2147483648, one more than an
  // Integer holds. In "1234,5" the comma is read as the decimal mark.
  std::vector<Case> cases = {
      {"PEN_TIPO", rtl::Variant(32767), "32767"},
      {"PEN_TIPO", rtl::Variant(32768), nullptr},  // range of a 16-bit field
      {"PEN_TIPO", rtl::Variant("12"), "12"},
      {"PEN_TIPO", rtl::Variant("x"), nullptr},
      {"RMT_PLAN", rtl::Variant(int64_t{1} << 31), nullptr},
      {"RMT_PLAN", rtl::Variant(7.0), "7"},
      {"IND_ACTI", rtl::Variant("A"), "A  "},  // blank-padded
      {"IND_ACTI", rtl::Variant("ABCD"), nullptr},
      {"IND_ACTI", rtl::Variant("AB  "), "AB "},     // blanks beyond the size are no loss
      {"RES_NOMB", rtl::Variant("ñandú"), "ñandú"},  // counted in characters
      {"RES_NOMB", rtl::Variant("ñandús"), nullptr},
      {"SUE_BASI", rtl::Variant("1234,5"), "1234,5"},
      {"IND_X", rtl::Variant(true), "True"},
  };
  // The cases share one appended row, so their order matters: a refused write must leave the text
  // set by the case before it. After "12" is stored in PEN_TIPO, the refused "x" has to leave "12"
  // there.
  for (auto& c : cases) {
    TField& f = ds.FieldByName(c.field);
    std::string before = f.AsString();
    if (c.asString) {
      f.SetValue(c.value);
      EXPECT_EQ(f.AsString(), c.asString) << c.field;
    } else {
      EXPECT_ANY_THROW(f.SetValue(c.value)) << c.field << " " << c.value.DebugString();
      EXPECT_EQ(f.AsString(), before) << c.field;
    }
  }
  sueldo.SetAsFloat(1234567.5);
  EXPECT_EQ(sueldo.DisplayText(), " 1.234.567,50");
  EXPECT_EQ(sueldo.Text(), "1234567,50");
  fecha.SetAsDateTime(rtl::EncodeDate(2024, 2, 29));
  EXPECT_EQ(fecha.DisplayText(), "2024-02-29");
  // Only a display format was set on this field, so the editing text keeps the default day-first
  // form. SetText reads the same form: "01/03/2024" is the first of March, not the third of
  // January.
  EXPECT_EQ(fecha.Text(), "29/02/2024");
  fecha.SetText("01/03/2024");
  EXPECT_EQ(fecha.AsDateTime(), rtl::EncodeDate(2024, 3, 1));
  // An empty text makes the field null rather than failing as a bad date, and a null date reads as
  // 0.0.
  fecha.SetText("");
  EXPECT_TRUE(fecha.IsNull());
  EXPECT_EQ(fecha.AsDateTime(), 0.0);

  TField& tipo = ds.FieldByName("pen_tipo");  // names ignore case
  // With this handler SetText no longer converts the text itself. "Activo" would otherwise be
  // refused by a SmallInt, as "x" was above.
  tipo.OnSetText = [](TField& f, const std::string& text) {
    f.SetAsInteger(text == "Activo" ? 1 : 2);
  };
  tipo.OnGetText = [](TField& f, std::string& text, bool) {
    text = f.AsInteger() == 1 ? "Activo" : "Otro";
  };
  tipo.SetText("Activo");
  EXPECT_EQ(tipo.AsInteger(), 1);
  EXPECT_EQ(tipo.DisplayText(), "Activo");
  tipo.Clear();
  EXPECT_TRUE(tipo.IsNull());
  // OnGetText can only yield "Activo" or "Otro", so the empty result shows that AsString bypasses
  // the handler that DisplayText uses.
  EXPECT_EQ(tipo.AsString(), "");
  EXPECT_THROW(ds.FieldByName("NO_EXISTE"), rtl::EDatabaseError);
}

// A posted row's texts, written from the store, are those its values had while being edited.
TEST(FieldValues, StoredTextsAreThoseOfTheEditedValues) {
  TClientDataSet ds("Cds");
  ds.AddField(FieldType::SmallInt, "CHICO");
  ds.AddField(FieldType::Integer, "ENTERO").SetDisplayFormat("#,##0");
  ds.AddField(FieldType::LargeInt, "GRANDE");
  TField& sueldo = ds.AddField(FieldType::Float, "SUELDO");
  sueldo.SetDisplayFormat(" #,##0.00");
  sueldo.SetEditFormat("##0.00");
  ds.AddField(FieldType::Float, "TASA");
  ds.AddField(FieldType::FixedChar, "FIJO", 4);
  ds.AddField(FieldType::String, "TEXTO", 10);
  ds.AddField(FieldType::DateTime, "FECHA").SetDisplayFormat("yyyy-mm-dd");
  ds.AddField(FieldType::DateTime, "MOMENTO");
  ds.AddField(FieldType::Boolean, "MARCA");
  ds.AddField(FieldType::Memo, "NOTA");
  ds.AddField(FieldType::Blob, "DATOS");
  ds.CreateDataSet();
  // One row of ordinary values, one of zeros, negatives and empty texts, and one of nulls. Each
  // row needs exactly twelve values in the order the fields were added, because the loop below
  // pairs them by index.
  const std::vector<std::vector<rtl::Variant>> rows = {
      {rtl::Variant(-7), rtl::Variant(1234567), rtl::Variant(int64_t{1} << 40),
       rtl::Variant(1234.5), rtl::Variant(0.1), rtl::Variant("ñu"), rtl::Variant("año"),
       rtl::Variant::FromDateTime(rtl::EncodeDate(2024, 2, 29)),
       rtl::Variant::FromDateTime(rtl::EncodeDate(2023, 1, 2) + 0.75), rtl::Variant(true),
       rtl::Variant("línea"), rtl::Variant("\x01\x02")},
      {rtl::Variant(0), rtl::Variant(-5), rtl::Variant(0), rtl::Variant(-0.25),
       rtl::Variant(-3.0), rtl::Variant(""), rtl::Variant(""),
       rtl::Variant::FromDateTime(0.0), rtl::Variant::FromDateTime(0.5), rtl::Variant(false),
       rtl::Variant(""), rtl::Variant("")},
      std::vector<rtl::Variant>(12, rtl::Variant::Null()),
  };
  for (const auto& values : rows) {
    ds.Append();
    // A flat list with three texts for each field: those of field i start at 3 * i, in the order
    // display, edit, plain.
    std::vector<std::string> edited;
    for (int i = 0; i < ds.FieldCount(); ++i) {
      TField& f = ds.Fields(i);
      f.SetValue(values[i]);
      edited.insert(edited.end(), {f.DisplayText(), f.Text(), f.AsString()});
    }
    ds.Post();
    // Stops here if the row was not posted, since the comparisons below are meant for the stored
    // row and not for the edit in progress.
    ASSERT_EQ(ds.State(), DataSetState::Browse);
    for (int i = 0; i < ds.FieldCount(); ++i) {
      TField& f = ds.Fields(i);
      EXPECT_EQ(f.DisplayText(), edited[3 * i]) << f.FieldName();
      EXPECT_EQ(f.Text(), edited[3 * i + 1]) << f.FieldName();
      EXPECT_EQ(f.AsString(), edited[3 * i + 2]) << f.FieldName();
    }
  }
}

TEST(FieldValues, OldValueWhileEditingAndAfterPost) {
  MemoryProviderServer server;
  FillContracts(server, 1);
  auto ds = OpenContracts(server);
  TField& carg = ds->FieldByName("COD_CARG");
  ds->Edit();
  carg.SetAsString("C09");
  // Row 1 is odd, so FillContracts gave it "C01". Both values come back padded to the field's six
  // characters.
  EXPECT_EQ(carg.OldValue().AsString(), "C01   ");
  EXPECT_EQ(carg.NewValue().AsString(), "C09   ");
  ds->Post();
  // The second edit starts from the posted "C09". The old value must not move up to it, because
  // Post() stores the row locally and does not replace what was first read.
  ds->Edit();
  carg.SetAsString("C10");
  ds->Post();
  EXPECT_EQ(carg.OldValue().AsString(), "C01   ");  // what was read from the server
  EXPECT_EQ(carg.AsString(), "C10   ");
}

}  // namespace
}  // namespace data
