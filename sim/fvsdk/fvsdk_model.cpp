// Defaults, scenario keys and key listing of the frame-rate SDK's block.
#include "fvsdk_model.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fvsdk_settings.h"

namespace vgpu::fvsdk {
namespace {

// sizeof kPrefix - 1 drops the terminator, so the comparisons below use its 6 characters.
constexpr const char kPrefix[] = "fvsdk.";

// The settings that a fresh or unrecognised block reads as: present, a poll status of 0, a fetch
// status of 2, no resizing and one game.
Settings Defaults() {
    Settings s{};
    s.magic = kSettingsMagic;
    s.present = 1;
    s.pollStatus = 0;
    s.fetchStatus = 2;
    s.resize = 0;
    // One game running on the first GPU, so a fresh machine shows frame rates.
    s.games[0] = GameSettings{90.0, 15.0, 0, 0};
    return s;
}

// Accepts only a whole decimal integer within lo..hi. Empty text, trailing characters such as
// "1x", out-of-range values and strtol overflow (errno set) all fail and leave out untouched.
bool ParseInt(const char* text, long lo, long hi, int32_t* out) {
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    *out = static_cast<int32_t>(v);
    return true;
}

// The same checks as ParseInt, and also rejects "inf" and "nan": strtod parses them, but isfinite
// fails.
bool ParseDouble(const char* text, double lo, double hi, double* out) {
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || v < lo || v > hi) return false;
    *out = v;
    return true;
}

// An unknown field name gives false. Fps may be 0 to 10000, jitter 0 to 90, and gpu 0 to
// kMaxGpuIndex.
bool ApplyGameKey(GameSettings& game, const char* field, const char* value) {
    if (std::strcmp(field, "fps") == 0) return ParseDouble(value, 0.0, 10000.0, &game.fps);
    if (std::strcmp(field, "jitter") == 0) return ParseDouble(value, 0.0, 90.0, &game.jitterPct);
    if (std::strcmp(field, "gpu") == 0) return ParseInt(value, 0, kMaxGpuIndex, &game.gpu);
    return false;
}

} // namespace

// The block is trusted only when its magic matches; otherwise the defaults come back and the block
// is left as it was.
Settings ReadSettings(const void* block) {
    Settings s;
    std::memcpy(&s, block, sizeof s);
    return s.magic == kSettingsMagic ? s : Defaults();
}

// Writes the defaults, magic included, over the start of the block.
void Reset(void* block) {
    Settings s = Defaults();
    std::memcpy(block, &s, sizeof s);
}

// Edits a copy and writes it back only on success, so a rejected key or value leaves the block
// unchanged. A block that read as the defaults is written back with the magic, so one accepted key
// also initialises it.
bool ApplyKey(void* block, const char* key, const char* value) {
    if (!block || !key || std::strncmp(key, kPrefix, sizeof kPrefix - 1) != 0) return false;
    const char* name = key + sizeof kPrefix - 1;
    Settings s = ReadSettings(block);
    bool ok = false;
    if (std::strcmp(name, "present") == 0) {
        ok = ParseInt(value, 0, 1, &s.present);
    } else if (std::strcmp(name, "poll_status") == 0) {
        ok = ParseInt(value, -2147483647L - 1, 2147483647L, &s.pollStatus);
    } else if (std::strcmp(name, "fetch_status") == 0) {
        ok = ParseInt(value, -2147483647L - 1, 2147483647L, &s.fetchStatus);
    } else if (std::strcmp(name, "resize") == 0) {
        ok = ParseInt(value, 0, 1, &s.resize);
    } else if (std::strncmp(name, "game", 4) == 0 && name[4] >= '0' &&
               name[4] < '0' + kMaxGames && name[5] == '.') {
        // Game keys take one digit below kMaxGames and then a dot: "fvsdk.game1.fps" selects
        // games[1] and passes "fps" on.
        ok = ApplyGameKey(s.games[name[4] - '0'], name + 6, value);
    }
    if (ok) std::memcpy(block, &s, sizeof s);
    return ok;
}

// Emits every key that ApplyKey accepts, in a fixed order and in the same key form, with doubles
// printed by %g and ints by %d.
void Dump(const void* block, EmitKey emit, void* context) {
    const Settings s = ReadSettings(block);
    char key[32];
    char value[32];
    // key and value are overwritten for each emit, so emit must copy anything it keeps.
    auto emitInt = [&](const char* k, int32_t v) {
        std::snprintf(value, sizeof value, "%d", static_cast<int>(v));
        emit(context, k, value);
    };
    emitInt("fvsdk.present", s.present);
    emitInt("fvsdk.poll_status", s.pollStatus);
    emitInt("fvsdk.fetch_status", s.fetchStatus);
    emitInt("fvsdk.resize", s.resize);
    for (int i = 0; i < kMaxGames; ++i) {
        const GameSettings& g = s.games[i];
        std::snprintf(key, sizeof key, "fvsdk.game%d.fps", i);
        std::snprintf(value, sizeof value, "%g", g.fps);
        emit(context, key, value);
        std::snprintf(key, sizeof key, "fvsdk.game%d.jitter", i);
        std::snprintf(value, sizeof value, "%g", g.jitterPct);
        emit(context, key, value);
        std::snprintf(key, sizeof key, "fvsdk.game%d.gpu", i);
        emitInt(key, g.gpu);
    }
}

} // namespace vgpu::fvsdk
