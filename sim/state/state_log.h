// The machine's two logs (driver set calls, I2C transfers): ring buffers in
// the shared state so that any process can list what reached the "hardware".
// Portable.
#pragma once

#include <string>
#include <vector>

#include "machine_state.h"

namespace vgpu {

void AppendLog(Log& log, uint64_t nowMs, const std::string& text);
// Entries from the mark on (as many as the ring still holds).
std::vector<std::string> LogLines(const Log& log);

} // namespace vgpu
