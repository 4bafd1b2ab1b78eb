#pragma once
// The host commands that drive the contract screen's list: the company selector, the search, the
// grid, the moves, choosing an item or a tab. They reach the screen through the application
// object, as the host reaches every form of the module.
#include "command.h"
#include "transcript.h"

namespace host {

// The rows of these commands.
CommandRows ScreenListCommands(Transcript& transcript);

}  // namespace host
