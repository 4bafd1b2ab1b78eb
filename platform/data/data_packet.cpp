// The XML data packet of client datasets:
//   <DATAPACKET Version="2.0"><METADATA><FIELDS><FIELD attrname=".." fieldtype=".." .../></FIELDS>
//   <PARAMS/></METADATA><ROWDATA><ROW name="value" .../></ROWDATA></DATAPACKET>
// A null value is an attribute left out. Besides the type and width, each field keeps its display
// label and width, so that a file read back shows as it was written.
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <pugixml.hpp>
#include <sstream>

#include "data/clientdataset.h"
#include "data/row_store.h"
#include "rtl/datetime.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"

namespace data {

namespace {

// One pairing of a field type with its name in the packet. A null subType means that no SUBTYPE
// attribute is written.
struct TypeName {
  FieldType type;
  const char* fieldType;
  const char* subType;  // or null
};

// The order of the rows matters: NameOf falls back to the row at index 5, the plain string, so a
// row added before it would change how unknown types are written. The two names that occur twice,
// string and bin.hex, are told apart by TypeOf before it searches here.
constexpr TypeName kTypes[] = {
    {FieldType::SmallInt, "i2", nullptr},          {FieldType::Integer, "i4", nullptr},
    {FieldType::LargeInt, "i8", nullptr},          {FieldType::Float, "r8", nullptr},
    {FieldType::FixedChar, "string", "FixedChar"}, {FieldType::String, "string", nullptr},
    {FieldType::DateTime, "dateTime", nullptr},    {FieldType::Boolean, "boolean", nullptr},
    {FieldType::Memo, "bin.hex", "Text"},          {FieldType::Blob, "bin.hex", "Binary"},
};

const TypeName& NameOf(FieldType type) {
  for (const auto& t : kTypes) {
    if (t.type == type) return t;
  }
  return kTypes[5];  // unknown types travel as texts
}

// The reverse of NameOf, but it takes more names than are ever written here, such as string.uni,
// date or r4. An unknown name throws, and LoadFromString calls this before it closes the dataset,
// so the rows held until then survive.
FieldType TypeOf(const std::string& fieldType, const std::string& subType) {
  if (fieldType == "string" || fieldType == "string.uni") {
    return subType == "FixedChar" ? FieldType::FixedChar : FieldType::String;
  }
  // A bin.hex field with no subtype, or one other than Text, is read as a Blob.
  if (fieldType == "bin.hex") return subType == "Text" ? FieldType::Memo : FieldType::Blob;
  if (fieldType == "date" || fieldType == "time") return FieldType::DateTime;
  for (const auto& t : kTypes) {
    if (fieldType == t.fieldType) return t.type;
  }
  if (fieldType == "i1" || fieldType == "ui1" || fieldType == "ui2") return FieldType::SmallInt;
  if (fieldType == "ui4") return FieldType::Integer;
  if (fieldType == "fixed" || fieldType == "r4") return FieldType::Float;
  throw rtl::EDatabaseError("Unknown field type '" + fieldType + "' in the data packet");
}

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into four characters of six bits each: "Man" is 0x4D616E, which splits into
// 19, 22, 5, 46 and gives "TWFu". The casts to uint8_t keep bytes above 127 from being
// sign-extended over their neighbours.
std::string ToBase64(std::string_view in) {
  std::string out;
  size_t i = 0;
  // Written as i + 2 < size because size() - 2 would wrap around for an input shorter than two
  // bytes.
  while (i + 2 < in.size()) {
    uint32_t n = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8) | uint8_t(in[i + 2]);
    out += kBase64[n >> 18];
    out += kBase64[(n >> 12) & 63];
    out += kBase64[(n >> 6) & 63];
    out += kBase64[n & 63];
    i += 3;
  }
  // One or two bytes may remain. They are shifted up as if zeros followed, and '=' fills the group
  // of four: "M" gives "TQ==" and "Ma" gives "TWE=".
  if (i + 1 == in.size()) {
    uint32_t n = uint8_t(in[i]) << 16;
    out += kBase64[n >> 18];
    out += kBase64[(n >> 12) & 63];
    out += "==";
  } else if (i + 2 == in.size()) {
    uint32_t n = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8);
    out += kBase64[n >> 18];
    out += kBase64[(n >> 12) & 63];
    out += kBase64[(n >> 6) & 63];
    out += '=';
  }
  return out;
}

// Collects six bits per character and puts out a byte whenever eight are there. For "TQ==", 19 and
// 16 make 1232 in twelve bits; shifted right by four that is 77, "M", and the four bits left over
// are dropped. Characters outside the alphabet are skipped, not reported.
std::string FromBase64(std::string_view in) {
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : in) {
    // The test for zero is needed because strchr also finds the terminator of kBase64, which would
    // pass as a 65th digit.
    const char* p = c ? std::strchr(kBase64, c) : nullptr;
    if (!p) continue;  // padding and line breaks
    acc = (acc << 6) | static_cast<uint32_t>(p - kBase64);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return out;
}

// to_chars gives the shortest text that reads back as the same double, with a point whatever the
// locale is. It writes no terminator, so the length comes from r.ptr.
std::string FormatDouble(double d) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, r.ptr);
}

// "yyyymmddThh:nn:ssmmm"
std::string FormatPacketDate(double dt) {
  int y, mo, d, h, mi, s, ms;
  rtl::DecodeDate(dt, y, mo, d);
  rtl::DecodeTime(dt, h, mi, s, ms);
  char buf[32];
  // The milliseconds follow the seconds without a separator: 5 March 2024, 14:07:09.250 becomes
  // "20240305T14:07:09250".
  std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d:%02d:%02d%03d", y, mo, d, h, mi, s, ms);
  return buf;
}

// The widths in the format cut the run of digits apart. "20240305" fills three values and leaves
// the time at midnight; "14:07:09250" fills only the first, stops at the colon and is then tried
// as a time alone.
double ParsePacketDate(const std::string& text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  int n = std::sscanf(text.c_str(), "%4d%2d%2dT%2d:%2d:%2d%3d", &y, &mo, &d, &h, &mi, &s, &ms);
  if (n < 3) {
    // A time alone: "hh:nn:ssmmm".
    if (std::sscanf(text.c_str(), "%2d:%2d:%2d%3d", &h, &mi, &s, &ms) >= 2) {
      return rtl::EncodeTime(h, mi, s, ms);
    }
    throw rtl::EConvertError("'" + text + "' is not a valid date in the data packet");
  }
  double date = rtl::EncodeDate(y, mo, d);
  double time = rtl::EncodeTime(h, mi, s, ms);
  // In a negative date-time the fraction still counts forward in the day, away from zero. Date -2
  // with 06:00 is therefore -2.25; adding would give -1.75, which is a time on day -1.
  return date < 0 ? date - time : date + time;
}

// Decides whether a field name can serve as an attribute name as it stands. "Unit price" and "2nd"
// fail, and SaveToString then makes up a name for them.
bool IsXmlName(const std::string& name) {
  if (name.empty()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    bool ok = std::isalpha(c) || c == '_' || (i > 0 && (std::isdigit(c) || c == '-' || c == '.'));
    if (!ok) return false;
  }
  return true;
}

// A FIELD node as read. The name is the field's real name and attr the attribute that holds its
// values in the ROW nodes; they differ when the real name is no XML name. A width of 0 leaves the
// field's own display width alone.
struct PacketField {
  std::string name;
  std::string attr;
  FieldDef def;
  std::string label;
  int width = 0;
};

}  // namespace

std::string TClientDataSet::SaveToString() {
  if (!Active())
    throw rtl::EDatabaseError(Name() + ": Cannot perform this operation on a closed dataset");
  // A pending edit is posted or cancelled first, since the rows are read from the store and not
  // from the edit buffer.
  CheckBrowseMode();
  pugi::xml_document doc;
  auto decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("standalone") = "yes";
  auto packet = doc.append_child("DATAPACKET");
  packet.append_attribute("Version") = "2.0";
  auto fieldsNode = packet.append_child("METADATA").append_child("FIELDS");
  std::vector<std::pair<TField*, std::string>> columns;
  for (int i = 0; i < FieldCount(); ++i) {
    TField& f = Fields(i);
    // Calculated and lookup fields have no store column to read from, so they are left out.
    if (f.Kind() != FieldKind::Data) continue;
    // A field at index 3 named "Unit price" gets the attribute F3, and its real name goes into
    // fieldname for the way back.
    std::string attr = IsXmlName(f.FieldName()) ? f.FieldName() : "F" + std::to_string(i);
    auto node = fieldsNode.append_child("FIELD");
    if (attr != f.FieldName()) node.append_attribute("fieldname") = f.FieldName().c_str();
    node.append_attribute("attrname") = attr.c_str();
    const TypeName& t = NameOf(f.DataType());
    node.append_attribute("fieldtype") = t.fieldType;
    if (t.subType) node.append_attribute("SUBTYPE") = t.subType;
    if (f.DataType() == FieldType::FixedChar || f.DataType() == FieldType::String) {
      node.append_attribute("WIDTH") = f.Size();
    }
    if (f.Required()) node.append_attribute("required") = "true";
    node.append_attribute("DISPLAYLABEL") = f.DisplayLabel().c_str();
    node.append_attribute("DISPLAYWIDTH") = f.DisplayWidth();
    columns.emplace_back(&f, attr);
  }
  packet.child("METADATA").append_child("PARAMS");
  auto rowData = packet.append_child("ROWDATA");
  const RowStore& store = Store();
  const RowLayout& layout = store.Layout();
  // This walks the store and not the view, so rows hidden by a filter are written too. Only
  // current values go out, neither the originals nor the deleted rows of the change log.
  for (int r = 0; r < store.Count(); ++r) {
    const PackedRow& row = store.At(r).row;
    auto node = rowData.append_child("ROW");
    for (auto& [field, attr] : columns) {
      int c = field->storeColumn_;
      if (layout.IsNull(row, c)) continue;
      std::string text;
      switch (field->DataType()) {
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::LargeInt:
          text = std::to_string(layout.GetInt(row, c));
          break;
        case FieldType::Boolean:
          text = layout.GetInt(row, c) ? "TRUE" : "FALSE";
          break;
        case FieldType::Float:
          text = FormatDouble(layout.GetDouble(row, c));
          break;
        case FieldType::DateTime:
          text = FormatPacketDate(layout.GetDouble(row, c));
          break;
        case FieldType::Memo:
        case FieldType::Blob:
          text = ToBase64(layout.GetText(row, c));
          break;
        default:
          text = layout.Get(row, c).AsString();
          break;
      }
      node.append_attribute(attr.c_str()) = text.c_str();
    }
  }
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
  return out.str();
}

// The packet is built before the file is opened, so an exception while building it leaves an
// existing file as it was.
void TClientDataSet::SaveToFile(const std::string& fileName) {
  std::string xml = SaveToString();
  FILE* f = std::fopen(fileName.c_str(), "wb");
  if (!f) throw rtl::EDatabaseError("Cannot create file \"" + fileName + "\"");
  bool ok = std::fwrite(xml.data(), 1, xml.size(), f) == xml.size();
  // The call to fclose stands first so that the file is closed even after a short write. Its
  // result counts because buffered data may fail to reach the disk only then.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) throw rtl::EDatabaseError("Cannot write file \"" + fileName + "\"");
}

void TClientDataSet::LoadFromFile(const std::string& fileName) {
  FILE* f = std::fopen(fileName.c_str(), "rb");
  if (!f) throw rtl::EDatabaseError("Cannot open file \"" + fileName + "\"");
  std::string xml;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) xml.append(buf, n);
  std::fclose(f);
  LoadFromString(xml);
}

// Checks the XML and the field list while the old data is still there, then closes, packs the rows
// into the store and opens on top of them.
void TClientDataSet::LoadFromString(const std::string& xml) {
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
  if (!parsed)
    throw rtl::EDatabaseError(std::string("Invalid data packet: ") + parsed.description());
  auto packet = doc.child("DATAPACKET");
  if (!packet) throw rtl::EDatabaseError("Invalid data packet: no DATAPACKET");
  std::vector<PacketField> packetFields;
  for (auto node : packet.child("METADATA").child("FIELDS").children("FIELD")) {
    PacketField pf;
    pf.attr = node.attribute("attrname").as_string();
    pf.name = node.attribute("fieldname") ? node.attribute("fieldname").as_string() : pf.attr;
    pf.def.name = pf.name;
    pf.def.type =
        TypeOf(node.attribute("fieldtype").as_string(), node.attribute("SUBTYPE").as_string());
    pf.def.size = node.attribute("WIDTH").as_int();
    // The width of string.uni counts bytes, two per character: a WIDTH of 40 becomes a size of 20.
    if (std::string(node.attribute("fieldtype").as_string()) == "string.uni") pf.def.size /= 2;
    pf.def.required = node.attribute("required").as_bool();
    pf.label = node.attribute("DISPLAYLABEL").as_string();
    pf.width = node.attribute("DISPLAYWIDTH").as_int();
    packetFields.push_back(std::move(pf));
  }
  Close();
  std::vector<FieldDef> defs;
  for (auto& pf : packetFields) defs.push_back(pf.def);
  FieldDefs() = defs;
  // Has to be asked before the fields are made. Labels and widths from the packet go to newly
  // created default fields only; persistent fields keep their own.
  bool created = FieldCount() == 0;
  CreateFieldsFromDefs(defs);
  if (created) {
    for (auto& pf : packetFields) {
      TField& f = FieldByName(pf.name);
      if (!pf.label.empty()) f.SetDisplayLabel(pf.label);
      if (pf.width > 0) f.SetDisplayWidth(pf.width);
    }
  }
  // Binding empties the store and settles the column numbers, so it comes before any Append. It
  // also comes after the labels are set, because store columns are named by display label.
  BindFieldsToStore();
  RowStore& store = Store();
  const RowLayout& layout = store.Layout();
  // Field of each store column, and its attribute in the packet.
  std::vector<const TField*> byColumn(layout.ColumnCount(), nullptr);
  std::vector<std::string> attrOf(layout.ColumnCount());
  for (int i = 0; i < FieldCount(); ++i) {
    TField& f = Fields(i);
    if (f.storeColumn_ < 0) continue;
    byColumn[f.storeColumn_] = &f;
    for (auto& pf : packetFields) {
      if (rtl::SameText(pf.name, f.FieldName())) {
        attrOf[f.storeColumn_] = pf.attr;
        break;
      }
    }
  }
  std::vector<rtl::Variant> values(layout.ColumnCount());
  // A value the fields cannot hold (a bad date, a number out of a field's range) refuses the
  // whole packet.
  try {
    for (auto rowNode : packet.child("ROWDATA").children("ROW")) {
      for (int c = 0; c < layout.ColumnCount(); ++c) {
        // The vector is reused for all rows. Without this reset, an attribute left out would show
        // the previous row's value instead of null.
        values[c] = rtl::Variant::Null();
        if (attrOf[c].empty()) continue;
        auto attr = rowNode.attribute(attrOf[c].c_str());
        if (!attr) continue;
        std::string text = attr.as_string();
        switch (layout.Column(c).type) {
          case FieldType::SmallInt:
          case FieldType::Integer:
          case FieldType::LargeInt:
            values[c] = rtl::Variant(static_cast<int64_t>(attr.as_llong()));
            break;
          case FieldType::Boolean:
            values[c] = rtl::Variant(text == "TRUE" || text == "true" || text == "1");
            break;
          case FieldType::Float:
            values[c] = rtl::Variant(attr.as_double());
            break;
          case FieldType::DateTime:
            values[c] = rtl::Variant::FromDateTime(ParsePacketDate(text));
            break;
          case FieldType::Memo:
          case FieldType::Blob:
            values[c] = rtl::Variant(FromBase64(text));
            break;
          default:
            values[c] = rtl::Variant(text);
            break;
        }
      }
      store.Append(layout.Encode(values));
    }
  } catch (...) {
    // The dataset is already closed here. Rows read so far and default fields go, so a refused
    // packet leaves it closed and empty, not half loaded.
    store.Clear();
    DropDefaultFields();
    throw;
  }
  // The flag is up while Open runs and is taken back if that fails, so a failed load does not
  // leave the dataset marked.
  inMemory_ = true;
  try {
    Open();
  } catch (...) {
    inMemory_ = false;
    throw;
  }
}

}  // namespace data
