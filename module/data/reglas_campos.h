#pragma once
// What the field rules of the contract share: a field's text without the blanks that pad a fixed
// text, membership of a list of codes and whether the contract is being edited or inserted.
#include <initializer_list>
#include <string>

#include "data/dataset.h"
#include "data/field.h"
#include "rtl/strings.h"

inline std::string TextoCampo(const data::TField& pCampo) {
  return rtl::TrimRight(pCampo.AsString());
}

inline bool EnLista(const std::string& pStValor, std::initializer_list<const char*> pLista) {
  for (const char* v : pLista)
    if (pStValor == v) return true;
  return false;
}

inline bool EnEdicion(const data::TDataSet& pDataSet) {
  return pDataSet.State() == data::DataSetState::Edit ||
         pDataSet.State() == data::DataSetState::Insert;
}
