#pragma once
// The academic system's side of IntegSorquin when no handler is configured: it takes the employee
// record of a lecturer's contract and answers as that service does.
#include <string>

namespace appserver {

// "[]" for a well-formed record of the 24 members, "[Tipo de documento sin homologar]" when its
// document type is empty (both result 0); result 1 with a message for any other text.
int SorquinStandIn(const std::string& record, std::string& reply, std::string& message);

}  // namespace appserver
