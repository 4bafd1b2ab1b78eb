/*
 * Writes controls and their properties as plain text. The tree dump goes depth first, a parent's
 * line before those of its children, with the lines collected in one string passed down the
 * recursion; the property dump reads values by name.
 */
#include "ui/dump.h"

#include "ui/property.h"

namespace ui {

std::string DumpLine(const TControl& control) {
  // An unnamed control shows its class instead, so a nameless TPanel starts with "(TPanel)".
  std::string line = control.Name().empty() ? "(" + control.ClassName() + ")" : control.Name();
  line += " " + control.Kind();
  std::string caption = StripAccelerator(control.Caption());
  if (!caption.empty()) line += " " + QuoteText(caption);
  std::string value = control.DumpValue();
  if (!value.empty()) line += " " + value;
  if (!control.EnabledInEffect()) line += " disabled";
  return line;
}

namespace {

void Dump(const TControl& control, bool visibleOnly, int depth, std::string& out) {
  // Returning here leaves out the children as well, because the recursion reaches them through
  // their parent.
  if (visibleOnly && !control.Showing()) return;
  out += std::string(2 * depth, ' ') + DumpLine(control) + "\n";
  for (const TControl* child : control.ControlList()) Dump(*child, visibleOnly, depth + 1, out);
}

}  // namespace

std::string DumpControls(const TControl& root, bool visibleOnly) {
  std::string out;
  Dump(root, visibleOnly, 0, out);
  return out;
}

std::vector<std::string> DumpProperties(const TComponent& component,
                                        const std::vector<std::string>& properties) {
  std::vector<std::string> names = properties.empty() ? component.PropertyNames() : properties;
  std::vector<std::string> lines;
  for (const std::string& name : names) {
    lines.push_back(component.Name() + "." + name + " = " +
                    FormatPropertyValue(component.GetProperty(name)));
  }
  return lines;
}

}  // namespace ui
