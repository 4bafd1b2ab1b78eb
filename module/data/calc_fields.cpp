// The description fields of the contract record: names of its codes, of the employee and the
// boss, the distribution names, the compact code of the tree levels and the level names.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "DLorvane.h"
#include "codigos.h"
#include "rtl/strings.h"
#include "servicios.h"

namespace {

const char* const kNoExiste = "NO EXISTE EN BASE DE DATOS";

bool Vacio(const data::TField& pCampo) { return rtl::Trim(pCampo.AsString()).empty(); }

// The distribution trees: type, the contract's number column and its code column.
struct TDistribucion {
  const char* campoDescripcion;
  int tipo;
  const char* campoConsecutivo;
  const char* campoCodigo;
};
const TDistribucion kDistribucion[] = {
    {"DtfNmbSucu", 2, "ARB_SUCU", "ARB_CSUC"},
    {"DtfNmbProy", 4, "ARB_PROY", "ARB_CPRO"},
    {"DtfNmbArse", 1, "ARB_AREA", "ARB_CARE"},
};

// The width of a level's code in the compact code, levels 2 to 7.
int AnchoNivel(int pInNivel) { return (pInNivel == 3 || pInNivel == 6 || pInNivel == 7) ? 3 : 2; }


// The highest level the record holds codes and names for.
constexpr int kMaxNiveles = 7;

// A field of a dataset by name, found again only when the dataset's list of fields changes.
class TCampoRecordado {
 public:
  data::TField& De(data::TDataSet& pDataSet, const char* pStNombre) {
    if (&pDataSet != dataSet_ || pDataSet.FieldsVersion() != version_) {
      campo_ = &pDataSet.FieldByName(pStNombre);
      dataSet_ = &pDataSet;
      version_ = pDataSet.FieldsVersion();
    }
    return *campo_;
  }

 private:
  const data::TDataSet* dataSet_ = nullptr;
  uint64_t version_ = 0;
  data::TField* campo_ = nullptr;
};

}  // namespace

const std::vector<TDescripcionCodigo>& DescripcionesCodigos() {
  static const std::vector<TDescripcionCodigo> descripciones = {
      {&TDtmLorvane::QryNmMdeja, "COD_MDEJ", "NOM_MDEJ", "cod_mdej", "DtfMotDeja"},
      {&TDtmLorvane::QryNmTurno, "COD_TURN", "nom_turn", "cod_turn", "DTfNmbTurno"},
      {&TDtmLorvane::QryNmGrtur, "COD_GTUR", "nom_gtur", "cod_gtur", "DtfNmbGrtur"},
      {&TDtmLorvane::QryBusCarg, "COD_CARG", "NOM_CARG", "cod_carg", "DtfNmbCarg"},
      {&TDtmLorvane::QryEStCarg, "COD_ESCA", "NOM_ESCA", "cod_esca", "DtfEstCarg"},
      {&TDtmLorvane::QryNmCentp, "COD_CENP", "NOM_CENP", "cod_cenp", "DtfNmbCenp"},
      {&TDtmLorvane::QryCenCost, "COD_CCOS", "NOM_CCOS", "cod_ccos", "DtfNmbCosto"},
      {&TDtmLorvane::QryBusNomi, "COD_TNOM", "NOM_TNOM", "cod_tnom", "DtfTipNomi"},
      {&TDtmLorvane::QrySoAreas, "COD_AREA", "NOM_AREA", "cod_area", "DtfNmbArea"},
      {&TDtmLorvane::QryBusGrup, "COD_GPRO", "NOM_GPRO", "cod_gpro", "DtfNomGrupo"},
  };
  return descripciones;
}

const TDescripcionCodigo* DescripcionDeCodigo(const char* pStCampo) {
  for (const auto& d : DescripcionesCodigos())
    if (std::strcmp(d.campoCodigo, pStCampo) == 0) return &d;
  return nullptr;
}

int TDtmLorvane::ObtMaxNivelArbol() {
  base::SClientDataSet* arboles = ArbolesEmpresa();
  if (arboles == nullptr) return 0;
  const int arbol = QryNmContr->FieldByName("cod_arbo").AsInteger();
  const std::string ide = QryNmContr->FieldByName("ide_arbo").AsString();
  // Lookup leaves the list's current row where the other rules put it.
  const rtl::Variant niveles = arboles->Lookup(
      "COD_EMPR;COD_ARBO;IDE_ARBO", rtl::VarArrayOf({CodigoEmpresa(), arbol, ide}), "NUM_NIVE");
  return niveles.IsNullOrEmpty() ? 0 : static_cast<int>(niveles.AsInteger());
}

void TDtmLorvane::CalcularNombresNiveles() {
  if (DtmGnArbol == nullptr || QryNmContr->Connection() == nullptr) return;
  DtmGnArbol->CalcNomNiveles(QryNmContr->Connection(), *QryNmContr, CodigoEmpresa(),
                             QryNmContr->FieldByName("rmt_nive").AsInteger());
}

// Every contract field the calculation reads or writes, in a fixed order: the row's fields are
// found by name once rather than for every computed row.
const std::vector<const char*>& CamposCalculo() {
  static const std::vector<const char*> campos = [] {
    std::vector<const char*> c;
    for (const auto& d : DescripcionesCodigos()) {
      c.push_back(d.campoCodigo);
      c.push_back(d.campoDescripcion);
    }
    for (const auto& d : kDistribucion) {
      c.push_back(d.campoDescripcion);
      c.push_back(d.campoConsecutivo);
      c.push_back(d.campoCodigo);
    }
    for (const char* n : {"cod_empl", "DtfNomEmpl", "DtfApeEmpl", "DtfCodInte", "cod_frep",
                          "DtfNmbFrep", "DtfApeFrep", "DtfCodFrep", "COD_CARE", "DtfNmbCare",
                          "cod_niv2", "cod_niv3", "cod_niv4", "cod_niv5", "cod_niv6", "cod_niv7",
                          "DtfCodNiveles", "fec_suel", "DtfNmbFecSuel"})
      c.push_back(n);
    return c;
  }();
  return campos;
}

void TDtmLorvane::QryNmContrCalcFields(data::TDataSet& DataSet) {
  const rtl::Variant empresa = CodigoEmpresa();
  const bool propio = &DataSet == QryNmContr;
  if (propio && camposCalculo_.empty()) {
    for (const char* nombre : CamposCalculo()) camposCalculo_.push_back(&DataSet.FieldByName(nombre));
  }
  // The position of each name in the list (its first one).
  static const std::unordered_map<std::string_view, size_t> posiciones = [] {
    std::unordered_map<std::string_view, size_t> p;
    const auto& nombres = CamposCalculo();
    for (size_t i = 0; i < nombres.size(); ++i) p.emplace(nombres[i], i);
    return p;
  }();
  auto campo = [&](const char* nombre) -> data::TField& {
    if (propio) {
      auto it = posiciones.find(nombre);
      if (it != posiciones.end()) return *camposCalculo_[it->second];
    }
    return DataSet.FieldByName(nombre);
  };
  // The field at its place in the list (the descriptions' and distributions' come first, in
  // their order), by name for another dataset.
  auto campoEn = [&](size_t pos, const char* nombre) -> data::TField& {
    return propio ? *camposCalculo_[pos] : DataSet.FieldByName(nombre);
  };

  const std::vector<TDescripcionCodigo>& descripciones = DescripcionesCodigos();
  // The code and name columns of each description's query.
  thread_local std::vector<std::pair<TCampoRecordado, TCampoRecordado>> columnas;
  if (columnas.size() < descripciones.size()) columnas.resize(descripciones.size());
  for (size_t k = 0; k < descripciones.size(); ++k) {
    const TDescripcionCodigo& d = descripciones[k];
    base::SClientDataSet& consulta = *(this->*d.dataset);
    data::TField& codigo = campoEn(2 * k, d.campoCodigo);
    const std::string valor = rtl::Trim(codigo.AsString());
    if (!consulta.Active() ||
        rtl::Trim(columnas[k].first.De(consulta, d.columnaCodigo).AsString()) != valor) {
      ServicioGeneral().ReConsultar(consulta, {empresa, codigo.Value()}, true);
    }
    campoEn(2 * k + 1, d.campoDescripcion)
        .SetAsString(!consulta.IsEmpty() && !valor.empty()
                         ? columnas[k].second.De(consulta, d.columnaNombre).AsString()
                         : std::string());
  }

  // Names and internal code of an employee found in the dataset, or the not-found texts.
  auto Nombres = [&](data::TDataSet& pEmpleado, const char* pStNombre, const char* pStApellido,
                     const char* pStCodigo) {
    const bool hay = !pEmpleado.IsEmpty();
    campo(pStNombre).SetAsString(hay ? pEmpleado.FieldByName("NOM_EMPL").AsString() : kNoExiste);
    campo(pStApellido).SetAsString(hay ? pEmpleado.FieldByName("APE_EMPL").AsString() : kNoExiste);
    campo(pStCodigo).SetAsString(hay ? pEmpleado.FieldByName("COD_INTE").AsString() : "");
  };

  if (!Vacio(campo("cod_empl"))) {
    ServicioGeneral().ReConsultar(*QryBiEmple, {empresa, campo("cod_empl").Value()});
    Nombres(*QryBiEmple, "DtfNomEmpl", "DtfApeEmpl", "DtfCodInte");
  }

  // Boss code 0 is how a contract without a boss is stored: no boss, as for the leaders group.
  data::TField& jefe = campo("cod_frep");
  if (!Vacio(jefe) && jefe.AsFloat() != 0) {
    ServicioGeneral().ReConsultar(*QryBiEmple, {empresa, jefe.Value()});
    base::SClientDataSet* origen = QryBiEmple;
    if (QryBiEmple->IsEmpty()) {
      // A boss may belong to another company of the group.
      ServicioGeneral().ReConsultar(*QryBiEmpleAux, {jefe.Value()});
      origen = QryBiEmpleAux;
    }
    Nombres(*origen, "DtfNmbFrep", "DtfApeFrep", "DtfCodFrep");
  }

  if (!Vacio(campo("COD_CARE"))) {
    ServicioGeneral().ReConsultar(*QryNmCarel, {empresa, campo("COD_CARE").Value()}, true);
    campo("DtfNmbCare")
        .SetAsString(QryNmCarel->IsEmpty() ? std::string()
                                           : QryNmCarel->FieldByName("NOM_CARE").AsString());
  }

  if (gBoDistri && QryIcArbol->Active()) {
    size_t pos = 2 * descripciones.size();
    for (const auto& d : kDistribucion) {
      const rtl::Variant nombre = QryIcArbol->Lookup(
          "TAR_CODI;ARB_CONT;ARB_CODI",
          rtl::VarArrayOf({d.tipo, campoEn(pos + 1, d.campoConsecutivo).Value(),
                           rtl::TrimRight(campoEn(pos + 2, d.campoCodigo).AsString())}),
          "ARB_NOMB");
      if (!nombre.IsNullOrEmpty())
        campoEn(pos, d.campoDescripcion).SetAsString(rtl::VarToStr(nombre));
      pos += 3;
    }
  }

  // Levels 2 to n at fixed widths; the record holds no level beyond the seventh.
  const int niveles = std::min(ObtMaxNivelArbol(), kMaxNiveles);
  std::string codigos;
  for (int i = 2; i <= niveles; ++i) {
    codigos += ServicioGeneral().CorregirLongitud(
        AnchoNivel(i), campo(("cod_niv" + std::to_string(i)).c_str()).AsString(), "D", "0", "D");
  }
  campo("DtfCodNiveles").SetAsString(codigos);

  campo("DtfNmbFecSuel").SetAsDateTime(campo("fec_suel").AsDateTime());

  CalcularNombresNiveles();
}
