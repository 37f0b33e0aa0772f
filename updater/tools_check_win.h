// The other-tools check on this machine: the warning box owned by the
// dialog, process snapshots and termination.
#pragma once

#include <windows.h>

#include "tools_check.h"

namespace halvex {

ToolsCheckResult CheckOtherTools(HWND owner);

} // namespace halvex
