// The grid export: the rows the search left in the contract list, as a tab-separated text file or
// as an XML data packet, with the fields the user may see.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DLorvane.h"
#include "ULorvane.h"
#include "base/globals.h"
#include "data/clientdataset.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "ui/forms.h"

namespace {

enum TipoExportacion { kTexto = 1, kXml = 2 };

// A value's TAB, CR and LF would break the line's columns: each becomes a blank.
std::string TextoDeCampo(const data::TField& pCampo) {
  std::string texto = pCampo.DisplayText();
  for (char& c : texto) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return texto;
}

// The text file is UTF-8; LORVANE_EXPORT_CHARSET=windows-1252 writes the western code page that
// older spreadsheets expect (a character it lacks becomes "?").
bool TextoEnWindows1252() {
  const char* valor = std::getenv("LORVANE_EXPORT_CHARSET");
  if (valor == nullptr) return false;
  const std::string v = rtl::LowerCase(rtl::Trim(valor));
  return v == "windows-1252" || v == "cp1252";
}

std::string Windows1252(const std::string& pStUtf8) {
  // Code points 0x80..0x9F of the code page, in order.
  static const char32_t kAltos[32] = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  std::string out;
  out.reserve(pStUtf8.size());
  for (char32_t c : rtl::Utf8ToUtf32(pStUtf8)) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    char byte = '?';
    for (int i = 0; i < 32; ++i) {
      if (kAltos[i] != 0 && kAltos[i] == c) byte = static_cast<char>(0x80 + i);
    }
    out.push_back(byte);
  }
  return out;
}

void EscribirArchivo(const std::string& pStArchivo, const std::string& pStContenido) {
  FILE* f = std::fopen(pStArchivo.c_str(), "wb");
  if (f == nullptr) throw rtl::Exception("Cannot create file \"" + pStArchivo + "\"");
  bool ok = std::fwrite(pStContenido.data(), 1, pStContenido.size(), f) == pStContenido.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok) throw rtl::Exception("Cannot write file \"" + pStArchivo + "\"");
}

}  // namespace

bool TFrmLorvane::CampoExportable(const data::TField& Field) const {
  if (!Field.Visible()) return false;
  const std::string nombre = rtl::UpperCase(Field.FieldName());
  if (nombre == "CAS_CONT" || nombre == "ADJ_GUID") return false;
  if (!gBoUsuaAudi && (nombre == "ACT_USUA" || nombre == "ACT_HORA" || nombre == "ACT_ESTA"))
    return false;
  return true;
}

void TFrmLorvane::ExportarArchivo(int pInTipo, const std::string& pStArchivo) {
  data::TDataSet& origen = *dtsFrm->DataSet();
  std::vector<data::TField*> campos;
  for (data::TField* f : origen.FieldList()) {
    if (CampoExportable(*f)) campos.push_back(f);
  }

  if (pInTipo == kTexto) {
    std::string contenido;
    for (origen.First(); !origen.Eof(); origen.Next()) {
      for (size_t i = 0; i < campos.size(); ++i) {
        if (i > 0) contenido += '\t';
        contenido += TextoDeCampo(*campos[i]);
      }
      contenido += "\r\n";
    }
    EscribirArchivo(pStArchivo, TextoEnWindows1252() ? Windows1252(contenido) : contenido);
    return;
  }

  // Every exported field is stored data in the packet, calculated and lookup values included.
  auto destino = std::make_unique<data::TClientDataSet>("CdsExportar");
  for (data::TField* f : campos) {
    const bool texto =
        f->DataType() == data::FieldType::String || f->DataType() == data::FieldType::FixedChar;
    data::TField& copia = destino->AddField(f->DataType(), f->FieldName(), texto ? f->Size() : 0);
    copia.SetName(origen.Name() + f->FieldName());
    copia.SetDisplayLabel(f->DisplayLabel());
    copia.SetDisplayWidth(f->DisplayWidth());
  }
  destino->CreateDataSet();
  destino->SetLogChanges(false);
  for (origen.First(); !origen.Eof(); origen.Next()) {
    destino->Append();
    for (data::TField* f : campos) destino->FieldByName(f->FieldName()).SetValue(f->Value());
    destino->Post();
  }
  destino->SaveToFile(pStArchivo);
}

void TFrmLorvane::ExportarCdsPermisos(ui::TComponent* Sender) {
  data::TDataSet& contratos = *dtsFrm->DataSet();
  // A row being edited is saved first, so that the file holds what the list shows; a refused
  // save exports nothing.
  const data::DataSetState estado = contratos.State();
  if (estado == data::DataSetState::Edit || estado == data::DataSetState::Insert) contratos.Post();

  const bool conFilas = contratos.Active() && !contratos.IsEmpty();
  const data::TBookmark fila = conFilas ? contratos.GetBookmark() : data::TBookmark{};
  contratos.DisableControls();
  const data::DataSetNotifyEvent despues = contratos.AfterScroll;
  const data::DataSetNotifyEvent antes = contratos.BeforeScroll;
  const bool conAntes = static_cast<bool>(antes);
  contratos.AfterScroll = nullptr;
  if (conAntes) contratos.BeforeScroll = nullptr;
  ui::Application()->SetScreenCursor(ui::TCursor::SQLWait);

  // Handlers, cursor and controls come back whatever happens; the list goes back to its row,
  // and the scroll adaptation runs once for it.
  auto restaurar = [&] {
    if (conFilas && contratos.BookmarkValid(fila)) contratos.GotoBookmark(fila);
    contratos.AfterScroll = despues;
    if (conAntes) contratos.BeforeScroll = antes;
    ui::Application()->SetScreenCursor(ui::TCursor::Default);
    contratos.EnableControls();
    if (conFilas && despues) despues(contratos);
  };
  try {
    if (Sender == SpBExpTexto) {
      Exportar->SetDefaultExt("txt");
      Exportar->SetFilter("Texto|*.txt");
      if (Exportar->Execute()) ExportarArchivo(kTexto, Exportar->FileName());
    }
    if (Sender == SpBExpXml) {
      Exportar->SetDefaultExt("xml");
      Exportar->SetFilter("Archivos XML|*.xml");
      if (Exportar->Execute()) ExportarArchivo(kXml, Exportar->FileName());
    }
  } catch (...) {
    try {
      restaurar();
    } catch (...) {
      // The export's own error is the one to show.
    }
    throw;
  }
  restaurar();
}
