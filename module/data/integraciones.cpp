// The outside integrations of a saved contract, each through a library of the suite loaded by
// file name from the plugin folder: the employee as a business partner of the accounting system,
// the HR system's employee record, the document-management service's employee registry and the
// directory service's entry. A library that cannot be loaded leaves its step silent.
#include <string.h>

#include <exception>
#include <list>
#include <string>
#include <vector>

#include "DLorvane.h"
#include "directorio.h"
#include "functionlib.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/library.h"
#include "rtl/strings.h"
#include "servicios.h"
#include "ui/dialogs.h"
#include "zintermorvik.h"
#include "zintordo.h"
#include "ztqservice.h"

namespace {

// These names are passed to LoadLibrary and repeated in the error texts. kFunciones serves just
// for the texts, because that library is reached through LibreriaFunciones and its two entry
// getters.
const char* const kTerceros = "ZInTordo.dll";
const char* const kRrhh = "ZInterMorvik.dll";
const char* const kRegistro = "ZTQService.dll";
const char* const kDirectorio = "Castrel.ActiveDirectory.dll";
const char* const kFunciones = "RUrOvIvodo.dll";

// The wide texts of one library call, kept alive until the call returns.
class TTextos {
 public:
  // Converts a UTF-8 text and returns a pointer that is valid while this object lives, so several
  // conversions can stand in one argument list. A library must not be expected to find the pointer
  // valid after the object is gone.
  const char16_t* operator()(const std::string& pStTexto) {
    textos_.push_back(rtl::Utf8ToUtf16(pStTexto));
    return textos_.back().c_str();
  }
  // explicit_bzero is used because a compiler may drop an ordinary clearing of memory that is
  // about to be freed.
  ~TTextos() {
    // A call may carry a password: nothing of it stays in memory.
    for (auto& t : textos_) explicit_bzero(t.data(), t.size() * sizeof(char16_t));
  }

 private:
  std::list<std::u16string> textos_;  // a list: the texts never move
};

// Finds an entry point by name and gives it the type the caller names, so that type must match the
// library's real signature. A missing entry raises when it is obligatory; otherwise it comes back
// null and the caller has to test it.
template <class TEntrada>
TEntrada Entrada(rtl::LibraryHandle pHndle, const char* pStLibreria, const char* pStEntrada,
                 bool pBoObligatoria) {
  auto entrada = reinterpret_cast<TEntrada>(rtl::GetProcAddress(pHndle, pStEntrada));
  if (entrada == nullptr && pBoObligatoria)
    throw rtl::Exception(std::string("La librería ") + pStLibreria + " no tiene la función " +
                         pStEntrada);
  return entrada;
}

// Cuts the buffer at its first null character: 1024 places that hold "OK" and nulls give a text of
// 2 characters and not 1024.
std::string Texto16(const std::u16string& pStBuffer) {
  return rtl::Utf16ToUtf8(std::u16string_view(pStBuffer.c_str()));
}

// The error a library left for its latest call, raised as the module's; none when the library
// does not tell its errors.
void ErrorDeLibreria(rtl::LibraryHandle pHndle) {
  // Looked up on each call and treated as optional. It has to be asked right after the call being
  // checked, before another call to the same library replaces its error.
  auto ultimo = reinterpret_cast<TUltimoError>(rtl::GetProcAddress(pHndle, "UltimoError"));
  if (ultimo == nullptr) return;
  std::u16string buffer(1024, u'\0');
  // A result of zero or less means there is no error text to raise, and the caller simply goes on.
  if (ultimo(buffer.data(), static_cast<int32_t>(buffer.size())) <= 0) return;
  throw rtl::Exception(Texto16(buffer));
}

std::string Texto(data::TDataSet& pDataSet, const char* pStCampo) {
  return pDataSet.FieldByName(pStCampo).AsString();
}
// The libraries take dates as plain doubles, so a null date is sent as 0.0.
double Fecha(data::TDataSet& pDataSet, const char* pStCampo) {
  const data::TField& campo = pDataSet.FieldByName(pStCampo);
  return campo.IsNull() ? 0.0 : static_cast<double>(campo.AsDateTime());
}

// The values are matched to the query's parameters by position, so their order in each call
// matters.
void Reabrir(data::TClientDataSet& pDataSet, std::vector<rtl::Variant> pValores) {
  DtmGnLibre->ReConsultar(pDataSet, pValores);
}

// A secret held only for the calls that need it.
struct TClave {
  std::u16string valor;
  // Wiping in the destructor covers the early returns and the exceptions as well as the normal
  // end.
  ~TClave() { explicit_bzero(valor.data(), valor.size() * sizeof(char16_t)); }
};

// The function library's result of one entry point, in a buffer of the length it asks for.
template <class TArgumento, class TFuncion>
bool LlamarFunciones(TFuncion pFuncion, TArgumento pEntrada, std::u16string& pStSalida) {
  // The function is called twice: without a buffer to learn the length, then with room for the
  // terminator. For a length of 5 the buffer has 6 places, and the second call must answer 5 again
  // or the result is refused. The final resize drops the terminator, so the text holds just its 5
  // characters.
  const int32_t largo = pFuncion(pEntrada, nullptr, 0);
  if (largo < 0) return false;
  pStSalida.assign(static_cast<size_t>(largo) + 1, u'\0');
  if (pFuncion(pEntrada, pStSalida.data(), largo + 1) != largo) return false;
  pStSalida.resize(static_cast<size_t>(largo));
  return true;
}

}  // namespace

// Returns the VAL_RANG of the row of range 777 whose limits enclose the value. BETWEEN counts both
// ends, so limits of 10 and 20 accept 10 and 20 themselves. No matching row is an error and not a
// zero, because the result becomes part of an identifier.
double TDtmLorvane::BuscarRango(int32_t pInValor) {
  QryTemporal->Close();
  QryTemporal->SetCommandText(
      "SELECT VAL_RANG\n"
      "  FROM NM_DERAN\n"
      " WHERE COD_EMPR = :PSMCOD_EMPR\n"
      "   AND COD_RANG = :PSMCOD_RANG\n"
      "   AND :PSMVALOR BETWEEN VAL_INIC AND VAL_FINA");
  QryTemporal->ParamByName("PSMCOD_EMPR").SetAsSmallInt(CodigoEmpresa());
  QryTemporal->ParamByName("PSMCOD_RANG").SetAsSmallInt(777);
  QryTemporal->ParamByName("PSMVALOR").SetAsInteger(pInValor);
  QryTemporal->Open();
  if (QryTemporal->IsEmpty())
    throw rtl::Exception("No existe el rango asociado a " + std::to_string(pInValor));
  return QryTemporal->FieldByName("VAL_RANG").AsFloat();
}

// Gathers the cost centre's equivalence, the employee and the company identifier, and passes them
// to CrearTerceros in one call. Missing data and a refusal by the library both reach the caller as
// an exception with the same prefix.
void TDtmLorvane::CrearTerceroContable(const TServicioWeb& pServicio) {
  rtl::LibraryHandle hndle = rtl::LoadLibrary(kTerceros);
  if (hndle == nullptr) return;
  data::TDataSet& c = *QryNmContr;
  const int empresa = CodigoEmpresa();
  try {
    // The equivalence supplies COD_CREL for the call below, so a cost centre without one stops the
    // step before the library is used.
    Reabrir(*QryNmNcrco, {rtl::Variant(empresa), c.FieldByName("cod_ccos").Value()});
    if (QryNmNcrco->IsEmpty())
      throw rtl::Exception("No se encuentra homologación para el Centro de Costos: " +
                           Texto(c, "cod_ccos"));
    const double codEmpl = c.FieldByName("cod_empl").AsFloat();
    // The employee is read again unless the open row is already this contract's. Emptiness is
    // tested before the code is compared, so that an empty result is not taken for a matching row.
    if (!QryBiEmple->Active() || QryBiEmple->IsEmpty() ||
        QryBiEmple->FieldByName("COD_EMPL").AsFloat() != codEmpl) {
      Reabrir(*QryBiEmple, {rtl::Variant(empresa), rtl::Variant(codEmpl)});
    }
    std::string identificador;
    // This company identifies itself by the range value of the contract's payroll class, adjusted
    // to length 3; the others send RIF_EMPR. The blank test comes first because a blank class has
    // no number to look up.
    if (empresa == 466) {
      const data::TField& clase = c.FieldByName("cod_tnom");
      if (clase.IsNull() || rtl::Trim(clase.AsString()).empty())
        throw rtl::Exception("La clase de nómina no puede estar vacía");
      identificador = DtmGnLibre->CorregirLongitud(
          3, rtl::FloatToStr(BuscarRango(clase.AsInteger())), "I", "0", "D");
    } else {
      identificador = Texto(*QryGnEmpre, "RIF_EMPR");
    }
    auto crear = Entrada<TCrearTerceros>(hndle, kTerceros, "CrearTerceros", true);
    TTextos w;
    std::u16string mensaje(1024, u'\0');
    const int16_t resultado =
        crear(w(pServicio.urlu), w(pServicio.serv), w(pServicio.peur), w(identificador), codEmpl,
              w(Texto(c, "DtfApeEmpl")), w(Texto(c, "DtfNomEmpl")),
              w(Texto(*QryNmNcrco, "COD_CREL")), w(Texto(c, "cod_carg")),
              w(Texto(*QryBiEmple, "SEX_EMPL")), w(Texto(*QryBiEmple, "EST_CIVI")),
              mensaje.data(), static_cast<int32_t>(mensaje.size()));
    // Result 1 is the refusal, and its reason is in mensaje, which the library filled during the
    // call.
    if (resultado == 1) throw rtl::Exception(Texto16(mensaje));
  } catch (const std::exception& e) {
    throw rtl::Exception(std::string("Problemas Creando Terceros TOV: ") + e.what());
  }
}

// Reads the employee, the additional data and the two municipalities, then sends them in a single
// InsertEmpl call. A failure is raised to the caller, whereas the registry step shows the errors
// of its call in a dialog.
void TDtmLorvane::EnviarSistemaRrhh(const TServicioWeb& pServicio) {
  rtl::LibraryHandle hndle = rtl::LoadLibrary(kRrhh);
  if (hndle == nullptr) return;
  data::TDataSet& c = *QryNmContr;
  const int empresa = CodigoEmpresa();
  Reabrir(*QryBiEmple, {rtl::Variant(empresa), rtl::Variant(gExCodEmpl)});
  Reabrir(*QryBi_datad, {rtl::Variant(empresa), rtl::Variant(gExCodEmpl)});
  data::TDataSet& e = *QryBiEmple;
  // Residence and birthplace use separate datasets because both names are needed in the same call.
  // Their keys come from the employee row, so QryBiEmple must be reopened before them.
  Reabrir(*QryGnDivipR, {e.FieldByName("PAI_RESI").Value(), e.FieldByName("DTO_RESI").Value(),
                         e.FieldByName("MPI_RESI").Value()});
  Reabrir(*QryGnDivipN, {e.FieldByName("PAI_NACI").Value(), e.FieldByName("DTO_NACI").Value(),
                         e.FieldByName("MPI_NACI").Value()});
  const double actHora = Fecha(c, "act_hora");
  // A contract with no expiry date sends the time of its last update as the end date.
  const double fin = c.FieldByName("fec_venc").IsNull() ? actHora : Fecha(c, "fec_venc");
  // With no employee row there is nothing to send, and the step ends without an error.
  if (e.IsEmpty()) return;
  try {
    auto insertar = Entrada<TInsertEmpl>(hndle, kRrhh, "InsertEmpl", true);
    data::TDataSet& d = *QryBi_datad;
    TTextos w;
    // The arguments are matched by position and nearly all are texts, so two of them swapped would
    // still compile and send wrong data. The single object w keeps all the texts alive until the
    // call returns.
    insertar(w(pServicio.urlu), w(pServicio.serv), w(pServicio.peur), w("C"),
             w(Texto(e, "APE_EMPL")), w(Texto(e, "NOM_EMPL")), w(Texto(e, "SEX_EMPL")),
             w(Texto(e, "DIR_RESI")), w(Texto(*QryGnDivipR, "NOM_MPIO")),
             w(Texto(e, "BOX_MAIL")), w(Texto(e, "TEL_RESI")), w(Texto(e, "TEL_MOVI")),
             w(Texto(e, "TEL_TRAB")), w(Texto(e, "TEL_FAXI")), w(Texto(e, "TEL_TRAB")),
             w(Texto(*QryGnDivipN, "nom_mpio")), w(Texto(c, "ind_acti")),
             w(rtl::FloatToStr(c.FieldByName("cod_frep").AsFloat())), w(Texto(e, "EST_CIVI")),
             w(Texto(e, "EEE_MAIL")), w(Texto(c, "cod_carg")), w(Texto(d, "GRU_SANG")),
             w(Texto(d, "FAC_SANG")), w(pServicio.moto), w(pServicio.sevi), w(pServicio.nobd),
             w(pServicio.user), w(pServicio.pass), w(rtl::FloatToStr(gExCodEmpl)),
             Fecha(e, "FEC_NACI"), Fecha(c, "fec_ingr"), fin, actHora);
    // The result of InsertEmpl is not read; a failure is known through the library's error text.
    ErrorDeLibreria(hndle);
  } catch (const std::exception& ex) {
    throw rtl::Exception(ex.what());
  }
}

// Registers the employee when gBoInsercion is set and updates the existing record otherwise, then
// tells the user the outcome. Errors inside the try end in a dialog, so they do not interrupt the
// caller; a failure while reopening the queries above it does go up.
void TDtmLorvane::ActualizarRegistroEmpleados(const TServicioWeb& pServicio) {
  rtl::LibraryHandle hndle = rtl::LoadLibrary(kRegistro);
  if (hndle == nullptr) return;
  data::TDataSet& c = *QryNmContr;
  const int empresa = CodigoEmpresa();
  Reabrir(*QryBiEmple, {rtl::Variant(empresa), rtl::Variant(gExCodEmpl)});
  Reabrir(*QryNmSapco, {rtl::Variant(empresa), c.FieldByName("cod_ccos").Value()});
  Reabrir(*QryWNmCentp, {rtl::Variant(empresa), c.FieldByName("cod_cenp").Value()});
  data::TDataSet& e = *QryBiEmple;
  // An active contract, "A", is sent as state 1 and any other as 2.
  const int32_t estado = Texto(c, "ind_acti") == "A" ? 1 : 2;
  const std::string nombre = Texto(e, "APE_EMPL") + " " + Texto(e, "NOM_EMPL");
  const std::string codigo = rtl::FloatToStr(gExCodEmpl);
  // The birth date travels as the text the field displays, so changing the field's display format
  // also changes what the library receives.
  const std::string nacimiento = e.FieldByName("FEC_NACI").DisplayText();
  try {
    const std::string csap = rtl::Trim(Texto(*QryNmSapco, "COD_CSAP"));
    // A blank or non-numeric COD_CSAP raises here, inside the try, so the user sees the error and
    // the library is not called.
    const int32_t codCsap = rtl::StrToInt(csap);
    const int32_t codLoca = QryWNmCentp->FieldByName("COD_LOCA").AsInteger();
    TTextos w;
    std::u16string salida(1024, u'\0');
    const auto capacidad = static_cast<int32_t>(salida.size());
    int32_t largo;
    if (gBoInsercion) {
      auto insertar = Entrada<TInsertarEmpleado>(hndle, kRegistro, "InsertarEmpleado", true);
      largo = insertar(w(pServicio.urlu), w(pServicio.serv), w(pServicio.peur), w(codigo),
                       w(nombre), codCsap, estado, codLoca, w(nacimiento),
                       w(Texto(e, "COD_INTE")), salida.data(), capacidad);
    } else {
      auto actualizar =
          Entrada<TActualizarEmpleado>(hndle, kRegistro, "ActualizarEmpleado", true);
      // The update takes the employee code twice where the insertion takes it once; the remaining
      // arguments follow the same order.
      largo = actualizar(w(pServicio.urlu), w(pServicio.serv), w(pServicio.peur), w(codigo),
                         w(codigo), w(nombre), codCsap, estado, codLoca, w(nacimiento),
                         w(Texto(e, "COD_INTE")), salida.data(), capacidad);
    }
    // A negative length is the sign of failure, and the library's own text then goes to the dialog
    // below.
    if (largo < 0) ErrorDeLibreria(hndle);
    const std::string respuesta = Texto16(salida);
    const std::string r = rtl::Trim(respuesta);
    // Answers 1 to 5 become readable texts and any other is shown as received. Codes 4 and 5
    // depend on the operation: on insertion 4 is success and 5 means the record exists, while on
    // update 5 is success and 4 means the document exists. An empty answer shows nothing.
    std::string mensaje = respuesta;
    if (r == "1")
      mensaje = "1 - No existe IdEstado = " + std::to_string(estado);
    else if (r == "2")
      mensaje = "2 - No existe IdDependencia = " + std::to_string(codCsap);
    else if (r == "3")
      mensaje = "3 - No existe IdOficina = " + std::to_string(codLoca);
    else if (r == "4")
      mensaje = gBoInsercion ? "4 - Registro creado con éxito."
                             : "4 - Ya existe el documento que se desea actualizar.";
    else if (r == "5")
      mensaje = gBoInsercion ? "5 - Ya existe el registro." : "5 - Registro actualizado con éxito.";
    if (!mensaje.empty())
      ui::MessageBoxDlg("Tessiva: " + mensaje, "Tessiva E.D.", ui::kMbOk | ui::kMbIconInformation);
  } catch (const std::exception& ex) {
    ui::MessageDlg(ex.what(), ui::TMsgDlgType::mtError, {ui::mbOK});
  }
}

// Reads the access settings, recovers the password and then sends the employee's position,
// extension and cost centre to the directory. Problems with the settings or the password are
// raised to the caller; those of the directory library are shown in a dialog. As the password
// comes before the mailbox, bad settings are reported even for an employee without one.
void TDtmLorvane::ActualizarDirectorioActivo() {
  QryGnPsegu->Close();
  QryGnPsegu->Open();
  const std::string dominio = Texto(*QryGnPsegu, "NOM_DOMI");
  const std::string usuario = rtl::Trim(Texto(*QryGnPsegu, "USE_APLI"));
  const std::string guardada = rtl::Trim(Texto(*QryGnPsegu, "PAS_APLI"));
  if (rtl::Trim(dominio).empty() || usuario.empty() || guardada.empty())
    throw rtl::Exception("No está parametrizado el acceso al Directorio Activo en ZAdSeg12.");

  // The stored password: unpacked, its format mark dropped, then opened by the function library.
  auto desempaquetar = reinterpret_cast<TFstGnDesempaquetar>(EntradaDesempaquetar());
  auto desencriptar = reinterpret_cast<TFStGnDesencriptaClave>(EntradaDesencriptaClave());
  // The library is tested before its entries, so that when it is not loaded the message says so
  // instead of naming a missing function.
  if (LibreriaFunciones() == nullptr)
    throw rtl::Exception(std::string("La librería ") + kFunciones + " no está cargada");
  if (desempaquetar == nullptr || desencriptar == nullptr)
    throw rtl::Exception(std::string("La librería ") + kFunciones + " no tiene la función " +
                         (desempaquetar == nullptr ? "FstGn_Desempaquetar"
                                                   : "FStGn_DesencriptaClave"));
  // Both stages of the password live in TClave, so each of the throws and returns below wipes
  // them.
  TClave desempaquetada, clave;
  if (!LlamarFunciones(desempaquetar, guardada.c_str(), desempaquetada.valor) ||
      desempaquetada.valor.empty())
    throw rtl::Exception(
        "La clave del Directorio Activo no se pudo desempaquetar (FstGn_Desempaquetar)");
  // The first character is the mark: an unpacked "Xabc" goes on to the next step as "abc".
  desempaquetada.valor.erase(0, 1);
  if (!LlamarFunciones(desencriptar, desempaquetada.valor.c_str(), clave.valor))
    throw rtl::Exception(
        "La clave del Directorio Activo no se pudo descifrar (FStGn_DesencriptaClave)");

  const int empresa = CodigoEmpresa();
  Reabrir(*QryBiEmple, {rtl::Variant(empresa), rtl::Variant(gExCodEmpl)});
  const std::string buzon = Texto(*QryBiEmple, "BOX_MAIL");
  // The mailbox is what identifies the employee in the call to ModificarActiveDirectory, so
  // without one the step ends quietly.
  if (rtl::Trim(buzon).empty()) return;
  data::TDataSet& c = *QryNmContr;
  Reabrir(*QryBiCargo, {rtl::Variant(empresa), c.FieldByName("cod_carg").Value()});

  try {
    rtl::LibraryHandle hndle = rtl::LoadLibrary(kDirectorio);
    if (hndle == nullptr) return;
    TTextos w;
    // This entry is optional, and a library without it goes straight on to the change. When it
    // exists it must be called first, because it receives the domain, user and password, which
    // ModificarActiveDirectory does not take.
    if (auto crear = Entrada<TCrearEntradaDirectorio>(hndle, kDirectorio,
                                                      "CrearEntradaDirectorio", false)) {
      // The password is passed from its own holder and not through w, which would make another
      // copy of it.
      crear(w(dominio), w(usuario), clave.valor.c_str());
      ErrorDeLibreria(hndle);
    }
    auto modificar =
        Entrada<TModificarActiveDirectory>(hndle, kDirectorio, "ModificarActiveDirectory", false);
    // A library without this entry has nothing to change, and the step ends without a message.
    if (modificar == nullptr) return;
    const std::string cargo = Texto(*QryBiCargo, "NOM_CARG");
    const std::string costo = Texto(c, "DtfNmbCosto");
    std::u16string mensaje(1024, u'\0');
    // The mailbox, the position and the cost centre each go twice because the entry takes them in
    // two places; keep the order when changing a value.
    modificar(w(buzon), w(buzon), w(cargo), w("Ext. " + Texto(*QryBiEmple, "TEL_TRAB")),
              w(costo), w(cargo), w(costo), mensaje.data(),
              static_cast<int32_t>(mensaje.size()));
    // An error raised here skips the answer below and ends in the error dialog, so the user does
    // not see both.
    ErrorDeLibreria(hndle);
    const std::string respuesta = rtl::Trim(Texto16(mensaje));
    if (!respuesta.empty()) {
      ui::MessageDlg("Active Directory: " + rtl::QuotedStr(dominio) + "\r\n\r\n" + respuesta,
                     ui::TMsgDlgType::mtInformation, {ui::mbOK});
    }
  } catch (const std::exception& ex) {
    // The error stops at this dialog, so a directory that does not respond does not make the
    // caller fail.
    ui::MessageDlg(std::string("Error al actualizar Directorio Activo: \r\n") + ex.what(),
                   ui::TMsgDlgType::mtError, {ui::mbOK});
  }
}
