#pragma once
// Text dumps of controls, for the host's `screen` and `control` commands and for debugging.
#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

// An indented tree of the controls under `root` (root included), two blanks a level, one line a
// control:  <Name> <kind>[ "<caption>"][ <value or items>][ disabled]
// "disabled" marks controls not enabled in effect. With visibleOnly, hidden controls (and the
// pages of a page control that are not shown) are left out with what they hold.
std::string DumpControls(const TControl& root, bool visibleOnly);
// One line: what DumpControls writes for this control, without indentation.
std::string DumpLine(const TControl& control);
// "<name>.<property> = <value>" for the given properties (all of them when none is given).
std::vector<std::string> DumpProperties(const TComponent& component,
                                        const std::vector<std::string>& properties = {});

}  // namespace ui
