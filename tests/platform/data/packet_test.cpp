// The XML data packet: written with the field definitions and read back whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data/clientdataset.h"
#include "rtl/datetime.h"
#include "rtl/exceptions.h"

namespace data {
namespace {

TEST(DataPacket, WrittenAndReadBackKeepsDefinitionsAndValues) {
  TClientDataSet out("QryNmContr");
  struct Col {
    FieldType type;
    const char* name;
    int size;
    const char* label;
    int width;
  };
  // This table drives both halves of the test: the fields are created from it and the loaded ones
  // are compared with it. A column added here also needs the count of 9 below changed.
  const Col cols[] = {{FieldType::SmallInt, "COD_EMPR", 0, "Código Empresa", 6},
                      {FieldType::Integer, "RMT_PLAN", 0, "Id Planta", 9},
                      {FieldType::Float, "SUE_BASI", 0, "Salario Básico", 14},
                      {FieldType::FixedChar, "NRO_CONT", 12, "Nro. Contrato", 12},
                      {FieldType::String, "OBS_ERVA", 30, "Detalle", 30},
                      {FieldType::DateTime, "FEC_INGR", 0, "Fecha Ingreso", 10},
                      {FieldType::Boolean, "IND_X", 0, "X", 3},
                      {FieldType::Memo, "NOTAS", 0, "Notas", 20},
                      {FieldType::Blob, "CON_IMAG", 0, "Imagen", 8}};
  for (auto& c : cols) {
    TField& f = out.AddField(c.type, c.name, c.size);
    f.SetDisplayLabel(c.label);
    f.SetDisplayWidth(c.width);
  }
  out.FieldByName("NRO_CONT").SetRequired(true);
  out.CreateDataSet();
  // Turned off before the first Append(), so that neither row is logged as a change.
  out.SetLogChanges(false);
  out.Append();
  out.FieldByName("COD_EMPR").SetAsInteger(-3);
  out.FieldByName("RMT_PLAN").SetAsInteger(2000000000);
  out.FieldByName("SUE_BASI").SetAsFloat(1234.567);
  out.FieldByName("NRO_CONT").SetAsString("A-1");
  // Quotes, angle brackets and the ampersand have meaning in XML, so this text survives only if it
  // is escaped on writing and restored on reading.
  out.FieldByName("OBS_ERVA").SetAsString("Señor Núñez \"<&>\" 'x'");
  out.FieldByName("FEC_INGR")
      .SetAsDateTime(rtl::EncodeDate(2023, 12, 31) + rtl::EncodeTime(13, 45, 10, 250));
  out.FieldByName("IND_X").SetAsBoolean(true);
  // An XML parser turns a raw line break inside an attribute into a blank, so the CR and LF come
  // back only if they are written in an escaped form.
  out.FieldByName("NOTAS").SetAsString("línea 1\r\nlínea 2");
  // The length is given because the bytes contain a zero, at which a plain C string would end
  // after four. The last byte, 0xff, is not valid UTF-8, so the blob cannot be written as plain
  // text.
  out.FieldByName("CON_IMAG").SetAsString(std::string("\x89PNG\0\x01\xff", 7));
  out.Post();
  out.Append();  // a row of nulls but its key
  out.FieldByName("NRO_CONT").SetAsString("B");
  out.Post();

  std::string file = ::testing::TempDir() + "/packet_test.xml";
  // The file serves the round trip, and the string form below serves the checks on the markup.
  out.SaveToFile(file);
  std::string xml = out.SaveToString();
  EXPECT_NE(xml.find("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"), std::string::npos);
  EXPECT_NE(xml.find("<ROWDATA><ROW "), std::string::npos);

  // No fields are defined here, so every definition compared below must come from the packet.
  TClientDataSet in("Cds");
  in.LoadFromFile(file);
  ASSERT_EQ(in.FieldCount(), 9);
  for (int i = 0; i < 9; ++i) {
    TField& f = in.Fields(i);
    EXPECT_EQ(f.FieldName(), cols[i].name);
    EXPECT_EQ(f.DataType(), cols[i].type) << cols[i].name;
    EXPECT_EQ(f.Size(), cols[i].size) << cols[i].name;
    EXPECT_EQ(f.DisplayLabel(), cols[i].label) << cols[i].name;
    EXPECT_EQ(f.DisplayWidth(), cols[i].width) << cols[i].name;
  }
  EXPECT_TRUE(in.FieldByName("NRO_CONT").Required());
  ASSERT_EQ(in.RecordCount(), 2);
  in.First();
  for (int i = 0; i < 9; ++i) {
    // The cursor of the written data set is still on its last row, "B", so Lookup fetches the
    // value from row "A-1" by key. The key is given without the blanks that pad the stored text to
    // 12.
    EXPECT_EQ(in.Fields(i).Value(),
              out.FieldByName(cols[i].name).DataSet().Lookup("NRO_CONT", "A-1", cols[i].name))
        << cols[i].name;
  }
  EXPECT_EQ(in.FieldByName("OBS_ERVA").AsString(), "Señor Núñez \"<&>\" 'x'");
  EXPECT_EQ(in.FieldByName("NRO_CONT").AsString(), "A-1         ");
  EXPECT_EQ(in.FieldByName("FEC_INGR").AsDateTime(),
            rtl::EncodeDate(2023, 12, 31) + rtl::EncodeTime(13, 45, 10, 250));
  EXPECT_EQ(in.FieldByName("CON_IMAG").AsString(), std::string("\x89PNG\0\x01\xff", 7));
  in.Next();
  // Nulls must come back as nulls, not as zero, an empty text or day 0.
  EXPECT_TRUE(in.FieldByName("SUE_BASI").IsNull());
  EXPECT_TRUE(in.FieldByName("OBS_ERVA").IsNull());
  EXPECT_TRUE(in.FieldByName("FEC_INGR").IsNull());
  std::remove(file.c_str());
}

TEST(DataPacket, EmptyDatasetAndBadFiles) {
  TClientDataSet out("Cds");
  // The fields are defined through FieldDefs here, where the test above uses AddField.
  // CreateDataSet() builds the one field from it.
  out.FieldDefs().push_back({"COD_EMPL", FieldType::Float});
  out.CreateDataSet();
  TClientDataSet in("Cds2");
  in.LoadFromString(out.SaveToString());
  EXPECT_EQ(in.FieldCount(), 1);
  EXPECT_TRUE(in.IsEmpty());
  // Three ways to fail: well-formed XML with another root, a tag cut short, and a file that cannot
  // be opened. All are reported as EDatabaseError, and so is a path that cannot be written.
  EXPECT_THROW(in.LoadFromString("<NOT/>"), rtl::EDatabaseError);
  EXPECT_THROW(in.LoadFromString("<DATAPACKET"), rtl::EDatabaseError);
  EXPECT_THROW(in.LoadFromFile("/nonexistent/dir/x.xml"), rtl::EDatabaseError);
  EXPECT_THROW(out.SaveToFile("/nonexistent/dir/x.xml"), rtl::EDatabaseError);

  TClientDataSet small("Cds3");
  small.FieldDefs().push_back({"NUM", FieldType::SmallInt});
  small.CreateDataSet();
  small.Append();
  small.FieldByName("NUM").SetAsInteger(5);
  small.Post();
  std::string packet = small.SaveToString();
  // Finds the value as it was written, so that the packet can be altered in place. The assertion
  // guards the replace, whose length of 7 is that of NUM="5" with its quotes.
  const size_t at = packet.find("NUM=\"5\"");
  ASSERT_NE(at, std::string::npos) << packet;
  packet.replace(at, 7, "NUM=\"40000\"");
  EXPECT_THROW(in.LoadFromString(packet), rtl::ERangeError);  // not read as -25536
  EXPECT_FALSE(in.Active());
  EXPECT_EQ(in.FieldCount(), 0);  // the refused packet's fields do not stay for the next one
  // The same object takes a good packet after the refusal, and its field is the only one it then
  // needs to have.
  in.LoadFromString(out.SaveToString());
  EXPECT_NE(in.FindField("COD_EMPL"), nullptr);
}

}  // namespace
}  // namespace data
