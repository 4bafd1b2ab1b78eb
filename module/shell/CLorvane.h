#pragma once
// The library unit: hand-over of the connection values, creation and release of the data modules
// and forms. The exported entry points themselves are declared in exports.h.
#include <string>

#include "rtl/stringlist.h"

// Splits the free parameter string into its tokens. Blanks separate tokens, a token that begins
// with a double quote runs to the next double quote (without one, to the end of the text). The
// tokens go to pSlParams (which is emptied first), except those beginning with "AND": they leave
// the list and the first of them in text order ends up in pStParHpv (empty when there is none).
void AnalizarParametros(std::string& pStParHpv, rtl::TStringList& pSlParams);

// Load step 2: parses pStParHpv only when it holds more than blanks; otherwise both stay as they
// are. Tells whether it parsed.
bool AnalizarParametrosSiHay(std::string& pStParHpv, rtl::TStringList& pSlParams);

// Load step 5: "version;date" split at the first ";".
void SepararVersionFecha(const std::string& pStVersionFecha, std::string& pStVersion,
                         std::string& pStFecha);

// The server identities of the .NET assembly (the base package keeps the other three).
extern std::string gStServerGUIDNet;
extern std::string gStServerNameNet;

// Load step 6 and the unload (forms.cpp): the data modules and forms, each owned by the
// application and freed in the reverse order, and the library unit's reference to the screen.
class TFrmLorvane;
extern TFrmLorvane* gFrmPantalla;
void CrearFormas();
void LiberarFormas();
