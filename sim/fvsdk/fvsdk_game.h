// A simulated game: the frame times it renders in the second before a moment,
// and the frame-rate figures the SDK reports from them. Deterministic: the
// same game at the same moment always gives the same figures.
#pragma once

#include <cstdint>

#include "fvsdk_settings.h"

namespace vgpu::fvsdk {

struct GameFigures {
    uint64_t frames;          // frames finished within the window
    double windowMs;          // their total time
    double avgFps;            // frames / window
    double fps99;             // the rate of the 99th-percentile frame time
    double avgFrameTimeMs;
};

// Figures of the game over the last second before nowMs. A game that is not
// running (fps 0) gives all zeros.
GameFigures SampleGame(const GameSettings& game, int gameIndex, uint64_t nowMs);

} // namespace vgpu::fvsdk
