// A reader and the monitor running concurrently for many cycles while the
// SDK resizes its lists every poll and the machine's values keep changing.
// Shared by the gtest and the ThreadSanitizer build.
#pragma once

#include <string>

// Runs until the reader has taken `takes` sets of readings, or for a minute
// on a busy machine. Empty result: every set it took was whole and
// consistent; else what went wrong.
std::string RunMonitorStress(int takes);
