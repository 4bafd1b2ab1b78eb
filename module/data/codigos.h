#pragma once
// The contract's codes that name a row of a lookup dataset: the dataset, its code and name
// columns, the contract's field and the description field that shows the name. The calculated
// fields show the names; the field rules check that the codes exist.
#include <vector>

#include "DLorvane.h"

struct TDescripcionCodigo {
  base::SClientDataSet* TDtmLorvane::*dataset;
  const char* columnaCodigo;
  const char* columnaNombre;
  const char* campoCodigo;
  const char* campoDescripcion;
};

// In the order of the record's description fields.
const std::vector<TDescripcionCodigo>& DescripcionesCodigos();
// The entry of a contract field (exact name); nullptr when the field names no code.
const TDescripcionCodigo* DescripcionDeCodigo(const char* pStCampo);
