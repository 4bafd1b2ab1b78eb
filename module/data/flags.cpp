// Configuration codes, the company's entity type and the position-salary link.
#include "DLorvane.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"

// Looks a code up by the company's country and number and returns its trimmed VAL_VARI. A missing
// row gives "0", while a row with a blank value gives an empty string, so the two cases stay
// distinct for the caller.
rtl::Variant TDtmLorvane::VerDigiFlags(const std::string& pStCodVari) {
  QryGnDigif->Close();
  std::string resultado;
  try {
    QryGnDigif->ParamByName("PCODVARI").SetAsString(pStCodVari);
    QryGnDigif->ParamByName("PCODPAIS")
        .SetAsInteger(QryGnEmpre->FieldByName("PAI_EMPR").AsInteger());
    QryGnDigif->ParamByName("PCODEMPR").SetAsSmallInt(CodigoEmpresa());
    QryGnDigif->Open();
    resultado = QryGnDigif->IsEmpty() ? std::string("0")
                                      : rtl::Trim(QryGnDigif->FieldByName("VAL_VARI").AsString());
  } catch (const std::exception& e) {
    // The failing path closes the query too, before the error goes up with the code's name in it.
    QryGnDigif->Close();
    throw rtl::Exception("Error leyendo DIGIFLAG '" + pStCodVari + "': " + e.what());
  }
  QryGnDigif->Close();
  return resultado;
}

// Gives 1 when the row holds exactly "U"; no row or any other text gives 0. QryTemporal is shared
// and gets its text replaced here, so the answer is taken before closing it.
int32_t TDtmLorvane::TipoEntidad() {
  QryTemporal->Close();
  QryTemporal->SetCommandText("SELECT TIP_ENTI FROM NM_PARSS WHERE COD_EMPR = :PSM_COD_EMPR");
  QryTemporal->ParamByName("PSM_COD_EMPR").SetAsSmallInt(CodigoEmpresa());
  QryTemporal->Open();
  const bool esU =
      !QryTemporal->IsEmpty() && QryTemporal->FieldByName("TIP_ENTI").AsString() == "U";
  QryTemporal->Close();
  return esU ? 1 : 0;
}

// Leaves QryBusACarg standing on the contract's position and tells whether it was found.
bool TDtmLorvane::EnlazarCargoBiAcarg() {
  const std::string cargo = QryNmContr->FieldByName("cod_carg").AsString();
  const int empresa = CodigoEmpresa();
  // Opened for another company or position, it is queried again: left on the previous position,
  // a later salary check would read the wrong one.
  const bool otraConsulta =
      QryBusACarg->Active() && (QryBusACarg->ParamByName("P_COD_EMPR").AsInteger() != empresa ||
                                QryBusACarg->ParamByName("PST_COD_CARG").AsString() != cargo);
  if (!QryBusACarg->Active() || otraConsulta) {
    QryBusACarg->Close();
    QryBusACarg->ParamByName("P_COD_EMPR").SetAsSmallInt(empresa);
    QryBusACarg->ParamByName("PST_COD_CARG").SetAsString(cargo);
    QryBusACarg->Open();
  }
  QryBusACarg->First();
  return QryBusACarg->Locate(
      "cod_empr;cod_carg",
      rtl::VarArrayOf({QryNmContr->FieldByName("cod_empr").Value(), rtl::Variant(cargo)}));
}
