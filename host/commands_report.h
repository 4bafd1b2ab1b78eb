#pragma once
// The host command of the contract list report: it presses the screen's report buttons and
// answers the preview, the save dialog and the printer set-up itself when a script runs.
#include "command.h"
#include "options.h"
#include "transcript.h"

namespace host {

// The rows of these commands.
CommandRows ReportCommands(Transcript& transcript, const Options& options);

}  // namespace host
