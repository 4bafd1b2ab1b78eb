#pragma once
// The host commands that edit the contract as a user does: the navigator's record buttons, typing
// into the box of a field or into any control, leaving a control, clicking, ticking, and the dump
// of what the screen shows. Each goes through the control itself, so the control's checks, its
// dialogs and the dataset's events run as they do for a person.
#include "command.h"
#include "transcript.h"

namespace host {

// The rows of these commands.
CommandRows ScreenEditCommands(Transcript& transcript);

}  // namespace host
