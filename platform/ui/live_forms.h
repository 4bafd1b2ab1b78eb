// The forms alive in the process, for the controls' search of their form (internal to the
// platform's screens).
#pragma once

#include <vector>

namespace ui {

class TControl;

// Every form from the start of its constructor's body to the end of its destructor's, the span in
// which the control is a form.
std::vector<const TControl*>& LiveForms();

}  // namespace ui
