// The frame-rate SDK's own part of the shared machine state: its presence,
// its faults and the simulated game. Plain data in a block of the machine
// state (a memory-mapped file); the machine layer owns the block and its
// lock, this module owns what is inside it. Portable: no Windows headers.
#pragma once

#include <cstddef>

namespace vgpu::fvsdk {

// Size of the machine-wide block that the machine state reserves.
constexpr size_t kStateBytes = 64 * 1024;

void Reset(void* block);

// Keys relative to the machine, all beginning with "fvsdk." (e.g.
// "fvsdk.present"). Returns false for an unknown key or a bad value.
bool ApplyKey(void* block, const char* key, const char* value);

using EmitKey = void (*)(void* context, const char* key, const char* value);
void Dump(const void* block, EmitKey emit, void* context);

} // namespace vgpu::fvsdk
