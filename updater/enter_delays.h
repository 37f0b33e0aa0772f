// How long the enter loop waits after each byte of the enter sequence: the
// controller's firmware may be slow to notice, so later attempts wait longer.
// 100 attempts of up to 3 s after each of 8 writes can take many minutes when
// no loader ever answers. Portable.
#pragma once

namespace halvex {

constexpr int kEnterAttempts = 100;

// Milliseconds to wait after each write of attempt 0-99.
using EnterDelayTable = int (*)(int attempt);

// The shipped table: 250 ms for attempts 0-3 rising to 3000 ms for 91-99.
int EnterDelayMs(int attempt);

// For tests only (a test build or twin program selects it): 1 ms throughout,
// so a loader that never answers is reported in seconds.
int ShortEnterDelayMs(int attempt);

} // namespace halvex
