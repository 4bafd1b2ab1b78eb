/*
 * Builds the error and returns it, leaving the throw to callers.
 */
#include "command.h"

namespace host {

ScriptError UsageError(const CommandLine& c) { return ScriptError("usage: " + c.usage); }

}  // namespace host
