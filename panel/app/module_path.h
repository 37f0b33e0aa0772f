// The full path of the running executable, however long; empty on failure.
#pragma once

#include <string>

std::wstring RunningExecutablePath();
