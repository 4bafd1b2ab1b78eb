// Notification mails of a saved contract: which mails a change asks for, the template of each
// mail type, its recipients, the body with its markers filled in and the server's send.
#include <string>

#include "DLorvane.h"
#include "base/data/sclientdataset.h"
#include "pantalla.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/stringlist.h"
#include "rtl/strings.h"
#include "ui/dialogs.h"

namespace {

// Decides after a contract is saved which mails its changes call for, then builds them and hands
// them to the application server. EnviarNotificaciones compares the contract dataset with the
// snapshot in RegistroContrato, and for a mail that is due AbrirPlantillaCorreo opens the template
// and its address list. EnviarCorreo reads those open datasets, so the template has to be opened
// first and must not be replaced before the send. MensajeCorreo fills the body's markers from the
// contract row and from lookups it reopens as it goes.
const char* const kTitulo = "Definición de Contratos";

// Closes a dataset, sets its parameters in the given order and opens it again.
void Reabrir(data::TClientDataSet& pDataSet,
             std::initializer_list<std::pair<const char*, rtl::Variant>> pParametros) {
  // The parameters take effect when the query runs again, so an open dataset has to be closed
  // first or it would keep the previous rows.
  pDataSet.Close();
  for (const auto& [nombre, valor] : pParametros) pDataSet.ParamByName(nombre).SetValue(valor);
  pDataSet.Open();
}

std::string Texto(data::TDataSet& pDataSet, const char* pStCampo) {
  return pDataSet.FieldByName(pStCampo).AsString();
}

// A date as day, month and four-digit year with the user's date separator; the empty date is
// the first day of the date system.
std::string FechaCorreo(data::TField& pCampo) {
  const rtl::TDateTime fecha = pCampo.IsNull() ? rtl::TDateTime(0) : pCampo.AsDateTime();
  return rtl::FormatDateTime("dd/mm/yyyy", fecha);
}

// Null counts as 0, the same reading TContrato::Llenar gives the snapshot, so an empty field and a
// stored empty value do not look like a change.
double Numero(data::TField& pCampo) { return pCampo.IsNull() ? 0.0 : pCampo.AsFloat(); }

// Replaces every occurrence of the marker, letter case aside.
void Reemplazar(std::string& pStTexto, const std::string& pStMarca, const std::string& pStValor) {
  pStTexto = rtl::StringReplace(pStTexto, pStMarca, pStValor, rtl::rfReplaceAll | rtl::rfIgnoreCase);
}

}  // namespace

// Returns whether the company has a template of this type for the current program. Both datasets
// stay open, because EnviarCorreo takes the subject, body, recipient flags and address list from
// them.
bool TDtmLorvane::AbrirPlantillaCorreo(const std::string& pStTipo) {
  const rtl::Variant empresa(CodigoEmpresa());
  Reabrir(*QryGnInfno, {{"P_COD_EMPR", empresa},
                        {"P_COD_PROG", rtl::Variant(ProgramaPantalla())},
                        {"P_TIP_MAIL", rtl::Variant(pStTipo)}});
  // The address list is looked up with the program name in upper case, the template with the name
  // as it stands.
  Reabrir(*QryGnCorno, {{"P_COD_EMPR", empresa},
                        {"P_COD_PROG", rtl::Variant(rtl::UpperCase(ProgramaPantalla()))},
                        {"P_TIP_MAIL", rtl::Variant(pStTipo)}});
  QryGnInfno->First();
  return !QryGnInfno->IsEmpty();
}

// Finds changes by setting the dataset's current values against the snapshot, so RegistroContrato
// must still hold the values from before the save when this runs. One save can send several mails:
// a new cost centre can cause both the movement mail and the CC mail. An exception from a send
// leaves the method, and the mails after it are not tried.
void TDtmLorvane::EnviarNotificaciones() {
  data::TDataSet& c = *QryNmContr;
  // The post-save processing runs this for a new or a modified contract only.
  const bool nuevo = gBoInsercion;
  const bool modificado = !gBoInsercion;
  const TContrato& r = RegistroContrato;
  const std::string codMdej = c.FieldByName("cod_mdej").AsString();

  // 1. The movement mail.
  if (codMdej.empty()) {
    QryGnInfno->Close();
    QryGnInfno->ParamByName("P_COD_EMPR").SetValue(rtl::Variant(CodigoEmpresa()));
    QryGnInfno->ParamByName("P_COD_PROG").SetValue(rtl::Variant(ProgramaPantalla()));
    QryGnInfno->ParamByName("P_TIP_MAIL").SetValue(rtl::Variant(std::string("IG")));
    QryGnInfno->Open();
    // Without a movement code there is no movement mail, and the user is warned just when an IG
    // template exists. The salary and change mails further down still get their turn.
    if (!QryGnInfno->IsEmpty())
      ui::MessageBoxDlg("No ha seleccionado último Movimiento, No se enviará Correo", kTitulo,
                        ui::kMbOk | ui::kMbIconWarning);
  } else {
    Reabrir(*QryNmMdeja, {{"PSM_COD_EMPR", rtl::Variant(CodigoEmpresa())},
                          {"PST_COD_MDEJ", rtl::Variant(codMdej)}});
    // A movement code without a row gives an empty type, which passes neither branch below.
    const std::string tipo = QryNmMdeja->IsEmpty() ? std::string() : Texto(*QryNmMdeja, "TIP_MDEJ");
    if (tipo == "I" && nuevo) {
      if (AbrirPlantillaCorreo("IG")) EnviarCorreo("");
    } else if (!tipo.empty() && tipo != "I" && modificado &&
               (codMdej != r.cod_mdej || c.FieldByName("cod_carg").AsString() != r.cod_carg ||
                Numero(c.FieldByName("cod_ccos")) != r.cod_ccos ||
                Numero(c.FieldByName("cod_cenp")) != r.cod_cenp ||
                c.FieldByName("ARB_CSUC").AsString() != r.arb_csuc ||
                Numero(c.FieldByName("ARB_SUCU")) != r.arb_sucu)) {
      std::string tipoCorreo;
      // The first letter of the movement type picks the template: A gives AS, R gives RT and T
      // gives TR.
      if (tipo[0] == 'A') tipoCorreo = "AS";
      else if (tipo[0] == 'R') tipoCorreo = "RT";
      else if (tipo[0] == 'T') tipoCorreo = "TR";
      std::string destinatarios;
      // QryNmPadef is read as it was left, not opened here; if it is closed or empty, the
      // retirement mail goes out without the clearance step.
      if (tipo[0] == 'R' && QryNmPadef->Active() && !QryNmPadef->IsEmpty() &&
          Texto(*QryNmPadef, "GEN_PASA") == "S") {
        // The clearance's authorisers receive the retirement mail; the clearance opens first.
        Reabrir(*QryGnEfluj, {{"P_TIP_FLUJ", rtl::Variant(std::string("Y"))}});
        const bool hayFlujo = !QryGnEfluj->IsEmpty();
        if (hayFlujo) {
          QryGnEfluj->First();
          const rtl::Variant flujo = QryGnEfluj->FieldByName("COD_FLUJ").Value();
          const rtl::Variant empresaContrato = c.FieldByName("cod_empr").Value();
          // The flow, its state and its authorisers are looked up under the contract row's own
          // company, while the templates use CodigoEmpresa.
          Reabrir(*QryGnFlujo, {{"P_COD_EMPR", empresaContrato},
                                {"P_COD_FLUJ", flujo},
                                {"P_COD_ESTA", rtl::Variant(1)}});
          if (!QryGnFlujo->IsEmpty() && Texto(*QryGnFlujo, "AUT_NIVE") == "S") {
            Reabrir(*QryGnAutni, {{"P_COD_EMPR", empresaContrato},
                                  {"P_COD_EMPL", c.FieldByName("cod_empl").Value()},
                                  {"P_NRO_CONT", c.FieldByName("nro_cont").Value()},
                                  {"P_COD_FLUJ", flujo},
                                  {"P_COD_ESTA", rtl::Variant(1)}});
            // One address per line, the form in which EnviarCorreo loads a given list into its
            // string list.
            for (QryGnAutni->First(); !QryGnAutni->Eof(); QryGnAutni->Next())
              destinatarios += (destinatarios.empty() ? "" : "\r\n") + Texto(*QryGnAutni, "BOX_MAIL");
          }
        }
        // Runs with or without a flow, and before the template is looked up, so the clearance does
        // not depend on a retirement mail being defined.
        GenerarPazYSalvo(hayFlujo);
      }
      // If no authoriser was collected the list is empty, and EnviarCorreo then takes the
      // recipients from the template's flags.
      if (AbrirPlantillaCorreo(tipoCorreo)) EnviarCorreo(destinatarios);
    }
  }

  if (!modificado) return;
  // 2. The salary mail, without asking.
  if (Numero(c.FieldByName("sue_basi")) != r.sue_basi && AbrirPlantillaCorreo("CS")) EnviarCorreo("");
  // 3. Cost centre, position and boss, each after its question.
  struct Cambio {
    bool cambio;
    const char* tipo;
    const char* pregunta;
  };
  const Cambio cambios[] = {
      {Numero(c.FieldByName("cod_ccos")) != r.cod_ccos, "CC",
       "¿Desea notificar el cambio de Centro de Costos a RRHH?"},
      {c.FieldByName("cod_carg").AsString() != r.cod_carg, "CG",
       "¿Desea notificar el cambio de Cargo a RRHH?"},
      {Numero(c.FieldByName("cod_frep")) != r.cod_ferp, "CJ",
       "¿Desea notificar el cambio de Jefe a RRHH?"},
  };
  for (const Cambio& cambio : cambios) {
    // The user is asked about a change only if a template for it exists. Opening it replaces the
    // previous template's rows, so the send has to happen within the same pass.
    if (!cambio.cambio || !AbrirPlantillaCorreo(cambio.tipo)) continue;
    if (ui::MessageBoxDlg(cambio.pregunta, kTitulo, ui::kMbYesNo | ui::kMbIconQuestion) == ui::kIdYes)
      EnviarCorreo("");
  }
}

// Sends one mail from the template that is currently open. A given list replaces the template's
// recipients entirely; an empty one means that the flags COR_EMPL, COR_JEIN and COR_JEES choose
// among the employee, the boss in cod_frep and the fixed addresses of QryGnCorno.
void TDtmLorvane::EnviarCorreo(const std::string& pStDestinatarios) {
  data::TDataSet& c = *QryNmContr;
  rtl::TStringList lista;
  if (pStDestinatarios.empty()) {
    const rtl::Variant empresa(CodigoEmpresa());
    if (Texto(*QryGnInfno, "COR_EMPL") == "S") {
      Reabrir(*QryCorreo, {{"P_COD_EMPR", empresa}, {"P_COD_EMPL", c.FieldByName("cod_empl").Value()}});
      lista.Add(Texto(*QryCorreo, "BOX_MAIL"));
    }
    if (Texto(*QryGnInfno, "COR_JEIN") == "S") {
      Reabrir(*QryCorreo, {{"P_COD_EMPR", empresa}, {"P_COD_EMPL", c.FieldByName("cod_frep").Value()}});
      lista.Add(Texto(*QryCorreo, "BOX_MAIL"));
    }
    if (Texto(*QryGnInfno, "COR_JEES") == "S") {
      for (QryGnCorno->First(); !QryGnCorno->Eof(); QryGnCorno->Next()) {
        const std::string buzon = Texto(*QryGnCorno, "DIR_MAIL");
        if (!buzon.empty()) lista.Add(rtl::Trim(buzon));
      }
    }
  } else {
    lista.SetText(pStDestinatarios);
  }
  // The addresses have to be in lista by now, because MensajeCorreo reopens QryCorreo for its own
  // markers.
  const std::string cuerpo = MensajeCorreo(Texto(*QryGnInfno, "CUE_RPOM"));
  // The server reads these values by position: user, subject, body, comma-separated recipients and
  // two empty texts. Their order is part of the call.
  const rtl::Variant valores = rtl::VarArrayOf(
      {rtl::Variant(UsuarioPantalla()), rtl::Variant(Texto(*QryGnInfno, "ASU_NTOM")),
       rtl::Variant(cuerpo), rtl::Variant(lista.CommaText()), rtl::Variant(std::string()),
       rtl::Variant(std::string())});
  rtl::Variant resultado, mensaje;
  base::SDCOMConnection* conexion = QryNmContr->Connection();
  if (conexion == nullptr) throw rtl::EDatabaseError("No hay conexión con el servidor de aplicaciones");
  const rtl::Variant enviado = conexion->AppServer().NotificarMail(valores, resultado, mensaje);
  // A result of 0 means the mail was refused; the server's message becomes the exception the
  // caller sees.
  if (enviado.AsInteger() == 0) throw rtl::Exception(rtl::VarToStr(mensaje));
}

// Leaves QryGnNivel open on the name of one level of the contract's tree. The level number also
// picks the column, so level 3 reads cod_niv3.
void TDtmLorvane::ConsultarNombreNivel(int pInNivel) {
  data::TDataSet& c = *QryNmContr;
  const std::string columna = "cod_niv" + std::to_string(pInNivel);
  Reabrir(*QryGnNivel, {{"PCODEMPR", rtl::Variant(CodigoEmpresa())},
                        {"PCODARBO", c.FieldByName("cod_arbo").Value()},
                        {"PIDEARBO", c.FieldByName("ide_arbo").Value()},
                        {"PCODNIVE", c.FieldByName(columna).Value()},
                        {"PNUMNIVE", rtl::Variant(pInNivel)}});
}

// Works on a copy of the body and returns it filled. Apart from the level names, the lookups run
// whether or not the body holds their markers, so a new marker on an existing lookup needs just
// another replacement after that lookup is opened.
std::string TDtmLorvane::MensajeCorreo(const std::string& lStCuerpo) {
  data::TDataSet& c = *QryNmContr;
  std::string t = lStCuerpo;
  const rtl::Variant empresa(CodigoEmpresa());
  auto texto = [&](const char* campo) { return c.FieldByName(campo).AsString(); };
  auto fecha = [&](const char* campo) { return FechaCorreo(c.FieldByName(campo)); };
  const std::string simbolo = SimboloMonedaPantalla();
  // The space at the start of the format parts the symbol from the amount: 1234.5 reads as the
  // symbol, a space and 1,234.50 where the comma groups thousands.
  auto dinero = [&](double valor) { return simbolo + rtl::FormatFloat(" #,##0.00", valor); };
  auto dineroCampo = [&](const char* campo) { return dinero(Numero(c.FieldByName(campo))); };
  auto deFila = [](data::TDataSet& d, const char* campo) {
    // A lookup without rows blanks its marker instead of leaving it visible in the mail.
    return d.IsEmpty() ? std::string() : d.FieldByName(campo).AsString();
  };

  Reemplazar(t, "<<codempl>>", texto("cod_empl"));
  Reemplazar(t, "<<nrocont>>", texto("nro_cont"));
  Reemplazar(t, "<<nomempl>>", texto("DtfNomEmpl"));
  Reemplazar(t, "<<apeempl>>", texto("DtfApeEmpl"));
  Reemplazar(t, "<<codcarg>>", texto("cod_carg"));
  Reemplazar(t, "<<nomcarg>>", texto("DtfNmbCarg"));
  Reemplazar(t, "<<codccos>>", texto("cod_ccos"));
  Reemplazar(t, "<<nomccos>>", texto("DtfNmbCosto"));
  Reemplazar(t, "<<jefinmd>>", texto("DtfNmbFrep") + " " + texto("DtfApeFrep"));
  Reemplazar(t, "<<fecnove>>", fecha("fec_deja"));
  Reemplazar(t, "<<fcingrc>>", fecha("fec_ingr"));
  Reemplazar(t, "<<fecreso>>", fecha("fec_reso"));
  Reemplazar(t, "<<codmdej>>", texto("cod_mdej"));
  Reemplazar(t, "<<nommdej>>", texto("DtfMotDeja"));
  Reabrir(*QryCorreo, {{"P_COD_EMPR", empresa}, {"P_COD_EMPL", c.FieldByName("cod_empl").Value()}});
  Reemplazar(t, "<<boxmail>>", deFila(*QryCorreo, "BOX_MAIL"));
  Reemplazar(t, "<<eeemail>>", deFila(*QryCorreo, "EEE_MAIL"));
  Reemplazar(t, "<<nomempr>>", EmpresaSeleccionadaPantalla());
  Reemplazar(t, "<<codcenp>>", texto("cod_cenp"));
  Reemplazar(t, "<<nomcenp>>", texto("DtfNmbCenp"));

  // The previous work centre, position and cost centre: the résumé row the résumé writer read
  // last as the active one.
  rtl::Variant consecutivo(0);
  // With no active résumé row, or without the rmt_hvin column, the number stays 0 and the query
  // below runs with that.
  if (QryActHvint->Active() && !QryActHvint->IsEmpty()) {
    if (data::TField* f = QryActHvint->FindField("rmt_hvin")) consecutivo = f->Value();
  }
  Reabrir(*QryConsHvint, {{"P_COD_EMPR", empresa},
                          {"P_COD_EMPL", c.FieldByName("cod_empl").Value()},
                          {"P_NRO_CONT", c.FieldByName("nro_cont").Value()},
                          {"P_RMT_HVIN", consecutivo}});
  Reemplazar(t, "<<cctanth>>", deFila(*QryConsHvint, "cod_cenp"));
  Reemplazar(t, "<<nctanth>>", deFila(*QryConsHvint, "nom_cenp"));
  Reemplazar(t, "<<ccganth>>", deFila(*QryConsHvint, "cod_carg"));
  Reemplazar(t, "<<ncganth>>", deFila(*QryConsHvint, "nom_carg"));
  Reemplazar(t, "<<ccsanth>>", deFila(*QryConsHvint, "cod_ccos"));
  Reemplazar(t, "<<ncsanth>>", deFila(*QryConsHvint, "nom_ccos"));
  Reemplazar(t, "<<nomusua>>", UsuarioPantalla());

  Reabrir(*QryBiDatad, {{"PSM_COD_EMPR", empresa}, {"PFL_COD_EMPL", c.FieldByName("cod_empl").Value()}});
  Reemplazar(t, "<<telofic>>", deFila(*QryBiDatad, "TEL_OFIC"));
  Reemplazar(t, "<<extofic>>", deFila(*QryBiDatad, "EXT_OFIC"));
  Reemplazar(t, "<<dirofic>>", deFila(*QryBiDatad, "DIR_OFIC"));
  QryBiDatad->Close();

  Reemplazar(t, "<<codtnom>>", texto("cod_tnom"));
  Reemplazar(t, "<<nomtnom>>", texto("DtfTipNomi"));
  Reemplazar(t, "<<suebasi>>", dineroCampo("sue_basi"));
  Reemplazar(t, "<<sueante>>", dineroCampo("sue_ante"));
  // Signed difference: a rise from 1200 to 1500 shows 300.00, and a cut shows a negative amount.
  Reemplazar(t, "<<difsuel>>",
             dinero(Numero(c.FieldByName("sue_basi")) - Numero(c.FieldByName("sue_ante"))));
  Reemplazar(t, "<<fecsuel>>", fecha("fec_suel"));
  Reemplazar(t, "<<confij1>>", dineroCampo("con_fij1"));
  Reemplazar(t, "<<confij2>>", dineroCampo("con_fij2"));
  Reemplazar(t, "<<confij3>>", dineroCampo("con_fij3"));
  {
    data::TField& venc = c.FieldByName("fec_venc");
    // Unlike the other dates, the expiry date is written in the user's short date format and not
    // as dd/mm/yyyy.
    Reemplazar(t, "<<fcvencc>>", rtl::DateToStr(venc.IsNull() ? rtl::TDateTime(0) : venc.AsDateTime()));
  }

  // QryNombres gets its SQL here, so it is closed before the text changes and its parameters are
  // set after it.
  QryNombres->Close();
  QryNombres->SetCommandText(
      " SELECT NOM_ESCA  FROM NM_ESCAR  WHERE COD_EMPR = :PCODEMPR    AND COD_ESCA = :PCODESCA ");
  QryNombres->ParamByName("PCODEMPR").SetValue(empresa);
  QryNombres->ParamByName("PCODESCA").SetValue(c.FieldByName("cod_esca").Value());
  QryNombres->Open();
  // This marker receives the name of the scale, NOM_ESCA, and not the code stored in cod_esca.
  Reemplazar(t, "<<codesca>>", deFila(*QryNombres, "NOM_ESCA"));

  // A level's name is read only for a marker written in lower case; one written otherwise stays.
  for (int nivel = 1; nivel <= 7; ++nivel) {
    const std::string marca = "<<nomniv" + std::to_string(nivel) + ">>";
    if (t.find(marca) == std::string::npos) continue;
    ConsultarNombreNivel(nivel);
    Reemplazar(t, marca, deFila(*QryGnNivel, "NOM_NIVE"));
  }

  Reemplazar(t, "<<codcarn>>", texto("cod_carg"));
  Reemplazar(t, "<<nomcarn>>", texto("DtfNmbCarg"));
  // Takes the same date as the fecnove marker, fec_deja, so a template can use either one.
  Reemplazar(t, "<<fecreti>>", fecha("fec_deja"));
  Reabrir(*QryBiEmple, {{"PSM_COD_EMPR", empresa}, {"PFL_COD_EMPL", c.FieldByName("cod_empl").Value()}});
  Reemplazar(t, "<<telmovi>>", deFila(*QryBiEmple, "TEL_MOVI"));
  Reemplazar(t, "<<telresi>>", deFila(*QryBiEmple, "TEL_RESI"));
  return t;
}
