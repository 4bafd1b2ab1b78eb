#pragma once
// The host commands that drive the contract screen's list: the company selector, the search, the
// grid, the moves, choosing an item or a tab. They reach the screen through the application
// object, as the host reaches every form of the module.
#include <functional>
#include <string>

#include "script.h"
#include "transcript.h"

namespace host {

// The handler of one of these commands; an empty function for any other command.
std::function<void(const CommandLine&)> ScreenListCommand(const std::string& command,
                                                          Transcript& transcript);

}  // namespace host
