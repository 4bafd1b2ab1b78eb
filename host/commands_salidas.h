#pragma once
// What the screen gives out: the grid export with the file that answers its save dialog, reading
// a file back, and the pages and programs the screen opens or starts.
#include "command.h"
#include "options.h"
#include "transcript.h"

namespace host {

// The rows of these commands. A relative file lies beside the --db file.
CommandRows ScreenOutputCommands(Transcript& transcript, const Options& options);

// The launcher of pages and outside programs: a script only records them, a person's session
// opens pages with LORVANE_OPENER (default xdg-open) and starts the programs. Either way each
// launch is a transcript line, `open "<url>"` or `launch "<program>" "<arg>" ...`.
void InstallLauncher(Transcript& transcript, const Options& options);
// Forgets the transcript again.
void RemoveLauncher();

}  // namespace host
