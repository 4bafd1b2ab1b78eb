#pragma once
// The host commands of what the screen gives out: the grid export with the file that answers its
// save dialog, and reading a file back.
#include "command.h"
#include "options.h"
#include "transcript.h"

namespace host {

// The rows of these commands. A relative file lies beside the --db file.
CommandRows ScreenOutputCommands(Transcript& transcript, const Options& options);

}  // namespace host
