// Providers: fetching with the dataset's text or the provider's own query, and applying change
// logs in one transaction without lost updates.
#include <gtest/gtest.h>

#include <bit>

#include "data/clientdataset.h"
#include "rtl/strings.h"
#include "server_fixture.h"

namespace {

using data::FieldType;
using data::UpdateKind;
using testing_support::CollectSink;
using testing_support::P;
using testing_support::ServerTest;

// The contract query as the data module sends it: the 102 columns, five to a line.
std::string ContractQuery() {
  // The loops below take the length from this array with std::size, so a column can be added here
  // alone. The count of 102 expected by the column description test has to change with it, and
  // that test also expects COD_FACT to stay last.
  const char* cols[] = {
      "COD_EMPR", "COD_EMPL", "NRO_CONT", "TIP_CONT", "TIP_REMU", "POR_REMU", "MAN_TURN",
      "ROT_TURN", "COD_TURN", "COD_GTUR", "TIP_SALA", "FEC_CONT", "FEC_INGR", "FEC_VENC",
      "TIP_RETE", "IND_SIND", "COD_CARG", "COD_ESCA", "COD_CENP", "COD_CCOS", "FOR_PAGO",
      "MAR_TARJ", "IND_ACTI", "FEC_NOMB", "RES_NOMB", "FEC_POSE", "RES_POSE", "COD_MDEJ",
      "RES_DEJA", "FEC_DEJA", "COD_TNOM", "COD_GPRO", "TIP_PENS", "REG_CESA", "FEC_CESA",
      "FEC_VACA", "FEC_ANTI", "SUE_BASI", "FEC_SUEL", "SUE_ANTE", "CON_FIJ1", "FEC_FIJ1",
      "ANT_FIJ1", "CON_FIJ2", "FEC_FIJ2", "ANT_FIJ2", "CON_FIJ3", "FEC_FIJ3", "ANT_FIJ3",
      "COD_ARBO", "IDE_ARBO", "COD_NIV1", "COD_NIV2", "COD_NIV3", "COD_NIV4", "COD_NIV5",
      "COD_NIV6", "COD_NIV7", "RMT_NIVE", "OBS_ERVA", "ACT_USUA", "ACT_HORA", "ACT_ESTA",
      "RMT_IMAG", "COD_AREA", "FOL_CONT", "COM_FLEX", "VAL_COMP", "COD_FREP", "FEC_RESO",
      "PEN_TIPO", "COD_PENS", "PEN_COMP", "EST_PENS", "TIP_COTI", "CSR_PAMP", "RMT_PLAN",
      "CAS_CONT", "POR_RUAF", "FEC_REVI", "COD_CARE", "DIA_CONF", "MOD_PENS", "OBS_ERV2",
      "ARB_SUCU", "ARB_CSUC", "ARB_PROY", "ARB_CPRO", "ARB_AREA", "ARB_CARE", "FEC_NOVE",
      "REG_SALA", "SUS_PATR", "TIP_VILA", "TIP_CNFJ", "EXN_NOCP", "FEC_PPRU", "FEC_NOTR",
      "CLA_CATE", "GAS_PERS", "ADJ_GUID", "COD_FACT"};
  std::string text = "SELECT\r\n";
  // The index decides what follows each name. Columns 4, 9, 14 and so on end a line with a comma
  // and a break, the others get a comma and a blank, and column 101 gets nothing, since a comma
  // before FROM would be a syntax error. The last line therefore holds two columns.
  for (size_t i = 0; i < std::size(cols); ++i) {
    text += std::string("C.") + cols[i];
    if (i + 1 < std::size(cols)) text += (i % 5 == 4) ? ",\r\n" : ", ";
  }
  // The text ends with a line break, so a caller can append its WHERE clause directly, as
  // Contracts does.
  return text + "\r\nFROM NM_CONTR C\r\n";
}

// Most tests here follow one path: Contracts reads rows, ContractDelta turns one of them into an
// unchanged change row, and the test then edits that row and sends it through Apply. Scalar reads
// the table afterwards to see what was really stored.
class ProviderTest : public ServerTest {
 protected:
  // The contract rows of an employee, fetched as the contract dataset does.
  CollectSink Contracts(appserver::EmbeddedServer& server, double employee) {
    CollectSink sink;
    // The order by contract number lets tests address rows by index: for employee 52987654, row 1
    // is contract '2'. The second parameter is passed in lower case while the query spells it in
    // upper case, so this fetch also depends on names matching in any letter case.
    server.Fetch(
        "DtsPNmContr",
        ContractQuery() +
            " WHERE C.COD_EMPR = :PSM_COD_EMPR AND "
            "C.COD_EMPL = :PFL_COD_EMPL ORDER BY C.NRO_CONT",
        {P("PSM_COD_EMPR", FieldType::SmallInt, 1), P("pfl_cod_empl", FieldType::Float, employee)},
        sink);
    return sink;
  }

  // A change log of the contract's key and the given columns, read from a fetched row.
  static data::Delta ContractDelta(const CollectSink& read, size_t row,
                                   const std::vector<std::string>& columns) {
    data::Delta d;
    // The key always takes positions 0 to 2, so the caller's columns start at 3. With {"obs_erv2",
    // "act_usua"}, newValues[3] is the remark, newValues[4] the user and newValues[2] the contract
    // number.
    std::vector<std::string> names = {"cod_empr", "cod_empl", "nro_cont"};
    names.insert(names.end(), columns.begin(), columns.end());
    data::DeltaRow r;
    for (const auto& n : names) {
      std::string upper = n;
      // The cast to unsigned char is needed because toupper is undefined for negative values,
      // which a plain char can hold.
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      int col = read.Column(upper);
      // A copy of the definition is taken, so renaming it leaves the fetched fields as they were
      // while type, size and key mark carry over.
      data::FieldDef f = read.fields[static_cast<size_t>(col)];
      f.name = n;  // the dataset's field names are in lower case
      d.fields.push_back(f);
      r.oldValues.push_back(read.rows[row][static_cast<size_t>(col)]);
    }
    // The row starts with equal old and new values and no column marked. A test that edits a value
    // must set both newValues and changed at the same index. The kind is left at its default,
    // which the tests use as a modification.
    r.newValues = r.oldValues;
    r.changed.assign(names.size(), false);
    d.rows.push_back(r);
    return d;
  }
};

// Each parameter reaches the query with its own type: a number, a date compared with a date
// column, and a code in lower case that still finds its row.
TEST_F(ProviderTest, CommandTextRunsWithTypedParameters) {
  CollectSink sink;
  server_->Fetch(
      "DtsPNmContr",
      "SELECT COD_EMPL, NRO_CONT, FEC_INGR, SUE_BASI FROM NM_CONTR WHERE "
      "COD_EMPR = :PSM_COD_EMPR AND FEC_INGR >= :P_FEC_INGR AND COD_CARG = :PST_COD_CARG",
      {P("PSM_COD_EMPR", FieldType::SmallInt, 1),
       P("P_FEC_INGR", FieldType::DateTime,
         rtl::Variant::FromDateTime(rtl::EncodeDate(2020, 1, 1))),
       P("PST_COD_CARG", FieldType::FixedChar, "dir010")},
      sink);
  ASSERT_EQ(sink.rows.size(), 1u);
  EXPECT_TRUE(sink.ended);
  EXPECT_EQ(sink.At(0, "COD_EMPL").AsDouble(), 52987654.0);
  EXPECT_EQ(sink.At(0, "FEC_INGR").AsDateTime(), rtl::EncodeDate(2020, 6, 1));
  EXPECT_EQ(sink.At(0, "SUE_BASI").AsDouble(), 9000000.0);
  // Key fields of the provider are marked.
  EXPECT_TRUE(sink.fields[0].key);
  // FEC_INGR is an ordinary column, so it shows that the mark is given to key columns and not to
  // the whole result.
  EXPECT_FALSE(sink.fields[2].key);
}

TEST_F(ProviderTest, OwnQueryRunsWhenTheDatasetSendsNone) {
  CollectSink sink;
  // A text of blanks and line breaks counts as no text, so the provider's own query runs with the
  // given company number. The provider name is in lower case here and as DtsPGnEmpre in another
  // test, so its letter case must not matter.
  server_->Fetch("dtspgnempre", "  \r\n", {P("PCODEMPR", FieldType::SmallInt, 332)}, sink);
  ASSERT_EQ(sink.rows.size(), 1u);
  EXPECT_EQ(sink.At(0, "NOM_EMPR").AsString(), "Universidad del Valle Central");
  EXPECT_EQ(sink.At(0, "PAI_EMPR").AsInteger(), 1);
}

TEST_F(ProviderTest, ContractQueryDescribesTheColumnsByTheirSchemaTypes) {
  CollectSink sink = Contracts(*server_, 52987654);
  ASSERT_EQ(sink.fields.size(), 102u);
  ASSERT_EQ(sink.rows.size(), 2u);
  // A size is expected for text columns only. Numbers and dates report 0, whatever their storage
  // width.
  struct Expect {
    const char* name;
    FieldType type;
    int size;
  } expected[] = {{"COD_EMPR", FieldType::SmallInt, 0},   {"COD_EMPL", FieldType::Float, 0},
                  {"NRO_CONT", FieldType::FixedChar, 12}, {"FEC_INGR", FieldType::DateTime, 0},
                  {"RES_NOMB", FieldType::String, 20},    {"COD_NIV1", FieldType::Integer, 0},
                  {"OBS_ERV2", FieldType::String, 255},   {"ADJ_GUID", FieldType::String, 38},
                  {"COD_FACT", FieldType::SmallInt, 0}};
  for (const Expect& e : expected) {
    const data::FieldDef& f = sink.fields[static_cast<size_t>(sink.Column(e.name))];
    EXPECT_EQ(f.type, e.type) << e.name;
    EXPECT_EQ(f.size, e.size) << e.name;
  }
  EXPECT_EQ(sink.fields.back().name, "COD_FACT");
  // The date must arrive as a DateTime variant and not as the text it may be stored as.
  EXPECT_TRUE(sink.At(0, "FEC_VENC").Type() == rtl::VarType::DateTime);
}

// Keeps the dates of a fetch, checking on every row that the reader's cells hold what its calls
// return.
struct CellCheckSink : data::RowSink {
  // Kept from Begin because Row needs the names and types to know which member of a cell to
  // compare.
  std::vector<data::FieldDef> fields;
  std::vector<rtl::TDateTime> dates;  // of the column named D
  void Begin(const std::vector<data::FieldDef>& f) override { fields = f; }
  void Row(const data::RowReader& r) override {
    const data::RowCell* cells = r.Cells();
    // A fatal assertion leaves only this method, not the fetch. The row's date is then never
    // added, so the caller's check on the number of dates fails as well.
    ASSERT_NE(cells, nullptr);
    for (int i = 0; i < r.ColumnCount(); ++i) {
      const data::RowCell& c = cells[i];
      // The number of dates collected so far is the zero-based index of the current row, because
      // the date is added at the very end.
      SCOPED_TRACE(fields[static_cast<size_t>(i)].name + " row " + std::to_string(dates.size()));
      ASSERT_EQ(c.null, r.IsNull(i));
      // The field type tells which member of the cell is filled: integer for both whole number
      // types, number for floats and dates, text for the rest. Values are compared only when the
      // cell is not null.
      switch (fields[static_cast<size_t>(i)].type) {
        case FieldType::Integer:
        case FieldType::SmallInt:
          if (!c.null) {
            EXPECT_EQ(c.integer, r.AsInt64(i));
          }
          break;
        case FieldType::Float:
          if (!c.null) {
            EXPECT_EQ(c.number, r.AsDouble(i));
          }
          break;
        case FieldType::DateTime:
          if (!c.null) {
            EXPECT_EQ(c.number, r.AsDateTime(i));
          }
          break;
        default:
          if (!c.null) {
            EXPECT_EQ(c.text, r.AsText(i));
          }
      }
    }
    // The result must have a column named D, as nothing else ends this search. That is why every
    // table read through this sink declares one, even TEXTS, where it stays NULL.
    int d = 0;
    while (fields[static_cast<size_t>(d)].name != "D") ++d;
    // The value -1.0 stands for NULL, because 0.0 is already taken: it is the date 1899-12-30 and
    // also what an unreadable date gives.
    dates.push_back(cells[d].null ? -1.0 : cells[d].number);
  }
};

TEST_F(ProviderTest, RowCellsHoldWhatTheCallsReturnAndReadDatesAsTheParserDoes) {
  using rtl::EncodeDate;
  using rtl::EncodeTime;
  // Dates are days since 1899-12-30 with the time as a fraction, so 45000.5 is noon of day 45000.
  // The cases cover the first and last year, a leap day, both separators before the time,
  // milliseconds, and texts that are no date and must read as 0.0.
  struct Case {
    const char* stored;  // SQL literal
    rtl::TDateTime expected;
  } cases[] = {
      {"'2024-02-29'", EncodeDate(2024, 2, 29)},
      {"'1899-12-30'", 0.0},
      {"'0001-01-01'", EncodeDate(1, 1, 1)},
      {"'9999-12-31'", EncodeDate(9999, 12, 31)},
      {"'1900-03-01'", EncodeDate(1900, 3, 1)},
      {"'2000-12-31 23:59:59'", EncodeDate(2000, 12, 31) + EncodeTime(23, 59, 59, 0)},
      {"'2024-03-01T08:30:00'", EncodeDate(2024, 3, 1) + EncodeTime(8, 30, 0, 0)},
      {"'2024-03-01 08:30:00.250'", EncodeDate(2024, 3, 1) + EncodeTime(8, 30, 0, 250)},
      {"'2023-02-29'", 0.0},  // not a date
      {"'2024-13-01'", 0.0},
      {"'2024-03-01 24:00:00'", 0.0},
      {"'2024-0a-01'", 0.0},
      {"45000.5", 45000.5},  // stored as a number
      {"NULL", -1.0},
  };
  server_->Db().Exec(
      "CREATE TABLE CELLS (ID INTEGER, D DATETIME, N INTEGER, R FLOAT, C CHAR(10), "
      "V VARCHAR(10), B BLOB)");
  int id = 0;
  for (const Case& c : cases) {
    ++id;
    std::string values = std::to_string(id) + ", " + c.stored;
    // The first row has id 1 and so gets only NULLs, row 2 the mismatched values and row 3 the
    // matching ones, and so on in turn. Text such as 'abc' stays text in an INTEGER column of
    // SQLite, so cells and calls must agree on converting it too.
    switch (id % 3) {  // other columns: values, nulls, and values of another type
      case 0:
        values += ", 42, 1.5, 'AB        ', 'xy', X'00FF41'";
        break;
      case 1:
        values += ", NULL, NULL, NULL, NULL, NULL";
        break;
      default:
        values += ", 'abc', '2.5', 7, '', X''";
    }
    server_->Db().Exec("INSERT INTO CELLS VALUES (" + values + ")");
  }
  CellCheckSink sink;
  server_->Fetch("DtsPTemporal", "SELECT * FROM CELLS ORDER BY ID", {}, sink);
  // Checked as fatal first, because the loop below indexes dates by case.
  ASSERT_EQ(sink.dates.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(sink.dates[i], cases[i].expected) << cases[i].stored;
}

// A text column holds what was stored in it, of any type (A has no declared type, so its numbers
// stay numbers; its first value, a NULL, makes it a text): its cells read as the typed calls read
// it, a NULL as null and an empty text or BLOB as an empty text.
TEST_F(ProviderTest, TextColumnsReadValuesOfEveryStoredType) {
  struct Case {
    const char* stored;  // SQL literal
    bool null;
    // The BLOB's text is given with its length of 3, because it begins with a zero byte that would
    // otherwise end it. Its literal is split before the A, which would otherwise be read as
    // another hex digit of the \xFF escape.
    std::string text;
  } cases[] = {
      {"NULL", true, ""},         {"''", false, ""},          {"'abc'", false, "abc"},
      {"7", false, "7"},          {"2.5", false, "2.5"},      {"X'00FF41'", false, {"\0\xFF" "A", 3}},
      {"X''", false, ""},         {"'Ñandú'", false, "Ñandú"},
  };
  server_->Db().Exec(
      "CREATE TABLE TEXTS (ID INTEGER, D DATETIME, C CHAR(6), V VARCHAR(10), M TEXT, A)");
  int id = 0;
  for (const Case& c : cases) {
    const std::string v = c.stored;
    // The same literal goes into all four text columns, so each case is tested with every way of
    // declaring the column. In C, V and M SQLite turns the number 7 into text on storing, while in
    // A the conversion is left to the reader.
    server_->Db().Exec("INSERT INTO TEXTS VALUES (" + std::to_string(++id) + ", NULL, " + v +
                       ", " + v + ", " + v + ", " + v + ")");
  }
  struct TextSink : CellCheckSink {
    std::vector<std::vector<data::RowCell>> rows;
    void Row(const data::RowReader& r) override {
      // The base class still compares every cell with its typed call, and this class only adds the
      // comparison with the expected text.
      CellCheckSink::Row(r);
      // Columns 0 and 1 are ID and D, and the end of the range is exclusive, so cells 2 to 5 are
      // copied.
      rows.emplace_back(r.Cells() + 2, r.Cells() + 6);  // C, V, M, A
      for (auto& cell : rows.back()) {
        // A string is added for null cells too, which keeps four entries per row. The copied cell
        // then drops its text, so nothing kept here refers to the reader's memory once the row is
        // over.
        kept.emplace_back(cell.text);
        cell.text = {};
      }
    }
    std::vector<std::string> kept;  // the texts of the cells, valid after the row
  } sink;
  server_->Fetch("DtsPTemporal", "SELECT * FROM TEXTS ORDER BY ID", {}, sink);
  ASSERT_EQ(sink.rows.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i)
    for (size_t k = 0; k < 4; ++k) {
      SCOPED_TRACE(std::string(cases[i].stored) + " in column " + std::to_string(k));
      EXPECT_EQ(sink.rows[i][k].null, cases[i].null);
      // The texts lie in one flat list: case 2 in column 1 is at 4 * 2 + 1 = 9.
      EXPECT_EQ(sink.kept[4 * i + k], cases[i].text);
    }
}

// A client dataset's rows hold what the reader's calls return, for values of every stored type,
// with its fields made from the result or declared by the dataset (another order, some of the
// columns, a field the result lacks).
TEST_F(ProviderTest, DatasetRowsHoldWhatTheCallsRead) {
  // The rows hold the limits of a SMALLINT, a negative zero, a very large float, an impossible
  // date, and numbers stored where text is declared and the other way round. The first row is all
  // NULL, so no type can be learned from its values.
  server_->Db().Exec(
      "CREATE TABLE MIXED (ID INTEGER, D DATETIME, N SMALLINT, R FLOAT, C CHAR(6), V VARCHAR(10), "
      "A);"
      "INSERT INTO MIXED VALUES (1, NULL, NULL, NULL, NULL, NULL, NULL);"
      "INSERT INTO MIXED VALUES (2, '2024-02-29', 0, 0.5, 'AB', '', 7);"
      "INSERT INTO MIXED VALUES (3, '2024-02-29 08:30:00', -32768, -0.0, 'A', X'00FF41', 2.5);"
      "INSERT INTO MIXED VALUES (4, 45000.25, 32767, 1e300, '', X'', X'41');"
      "INSERT INTO MIXED VALUES (5, '2023-02-29', '12', '3.5', 42, 'Ñandú', 'texto');"
      "INSERT INTO MIXED VALUES (6, '2024-03-01T08:30:00', 63, 64, 'Z     ', 'x', '');");
  const std::string query = "SELECT * FROM MIXED ORDER BY ID";
  // This fetch is the reference: both passes below compare the dataset's fields with the values
  // collected here, not with literals.
  CollectSink calls;
  server_->Fetch("DtsPTemporal", query, {}, calls);
  ASSERT_EQ(calls.rows.size(), 6u);

  // In the second pass the declared fields are in another order than the result, ID is left out
  // and MISSING has no column. Values must therefore be matched by name, as matching by position
  // would put A's text where ID is.
  for (bool declared : {false, true}) {
    SCOPED_TRACE(declared ? "declared fields" : "fields of the result");
    data::TClientDataSet cds("Mixed");
    if (declared) {
      cds.AddField(FieldType::String, "A", 255);
      cds.AddField(FieldType::String, "V", 10);
      cds.AddField(FieldType::FixedChar, "C", 6);
      cds.AddField(FieldType::DateTime, "D");
      cds.AddField(FieldType::SmallInt, "N");
      cds.AddField(FieldType::Float, "R");
      cds.AddField(FieldType::Integer, "MISSING");
    }
    cds.SetRemoteServer(server_.get());
    cds.SetProviderName("DtsPTemporal");
    cds.SetCommandText(query);
    cds.Open();
    ASSERT_EQ(cds.RecordCount(), 6);
    size_t row = 0;
    for (cds.First(); !cds.Eof(); cds.Next(), ++row) {
      // ID is not compared, because the dataset with declared fields does not have it.
      for (const char* name : {"D", "N", "R", "C", "V", "A"}) {
        SCOPED_TRACE(std::string(name) + " of row " + std::to_string(row + 1));
        const rtl::Variant& want = calls.At(row, name);
        const data::TField& f = cds.FieldByName(name);
        ASSERT_EQ(f.IsNull(), want.IsNull());
        // Both sides are null here, so there is no value left to compare.
        if (want.IsNull()) continue;
        switch (calls.fields[static_cast<size_t>(calls.Column(name))].type) {
          case FieldType::SmallInt:
            EXPECT_EQ(f.AsLargeInt(), want.AsInt64());
            break;
          case FieldType::Float:
          case FieldType::DateTime:
            // The bits are compared because 0.0 == -0.0 is true, and a lost sign in row 3 would
            // pass an ordinary comparison.
            EXPECT_EQ(std::bit_cast<uint64_t>(f.AsFloat()),
                      std::bit_cast<uint64_t>(want.AsDouble()));
            break;
          case FieldType::FixedChar:
            EXPECT_EQ(rtl::TrimRight(f.AsString()), rtl::TrimRight(want.AsString()));  // padded
            break;
          default:
            EXPECT_EQ(f.AsString(), want.AsString());
        }
      }
      if (declared) {
        // A declared field without a column in the result must not stop the dataset from opening.
        // It reads as null in every row.
        EXPECT_TRUE(cds.FieldByName("MISSING").IsNull());
      }
    }
  }
}

TEST_F(ProviderTest, FetchErrorsNameTheirCause) {
  CollectSink sink;
  EXPECT_THROW(server_->Fetch("DtsPNoSuch", "", {}, sink), rtl::EDatabaseError);
  // This provider gets its query from the client, so an empty text leaves nothing to run.
  EXPECT_THROW(server_->Fetch("DtsPTemporal", "", {}, sink), rtl::EDatabaseError);
  try {
    server_->Fetch("DtsPGnEmpre", "", {}, sink);
    // Without this line the test would pass if the fetch returned normally, as the catch block
    // would simply be skipped.
    FAIL() << "a parameter without value must be refused";
  } catch (const rtl::EDatabaseError& e) {
    EXPECT_NE(e.Message().find("PCODEMPR"), std::string::npos);
  }
  EXPECT_THROW(server_->Fetch("DtsPTemporal", "SELECT * FROM NO_TABLE", {}, sink),
               rtl::EDatabaseError);
}

// A maximum of -1 sets no limit on refusals, so the valid rows are stored although one row is
// refused.
TEST_F(ProviderTest, ApplyStoresTheGoodRowsAndReportsTheRefusedOne) {
  CollectSink read = Contracts(*server_, 79123456);
  data::Delta delta = ContractDelta(read, 0, {"obs_erv2", "act_usua", "act_hora", "act_esta"});
  data::DeltaRow edit = delta.rows[0];
  // The ids differ so that a refusal can be traced to its row. They are the client's numbers and
  // not positions: the refused row has id 3 but is second in the log.
  edit.id = 1;
  edit.newValues[3] = rtl::Variant("Observación nueva");
  edit.changed[3] = true;
  data::DeltaRow good = edit;  // a new contract for the same employee
  good.id = 2;
  good.kind = UpdateKind::Insert;
  // An inserted row was never read, so it has no old values to be compared.
  good.oldValues.clear();
  good.newValues[2] = rtl::Variant("7");
  data::DeltaRow bad = good;  // the audit stamp is required
  bad.id = 3;
  bad.newValues[2] = rtl::Variant("8");
  // Index 4 is act_usua, the second of the requested columns after the three of the key.
  bad.newValues[4] = rtl::Variant::Null();
  // The refused row stands between the two valid ones, so the test also shows that rows after a
  // refusal are still applied.
  delta.rows = {edit, bad, good};

  data::ApplyResult r = server_->Apply("DtsPNmContr", delta, -1);
  EXPECT_TRUE(r.stored);
  ASSERT_EQ(r.refused.size(), 1u);
  EXPECT_EQ(r.refused[0].id, 3);
  EXPECT_EQ(r.refused[0].kind, UpdateKind::Insert);
  EXPECT_NE(r.refused[0].message.find("ACT_USUA"), std::string::npos) << r.refused[0].message;
  EXPECT_EQ(Scalar("SELECT OBS_ERV2 FROM NM_CONTR WHERE COD_EMPL = 79123456 AND NRO_CONT = '1'")
                .AsString(),
            "Observación nueva");
  // The two are the contract that was there before and the new number 7.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM NM_CONTR WHERE COD_EMPL = 79123456").AsInteger(), 2);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM NM_CONTR WHERE NRO_CONT = '8'").AsInteger(), 0);
}

TEST_F(ProviderTest, RefusalsAboveTheMaximumStoreNothing) {
  CollectSink read = Contracts(*server_, 79123456);
  data::Delta delta = ContractDelta(read, 0, {"obs_erv2", "act_usua"});
  data::DeltaRow edit = delta.rows[0];
  edit.newValues[3] = rtl::Variant("no debe quedar");
  edit.changed[3] = true;
  data::DeltaRow bad = edit;
  bad.id = 9;
  bad.newValues[4] = rtl::Variant::Null();  // ACT_USUA is required
  bad.changed[4] = true;
  // The row is a copy of edit, so the mark on the remark is taken back. It then changes only the
  // required column, and that alone causes the refusal.
  bad.changed[3] = false;
  delta.rows = {edit, bad};
  // With a maximum of 0 a single refusal is too many. The first row is valid and comes first, yet
  // it must be undone with the rest.
  data::ApplyResult r = server_->Apply("DtsPNmContr", delta, 0);
  EXPECT_FALSE(r.stored);
  ASSERT_EQ(r.refused.size(), 1u);
  EXPECT_EQ(r.refused[0].id, 9);
  EXPECT_EQ(Scalar("SELECT OBS_ERV2 FROM NM_CONTR WHERE COD_EMPL = 79123456").AsString(),
            "Gerente desde la fundación");
}

TEST_F(ProviderTest, SecondClientEditingTheSameContractIsRefused) {
  auto other = Open();  // a second user on the same database file
  // Both users read before either writes, so the second holds the old salary when the first one's
  // change is stored. Reading later would fetch the new salary and leave no conflict to find.
  CollectSink readA = Contracts(*server_, 52987654);
  CollectSink readB = Contracts(*other, 52987654);

  data::Delta a = ContractDelta(readA, 1, {"sue_basi", "obs_erv2"});
  // Index 3 is sue_basi here and index 4 obs_erv2, as the list given to ContractDelta orders them.
  a.rows[0].newValues[3] = rtl::Variant(9500000.0);
  a.rows[0].changed[3] = true;
  ASSERT_TRUE(server_->Apply("DtsPNmContr", a, 0).refused.empty());

  data::Delta b = ContractDelta(readB, 1, {"sue_basi", "obs_erv2"});
  b.rows[0].id = 42;
  b.rows[0].newValues[3] = rtl::Variant(8000000.0);
  b.rows[0].changed[3] = true;
  // The salary in the second user's old values is no longer the one in the table, so the row is
  // refused and 9500000 stays.
  data::ApplyResult r = other->Apply("DtsPNmContr", b, 0);
  ASSERT_EQ(r.refused.size(), 1u);
  EXPECT_EQ(r.refused[0].id, 42);
  EXPECT_EQ(r.refused[0].message, "El registro fue modificado por otro usuario.");
  EXPECT_EQ(Scalar("SELECT SUE_BASI FROM NM_CONTR WHERE COD_EMPL = 52987654 AND NRO_CONT = '2'")
                .AsDouble(),
            9500000.0);

  // A column the first user did not touch may still be changed from the same reading.
  data::Delta c = ContractDelta(readB, 1, {"sue_basi", "obs_erv2"});
  // The old values still carry the outdated salary, but that column is not marked as changed. It
  // is neither compared nor written back, so the first user's salary survives.
  c.rows[0].newValues[4] = rtl::Variant("Cambio de otro campo");
  c.rows[0].changed[4] = true;
  EXPECT_TRUE(other->Apply("DtsPNmContr", c, 0).refused.empty());
  EXPECT_EQ(Scalar("SELECT SUE_BASI FROM NM_CONTR WHERE COD_EMPL = 52987654 AND NRO_CONT = '2'")
                .AsDouble(),
            9500000.0);
}

TEST_F(ProviderTest, DeletingARowAnotherUserDeletedIsRefused) {
  CollectSink read = Contracts(*server_, 52987654);
  // With no further columns the log holds just the key, which is enough to find the row to delete.
  data::Delta d = ContractDelta(read, 0, {});
  d.rows[0].kind = UpdateKind::Delete;
  d.rows[0].newValues.clear();
  EXPECT_TRUE(server_->Apply("DtsPNmContr", d, 0).refused.empty());
  // Sending the same log twice stands in for a second user: the row is gone by then, and the
  // delete that finds nothing is reported instead of passing as done.
  data::ApplyResult again = server_->Apply("DtsPNmContr", d, 0);
  ASSERT_EQ(again.refused.size(), 1u);
  EXPECT_EQ(again.refused[0].message, "El registro fue eliminado por otro usuario.");
}

TEST_F(ProviderTest, DatabaseFailureInTheMiddleRollsTheWholeApplyBack) {
  // An update trigger that writes into a table that is gone: the database itself fails on the
  // third row, after two inserts went through.
  server_->Db().Exec(
      "CREATE TABLE gone (x); CREATE TRIGGER breaks AFTER UPDATE ON NM_CONTR "
      "BEGIN INSERT INTO gone VALUES (1); END; DROP TABLE gone;");
  CollectSink read = Contracts(*server_, 79123456);
  data::Delta delta = ContractDelta(read, 0, {"obs_erv2", "act_usua", "act_hora", "act_esta"});
  data::DeltaRow edit = delta.rows[0];
  edit.newValues[3] = rtl::Variant("cambio");
  edit.changed[3] = true;
  data::DeltaRow first = delta.rows[0];
  first.kind = UpdateKind::Insert;
  first.newValues[2] = rtl::Variant("5");
  data::DeltaRow second = first;
  second.newValues[2] = rtl::Variant("6");
  // The update comes last, so both inserts have already been carried out when the trigger fails.
  delta.rows = {first, second, edit};
  // A failure of the database is thrown and not listed as a refused row, so even the unlimited
  // maximum of -1 does not let the apply go on.
  EXPECT_THROW(server_->Apply("DtsPNmContr", delta, -1), rtl::EDatabaseError);
  // Only the original contract is left, which shows that numbers 5 and 6 were taken back.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM NM_CONTR WHERE COD_EMPL = 79123456").AsInteger(), 1);
}

TEST_F(ProviderTest, RowsSentWithZeroGetTheNextNumber) {
  // The highest number for company 1 and employee 5 is 4. The row of company 2 with number 9 is
  // there to show that numbering runs within the rest of the key: the next number is 5 and not 10.
  server_->Db().Exec(
      "CREATE TABLE TST_HSUEL (COD_EMPR SMALLINT, COD_EMPL FLOAT, RMT_HSUE INTEGER, "
      "SUE_BASI FLOAT, PRIMARY KEY (COD_EMPR, COD_EMPL, RMT_HSUE));"
      "INSERT INTO TST_HSUEL VALUES (1, 5, 4, 10), (2, 5, 9, 10);");
  // The last entry names the key column that the server numbers. The query returns no rows, which
  // suits a provider used here only for inserting.
  server_->Catalogue().Add({"DtsPTstHSuel",
                            "SELECT * FROM TST_HSUEL WHERE 1 = 0",
                            "TST_HSUEL",
                            {"COD_EMPR", "COD_EMPL", "RMT_HSUE"},
                            "RMT_HSUE"});
  data::Delta d;
  d.fields = {{"cod_empr", FieldType::SmallInt},
              {"cod_empl", FieldType::Float},
              {"rmt_hsue", FieldType::Integer},
              {"sue_basi", FieldType::Float}};
  for (int id = 1; id <= 2; ++id) {
    data::DeltaRow r;
    r.id = id;
    r.kind = UpdateKind::Insert;
    // The zero in the third value asks for a number. The salaries 11 and 22 tell the two rows
    // apart afterwards.
    r.newValues = {rtl::Variant(1), rtl::Variant(5.0), rtl::Variant(0), rtl::Variant(11.0 * id)};
    d.rows.push_back(r);
  }
  data::ApplyResult r = server_->Apply("DtsPTstHSuel", d, 0);
  ASSERT_TRUE(r.refused.empty());
  ASSERT_EQ(r.applied.size(), 2u);
  // The column is the position in the delta's fields, counted from zero, so 2 is rmt_hsue. This is
  // how the client learns the number its row was given.
  EXPECT_EQ(r.applied[0].values.at(0).column, 2);
  EXPECT_EQ(r.applied[0].values.at(0).value.AsInteger(), 5);
  // The second row must take the first one into account although both belong to the same apply, or
  // both would get 5 and clash on the key.
  EXPECT_EQ(r.applied[1].values.at(0).value.AsInteger(), 6);
  EXPECT_EQ(Scalar("SELECT SUE_BASI FROM TST_HSUEL WHERE COD_EMPR = 1 AND RMT_HSUE = 6").AsDouble(),
            22.0);
}

// Codes typed in another letter case or sent blank-padded (a fixed text of the client) find
// their rows through parameters and applies, and are stored without the blanks.
TEST_F(ProviderTest, CodesInAnyLetterCaseOrBlankPaddedFindTheirRows) {
  for (const char* code : {"DIR010", "dir010", "Dir010      ", "dir010 "}) {
    // Every spelling is tried as a fixed text, as a string and without a type, twelve fetches in
    // all, since the blanks must be ignored whatever the client declares.
    for (FieldType type : {FieldType::FixedChar, FieldType::String, FieldType::Unknown}) {
      CollectSink sink;
      server_->Fetch("DtsPTemporal", "SELECT COD_EMPL FROM NM_CONTR WHERE COD_CARG = :C",
                     {P("C", type, code)}, sink);
      EXPECT_EQ(sink.rows.size(), 1u) << "'" << code << "' as type " << static_cast<int>(type);
    }
  }

  // An edit whose key and read values come blank-padded and in lower case is not taken for
  // another user's change.
  CollectSink read = Contracts(*server_, 79123456);
  data::Delta delta =
      ContractDelta(read, 0, {"cod_carg", "obs_erv2", "act_usua", "act_hora", "act_esta"});
  // This is a reference into delta.rows, so it must not be used after the push_back below, which
  // may move the rows. The second row is copied from it before that.
  data::DeltaRow& edit = delta.rows[0];
  edit.oldValues[2] = rtl::Variant(edit.oldValues[2].AsString() + "           ");
  edit.oldValues[3] = rtl::Variant(rtl::LowerCase(edit.oldValues[3].AsString()) + "   ");
  // The new values take over the padded and lower-case spelling, but only index 4 is marked as
  // changed, so the code's spelling does not count as an edit.
  edit.newValues = edit.oldValues;
  edit.newValues[4] = rtl::Variant("Editado con el código en minúsculas");
  edit.changed[4] = true;
  data::DeltaRow added = edit;  // and a new contract whose codes come padded
  added.id = 2;
  added.kind = UpdateKind::Insert;
  added.oldValues.clear();
  added.newValues[2] = rtl::Variant("7           ");
  added.newValues[3] = rtl::Variant("GER001  ");
  delta.rows.push_back(added);
  data::ApplyResult r = server_->Apply("DtsPNmContr", delta, 0);
  EXPECT_TRUE(r.stored);
  // The message is read only when the check fails, and then there is at least one refusal to read
  // it from.
  EXPECT_TRUE(r.refused.empty()) << r.refused[0].message;
  EXPECT_EQ(Scalar("SELECT OBS_ERV2 FROM NM_CONTR WHERE COD_EMPL = 79123456 AND NRO_CONT = '1'")
                .AsString(),
            "Editado con el código en minúsculas");
  // The bar makes blanks visible: padding left on the number would show before it, and padding on
  // the code at the end of the text.
  EXPECT_EQ(Scalar("SELECT NRO_CONT || '|' || COD_CARG FROM NM_CONTR WHERE COD_EMPL = 79123456 "
                   "AND NRO_CONT = '7'")
                .AsString(),
            "7|GER001");

  // The same through EjecutarSQL's untyped values.
  rtl::Variant message;
  // The first element is the statement and the others are its values in the order :O, :C, :N. A
  // result of 0 means success, and otherwise the message is shown with the failure.
  ASSERT_EQ(server_
                ->EjecutarSQL(rtl::VarArrayOf({rtl::Variant("UPDATE NM_CONTR SET OBS_ERV2 = :O "
                                                            "WHERE COD_CARG = :C AND NRO_CONT = :N"),
                                               rtl::Variant("otra  "), rtl::Variant("ger001 "),
                                               rtl::Variant("7    ")}),
                              rtl::VarArrayOf({}), message)
                .AsInteger(),
            0)
      << message.AsString();
  EXPECT_EQ(Scalar("SELECT OBS_ERV2 || '|' FROM NM_CONTR WHERE COD_EMPL = 79123456 AND "
                   "NRO_CONT = '7'")
                .AsString(),
            "otra|");
}

// The logged-in user's rights hold on the server too: a contract the user may not create,
// change or delete is refused with the reason, and other tables are not concerned.
TEST_F(ProviderTest, ContractsFollowTheUsersInsertAndModifyRights) {
  CollectSink read = Contracts(*server_, 79123456);
  // One reading serves all three users. This works because the first two may not change or delete
  // contract '1', so it is still as it was read when the third one's turn comes.
  data::Delta delta = ContractDelta(read, 0, {"obs_erv2", "act_usua", "act_hora", "act_esta"});
  data::DeltaRow edit = delta.rows[0];
  edit.newValues[3] = rtl::Variant("Cambio");
  edit.changed[3] = true;
  data::DeltaRow nuevo = edit;
  nuevo.id = 2;
  nuevo.kind = UpdateKind::Insert;
  nuevo.oldValues.clear();
  data::DeltaRow borrado = delta.rows[0];
  borrado.id = 3;
  borrado.kind = UpdateKind::Delete;
  // The counts build on each other: CONSULTA leaves 1 contract, DIGITA adds number 8 and makes 2,
  // and NOMINA adds number 9 and deletes the first one, which gives 2 again.
  struct Case {
    const char *user, *password, *number;
    bool insert, modify;
    int contracts;  // the employee's contracts afterwards
  } cases[] = {{"CONSULTA", "consulta", "7", false, false, 1},
               {"DIGITA", "digita", "8", true, false, 2},
               {"NOMINA", "nomina", "9", true, true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    auto server = Open();
    server->Login(c.user, c.password);
    // Each user gets a different number, because a contract added by an earlier user stays in the
    // table and would clash on the key.
    nuevo.newValues[2] = rtl::Variant(c.number);
    // The delete comes after the edit. For NOMINA the remark has then changed since it was read,
    // and the delete must still be accepted.
    for (const data::DeltaRow& row : {edit, nuevo, borrado}) {
      // Each row is sent alone, so one refusal can be tied to one kind of change.
      data::Delta one = delta;
      one.rows = {row};
      // There is no separate right to delete: the right to modify decides that as well.
      const bool allowed = row.kind == UpdateKind::Insert ? c.insert : c.modify;
      data::ApplyResult r = server->Apply("DtsPNmContr", one, -1);
      ASSERT_EQ(r.refused.size(), allowed ? 0u : 1u) << static_cast<int>(row.kind);
      if (!allowed) {
        const char* what = row.kind == UpdateKind::Insert   ? "crear"
                           : row.kind == UpdateKind::Modify ? "modificar"
                                                            : "borrar";
        EXPECT_EQ(r.refused[0].message, std::string("El usuario ") + c.user +
                                            " no tiene permiso para " + what + " contratos.");
      }
    }
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM NM_CONTR WHERE COD_EMPL = 79123456").AsInteger(),
              c.contracts);
    // A user with the right to modify has deleted contract '1' by now, so its remark can be
    // checked only for the others.
    if (!c.modify) {
      EXPECT_EQ(Scalar("SELECT OBS_ERV2 FROM NM_CONTR WHERE COD_EMPL = 79123456 AND NRO_CONT = '1'")
                    .AsString(),
                "Gerente desde la fundación");
    }
  }
}

}  // namespace

// The ad-hoc provider writes to the table its client names, by that table's primary key, and
// keeps bytes as a BLOB; a name that is no table of the schema, or one of the server's own, is
// refused before anything is written.
TEST_F(ProviderTest, AdHocProviderWritesToTheTableTheClientNames) {
  data::Delta delta;
  // The name is in lower case while the check below reads BI_IMAGE, so the table must be found in
  // any letter case.
  delta.table = "bi_image";
  delta.fields = {{"COD_EMPR", data::FieldType::SmallInt},
                  {"RMT_IMAG", data::FieldType::Integer},
                  {"SEC_IMAG", data::FieldType::Integer},
                  {"CON_IMAG", data::FieldType::Blob}};
  data::DeltaRow row;
  row.id = 1;
  row.kind = UpdateKind::Insert;
  // The length of 6 is needed because the bytes contain a zero, at which a string made from the
  // literal alone would stop after four.
  row.newValues = {rtl::Variant(1), rtl::Variant(7), rtl::Variant(1),
                   rtl::Variant(std::string("\x89PNG\0\x01", 6))};
  row.changed.assign(4, true);
  delta.rows = {row};
  data::ApplyResult r = server_->Apply("DtsPTemporal", delta, 0);
  EXPECT_TRUE(r.stored && r.refused.empty());
  // Type and length are joined into one text: "blob6" shows both that the value was not stored as
  // text and that no byte after the zero was lost.
  EXPECT_EQ(Scalar("SELECT typeof(CON_IMAG) || length(CON_IMAG) FROM BI_IMAGE WHERE RMT_IMAG = 7")
                .AsString(),
            "blob6");
  // The key is the table's: a change finds its row by company, key and sequence.
  data::DeltaRow cambio = row;
  cambio.kind = UpdateKind::Modify;
  // The old values are those just inserted, so the row is found by its key and the comparison with
  // the stored image succeeds.
  cambio.oldValues = row.newValues;
  cambio.newValues[3] = rtl::Variant(std::string("otra"));
  cambio.changed = {false, false, false, true};
  delta.rows = {cambio};
  r = server_->Apply("DtsPTemporal", delta, 0);
  EXPECT_TRUE(r.stored && r.refused.empty());
  // One row means that the second apply changed the image in place and did not add another.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM BI_IMAGE").AsInteger(), 1);

  // The delta is still the change that was accepted above, so the table name is the only reason
  // left to refuse it.
  for (const char* tabla : {"NO_EXISTE", "srv_providers", "sqlite_master", ""}) {
    delta.table = tabla;
    // A wrong table concerns the whole log, so it is thrown as an error and not reported row by
    // row in the result.
    EXPECT_THROW(server_->Apply("DtsPTemporal", delta, 0), rtl::EDatabaseError) << tabla;
  }
}
