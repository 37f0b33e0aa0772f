// The running program's own version resource, read from its loaded image.
// VERSION.dll is not used: Windows does not protect it from a copy planted
// beside a program, and every program of the suite may run elevated.
#pragma once

#include <windows.h>

namespace diag {

// The fixed part (VS_FIXEDFILEINFO) of the version resource of the running
// executable. False, leaving `info` alone, when it has none or it is damaged.
bool ReadOwnVersion(VS_FIXEDFILEINFO& info);

} // namespace diag
