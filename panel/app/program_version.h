// The running program's version as users see it ("11.13"): the major and
// minor numbers of its version resource, so the build sets it in one place.
#pragma once

#include <string>

// Empty when the program carries no version resource.
std::wstring RunningProgramVersion();
