#pragma once
// The data module on the embedded server for the outside integrations: the academic system's
// answer (the server's stand-in, or one the test gives), the contract's description fields as
// the row's calculation gives them, and the calls the integration libraries recorded.
#include <stdlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "appserver/sorquin.h"
#include "dtm_fixture.h"
#include "rtl/strings.h"

namespace prueba {

class IntegracionTest : public DtmServidorTest {
 protected:
  void SetUp() override {
    conMetodos_ = true;
    opciones_.integration = [this](const std::string& registro, std::string& respuesta,
                                   std::string& mensaje) {
      registros_.push_back(registro);
      if (!respuesta_) return appserver::SorquinStandIn(registro, respuesta, mensaje);
      respuesta = respuesta_;
      mensaje = "servicio no disponible";
      return codigo_;
    };
    DtmServidorTest::SetUp();
    llamadas_ = archivo_;
    llamadas_.replace_extension(".llamadas");
    fs::remove(llamadas_);
    setenv("LORVANE_OUTSIDE_LOG", llamadas_.c_str(), 1);
    dtm_->QryNmContr->BeforePost = nullptr;
    dtm_->QryNmContr->OnCalcFields = [this](data::TDataSet& d) {
      d.FieldByName("DtfNomEmpl").SetAsString(nombres_);
      d.FieldByName("DtfApeEmpl").SetAsString(apellidos_);
      d.FieldByName("DtfNmbCarg").SetAsString(cargo_);
      d.FieldByName("DtfNmbCosto").SetAsString(costo_);
    };
  }
  void TearDown() override {
    unsetenv("LORVANE_OUTSIDE_LOG");
    fs::remove(llamadas_);
    DtmServidorTest::TearDown();
  }

  // The recorded calls, each as its library, entry point and arguments.
  std::vector<std::vector<std::string>> Llamadas() {
    std::vector<std::vector<std::string>> out;
    std::ifstream in(llamadas_);
    for (std::string linea; std::getline(in, linea);) out.push_back(rtl::SplitString(linea, '\t'));
    return out;
  }

  std::string nombres_ = "ELENA", apellidos_ = "VARGAS CASTRO", cargo_ = "Docente de Cátedra",
              costo_ = "Docencia";
  std::vector<std::string> registros_;
  const char* respuesta_ = nullptr;
  int codigo_ = 0;
  fs::path llamadas_;
};

}  // namespace prueba
