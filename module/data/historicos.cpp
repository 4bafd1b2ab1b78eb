// The histories a contract's movement leaves: the internal résumé (BI_HVINT), the position
// history (NM_HICAR) and the distribution history (NM_CONAR). The new rows stay pending in their
// datasets until the post-save processing applies them, so that the rows of one save go together.
#include <exception>
#include <string>

#include "DLorvane.h"
#include "pantalla.h"
#include "rtl/exceptions.h"
#include "rtl/strings.h"
#include "servicios.h"
#include "ui/dialogs.h"

namespace {

// A template dataset of the company, opened when nobody has opened it yet.
void AbrirPlantilla(base::SClientDataSet& pDataSet, const char* pStParametro) {
  // An open dataset is left alone, with its pending rows and the company it was opened for.
  if (pDataSet.Active()) return;
  pDataSet.ParamByName(pStParametro).SetAsSmallInt(CodigoEmpresa());
  pDataSet.Open();
}

// Copies a column of the source row into the new row; a null stays null.
void Copiar(data::TDataSet& pDestino, const char* pStDestino, const data::TDataSet& pOrigen,
            const char* pStOrigen) {
  pDestino.FieldByName(pStDestino).SetValue(pOrigen.FieldByName(pStOrigen).Value());
}

void Copiar(data::TDataSet& pDestino, const data::TDataSet& pOrigen, const char* pStColumna) {
  Copiar(pDestino, pStColumna, pOrigen, pStColumna);
}

void Copiar(data::TDataSet& pDestino, const data::TDataSet& pOrigen,
            std::initializer_list<const char*> pColumnas) {
  for (const char* columna : pColumnas) Copiar(pDestino, pOrigen, columna);
}

// The stamp of a new history row, with the user's code as the screen keeps it.
void SellarNuevo(data::TDataSet& pDataSet, const char* pStUsuario, const char* pStHora,
                 const char* pStEstado) {
  pDataSet.FieldByName(pStUsuario).SetAsString(CodUsuarioPantalla());
  pDataSet.FieldByName(pStHora).SetAsDateTime(rtl::Now());
  pDataSet.FieldByName(pStEstado).SetAsString("A");
}

}  // namespace

// Works for a new contract or when gBoHojaVida asks for it: it retires the active row and then
// appends the new one from pDataSet. The flag is cleared after success and after failure alike, so
// one request does not carry over to the next save.
void TDtmLorvane::InsertarHojaVida(data::TDataSet& pDataSet) {
  if (gBoInsercion || gBoHojaVida) {
    try {
      // The contract's active résumé row becomes inactive; it goes to the server at once.
      QryActHvint->Close();
      QryActHvint->ParamByName("PSMCOD_EMPR").SetAsSmallInt(CodigoEmpresa());
      QryActHvint->ParamByName("PFLCOD_EMPL").SetAsFloat(pDataSet.FieldByName("cod_empl").AsFloat());
      QryActHvint->ParamByName("PSTNRO_CONT")
          .SetAsString(pDataSet.FieldByName("nro_cont").AsString());
      QryActHvint->Open();
      // A contract without an earlier row has nothing to retire and goes straight on to the new
      // one.
      if (!QryActHvint->IsEmpty()) {
        QryActHvint->First();
        QryActHvint->Edit();
        QryActHvint->FieldByName("act_usua").SetAsString(CodUsuarioPantalla());
        QryActHvint->FieldByName("act_hora").SetAsDateTime(rtl::Now());
        QryActHvint->FieldByName("act_esta").SetAsString("M");
        QryActHvint->FieldByName("ind_acti").SetAsString("I");
        QryActHvint->Post();
      }

      // Unlike the retired row above, the new one is posted into a dataset that keeps it pending,
      // so Post here does not yet reach the server.
      AbrirPlantilla(*QryBiHvint, "PCODEMPR");
      base::SClientDataSet& hv = *QryBiHvint;
      hv.Append();
      hv.FieldByName("cod_empr").SetAsInteger(CodigoEmpresa());
      hv.FieldByName("rmt_hvin").SetAsInteger(0);
      Copiar(hv, pDataSet, {"cod_empl", "nro_cont", "tip_cont", "tip_remu", "tip_sala"});
      Copiar(hv, "REG_SALA", pDataSet, "reg_sala");
      Copiar(hv, pDataSet, {"fec_cont", "fec_ingr"});
      Copiar(hv, "FEC_ANTI", pDataSet, "fec_anti");
      Copiar(hv, "FEC_VACA", pDataSet, "fec_vaca");
      Copiar(hv, pDataSet, {"fec_venc", "cod_carg", "cod_esca", "cod_cenp", "cod_ccos", "ind_acti",
                            "fec_nomb", "res_nomb", "fec_pose", "res_pose", "cod_mdej", "res_deja",
                            "fec_deja", "sue_basi", "fec_suel", "sue_ante", "cod_arbo", "ide_arbo",
                            "cod_niv1", "cod_niv2", "cod_niv3", "cod_niv4", "cod_niv5", "cod_niv6",
                            "cod_niv7", "rmt_nive"});
      const std::string observacion = pDataSet.FieldByName("obs_erv2").AsString();
      // An obs_erv2 that is empty or all blanks is replaced by the fixed text; any other is stored
      // as typed, without trimming.
      hv.FieldByName("obs_erva")
          .SetAsString(rtl::Trim(observacion).empty() ? "MOVIMIENTO CONTRATOS" : observacion);
      Copiar(hv, pDataSet, "fec_reso");
      SellarNuevo(hv, "act_usua", "act_hora", "act_esta");
      Copiar(hv, pDataSet, {"COD_CARE", "COD_FREP", "COD_AREA", "COD_GPRO", "COD_TNOM", "FEC_NOVE",
                            "ARB_SUCU", "ARB_PROY", "ARB_AREA", "ARB_CSUC", "ARB_CPRO",
                            "ARB_CARE"});
      // A subordinate moved to a new boss records the boss and the boss contract's novelty date.
      if (lstjefe == "S") {
        // These two lines overwrite fec_deja and COD_FREP, which were copied from pDataSet above,
        // so they must stay after the column lists. Moved before them, the subordinate's own
        // values would win.
        Copiar(hv, "fec_deja", *QryNmContr, "fec_deja");
        hv.FieldByName("COD_FREP").SetAsFloat(lStCodjefe);
      }
      hv.Post();
    } catch (const std::exception& e) {
      // The flag is dropped here because the throw skips the line at the end. CancelUpdates
      // discards the pending changes of the whole dataset, not just the row being added.
      gBoHojaVida = false;
      QryBiHvint->CancelUpdates();
      throw rtl::Exception(std::string("Problemas Insertando Registro en Hoja de Vida Interna!!!!") +
                           e.what());
    }
  }
  gBoHojaVida = false;
}

// Rereads the position and appends one row built from three sources: the movement in pDataSet, the
// contract in QryNmContr for the leaving and resolution data, and the position for concepts 4 to
// 8. The employee and the contract number come from gExCodEmpl and gStNroCont, which must be set
// before the call.
void TDtmLorvane::InsertarHistoricoCargo(data::TDataSet& pDataSet) {
  try {
    DtmGnLibre->ReConsultar(*QryBiAcarg, {rtl::Variant(CodigoEmpresa()),
                                          rtl::Variant(pDataSet.FieldByName("cod_carg").AsString())});

    AbrirPlantilla(*QryNmHiCar, "PSMCODEMPR");
    base::SClientDataSet& hc = *QryNmHiCar;
    // Rows a failed save left behind go first; when the server will not take them the user
    // hears why, and they give way to the new row.
    if (hc.ChangeCount() > 0) {
      std::string motivo;
      try {
        // The -1 sets no limit on errors, so each pending row is tried instead of stopping at the
        // first refusal; the result is the number of rows refused.
        if (hc.ApplyUpdates(-1) > 0) motivo = hc.LastRefusal();
        hc.Refresh();
      } catch (const std::exception& e) {
        // The failure is kept as text rather than raised, because old rows that cannot be sent
        // must not keep the new one from being recorded.
        motivo = e.what();
      }
      if (!motivo.empty()) {
        ui::MessageDlg("No se pudieron enviar registros pendientes del Histórico de Cargos: " + motivo,
                       ui::TMsgDlgType::mtWarning, {ui::mbOK});
        // This has to happen before Append: cancelling later would throw the new row away together
        // with the old ones.
        hc.CancelUpdates();
      }
    }

    hc.Append();
    SellarNuevo(hc, "ACT_USUA", "ACT_HORA", "ACT_ESTA");
    hc.FieldByName("COD_EMPR").SetAsInteger(CodigoEmpresa());
    hc.FieldByName("RMT_HICA").SetAsInteger(0);
    hc.FieldByName("COD_EMPL").SetAsFloat(gExCodEmpl);
    hc.FieldByName("NRO_CONT").SetAsString(gStNroCont);
    Copiar(hc, "COD_CARG", pDataSet, "cod_carg");
    Copiar(hc, "REG_SALA", pDataSet, "reg_sala");
    const data::TField& fecSuel = pDataSet.FieldByName("fec_suel");
    // A null and a zero both count as having no salary date, and the movement is then dated today.
    // Without the second test a zero would be stored as a real day, since TDateTime counts its
    // days from 30 December 1899.
    if (fecSuel.IsNull() || fecSuel.AsDateTime() == 0) {
      hc.FieldByName("FEC_MOVI").SetAsDateTime(rtl::Date());
    } else {
      hc.FieldByName("FEC_MOVI").SetAsDateTime(fecSuel.AsDateTime());
    }
    // The leaving date, resolution and reason are read from the current contract and not from
    // pDataSet, which may be another dataset.
    Copiar(hc, "FEC_MOVE", *QryNmContr, "fec_deja");
    Copiar(hc, "FEC_RESO", *QryNmContr, "fec_reso");
    Copiar(hc, "NRO_RESO", *QryNmContr, "res_deja");
    Copiar(hc, "COD_MDEJ", *QryNmContr, "cod_mdej");
    Copiar(hc, "SUE_BASI", pDataSet, "sue_basi");
    Copiar(hc, "CON_FIJ1", pDataSet, "con_fij1");
    Copiar(hc, "CON_FIJ2", pDataSet, "con_fij2");
    Copiar(hc, "CON_FIJ3", pDataSet, "con_fij3");
    // When the position has no row, CON_FIJ4 to CON_FIJ8 are left unset instead of becoming 0.
    if (!QryBiAcarg->IsEmpty()) {
      for (int n = 4; n <= 8; ++n) {
        const std::string fijo = "CON_FIJ" + std::to_string(n);
        // The flag changes the column that is read but not the one written: for n = 6 the source
        // is CON_FIA6 or CON_FIJ6 and the target is CON_FIJ6. ActualizaSueldos clears this flag
        // when it ends, so a call made after it reads the CON_FIJ columns.
        const data::TField& origen =
            QryBiAcarg->FieldByName((gBoActualizaNoAcogido ? "CON_FIA" : "CON_FIJ") +
                                    std::to_string(n));
        data::TField& destino = hc.FieldByName(fijo);
        destino.SetAsFloat(origen.IsNull() ? 0 : origen.AsFloat());
      }
    }
    Copiar(hc, "GAS_PERS", *QryNmContr, "GAS_PERS");
    hc.Post();
  } catch (const std::exception& e) {
    // Cancelling keeps a half-filled row from staying pending and being sent with a later save.
    QryNmHiCar->CancelUpdates();
    throw rtl::Exception(std::string("Problemas Insertando Registro en Historico de Cargos!!!!") +
                         e.what());
  }
}

// Appends one distribution row for a new contract or when gBoHisdistr asks for it. The row carries
// the contract's cost centre and arb codes as they stand, with por_dist fixed at 100.
void TDtmLorvane::InsertarHistoricoDistribucion(data::TDataSet& pDataSet) {
  // Opening stands outside the condition and the try: the dataset is open after the call even when
  // no row is added, and a failure to open goes up with its own message.
  if (!QryNmConar->Active()) DtmGnLibre->ReConsultar(*QryNmConar, {rtl::Variant(CodigoEmpresa())});
  if (gBoInsercion || gBoHisdistr) {
    try {
      base::SClientDataSet& cd = *QryNmConar;
      cd.Append();
      SellarNuevo(cd, "act_usua", "act_hora", "act_esta");
      cd.FieldByName("cod_empr").SetAsInteger(CodigoEmpresa());
      Copiar(cd, pDataSet, {"cod_empl", "nro_cont", "fec_nove", "arb_sucu", "arb_csuc", "arb_proy",
                            "arb_cpro", "arb_area", "arb_care", "cod_ccos"});
      cd.FieldByName("por_dist").SetAsFloat(100);
      cd.Post();
    } catch (const std::exception& e) {
      // Cleared here as well, because the throw skips the last line and the request would
      // otherwise still be set on the next save.
      gBoHisdistr = false;
      QryNmConar->CancelUpdates();
      throw rtl::Exception(
          std::string("Problemas Insertando Registro en Historico Distribución !!!!") + e.what());
    }
  }
  gBoHisdistr = false;
}
