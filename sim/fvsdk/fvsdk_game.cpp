#include "fvsdk_game.h"

#include <algorithm>
#include <vector>

namespace vgpu::fvsdk {
namespace {

// Small deterministic generator: the figures of one second depend only on
// the game and the second, so every process sees the same game.
uint32_t Next(uint64_t& s) {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(s >> 33);
}

} // namespace

GameFigures SampleGame(const GameSettings& game, int gameIndex, uint64_t nowMs) {
    GameFigures f{};
    if (!(game.fps > 0.0)) return f;
    const double meanMs = 1000.0 / game.fps;
    const double spread = std::min(std::max(game.jitterPct, 0.0), 90.0) / 100.0;
    uint64_t seed = (nowMs / 1000) * 0x9E3779B97F4A7C15ULL + static_cast<uint64_t>(gameIndex) + 1;
    std::vector<double> times;
    double total = 0.0;
    // One second of frames; at least one frame even for a game slower than 1 fps.
    while (total < 1000.0 || times.empty()) {
        const double u = (Next(seed) / 1073741824.0) - 1.0;   // 31 bits: -1 .. 1
        const double t = meanMs * (1.0 + spread * u);
        times.push_back(t);
        total += t;
        if (times.size() >= 100000) break;   // 10000 fps for a second is the ceiling
    }
    f.frames = times.size();
    f.windowMs = total;
    f.avgFrameTimeMs = total / static_cast<double>(times.size());
    f.avgFps = 1000.0 * static_cast<double>(times.size()) / total;
    // Nearest rank: the frame time that 99 % of frames do not exceed.
    std::sort(times.begin(), times.end());
    size_t rank = (times.size() * 99 + 99) / 100;   // ceil(0.99 n)
    f.fps99 = 1000.0 / times[rank - 1];
    return f;
}

} // namespace vgpu::fvsdk
