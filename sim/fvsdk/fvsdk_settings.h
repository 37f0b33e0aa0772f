// What the frame-rate SDK's block of the machine state holds: whether the SDK
// is installed, the faults a scenario can force on it and the simulated games
// whose frame rates it reports. Plain data only: the block lives in a
// memory-mapped file shared by processes. Portable: no Windows headers.
#pragma once

#include <cstdint>
#include <type_traits>

#include "fvsdk_model.h"

namespace vgpu::fvsdk {

constexpr int kMaxGames = 4;
constexpr int kMaxGpuIndex = 127;

// One simulated game. A game with fps 0 is not running.
struct GameSettings {
    double fps;        // average frame rate it renders at
    double jitterPct;  // each frame time varies by up to this percent either way
    int32_t gpu;       // GPU index it renders on
    int32_t reserved;
};

struct Settings {
    uint32_t magic;        // kSettingsMagic once Reset ran
    int32_t present;       // 0: the DLL refuses to load (no SDK installed)
    int32_t pollStatus;    // what poll answers; 0 is "new data ready"
    int32_t fetchStatus;   // what the first fetch answers; 2 is the normal answer
    int32_t resize;        // 1: every poll changes how many elements each list has
    int32_t reserved;
    GameSettings games[kMaxGames];
};

constexpr uint32_t kSettingsMagic = 0x31535646;  // "FVS1"

static_assert(std::is_trivially_copyable<Settings>::value, "the block is shared memory");
static_assert(sizeof(Settings) <= kStateBytes, "settings must fit the reserved block");

// The settings inside a block. A block that was never Reset reads as the
// defaults (a zeroed block is not a valid machine).
Settings ReadSettings(const void* block);

} // namespace vgpu::fvsdk
