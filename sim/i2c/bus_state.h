// The plain-data state of one GPU's I2C bus devices, placed in the per-GPU
// block of the shared machine state. All zero bytes is a valid state: an
// empty bus. No pointers, no heap: several processes map the same bytes.
#pragma once

#include <cstdint>

#include "firmware_constants.h"
#include "i2c_bus.h"

namespace vgpu::i2c {

enum class LedKind : uint8_t { None = 0, Current = 1, Legacy = 2 };

// Loader steps that a scenario can make fail on purpose (answer 0x5A03).
enum class LoaderFault : uint8_t { None = 0, Erase, Program, Verify, Checksum, Leave };

enum class LoaderPhase : uint8_t { Idle = 0, Program, Verify, Checksum };

struct CurrentController {
    uint16_t model;          // model digits of the running firmware, e.g. 250
    uint8_t family;          // hardware family, fixed by the board: decides the flash layout
    uint8_t variant;         // 0-31, board wiring
    char letters[5];         // identification letters
    uint8_t inLoader;        // 1: answers only at the loader address
    uint8_t syncState;       // bits 0-6 of register 0xEF, set by the motherboard side
    uint8_t syncInhibit;     // bit 7 of register 0xEF
    uint8_t pointer;         // register pointer for reads without a register address
    uint8_t saveProgress;    // bytes of the save sequence seen so far
    uint8_t enterProgress;   // bytes of the enter sequence seen so far
    uint8_t effectLength;
    uint8_t effect[kEffectMaxLength];
    uint8_t segmentHeader[kSegmentHeaderLength];
    uint8_t lampsWritten;    // highest lamp index written + 1
    uint8_t lamps[kMaxLamps * 3];
    uint8_t regs[256];       // plain registers as last written
    uint32_t saves;          // completed save sequences
};

struct UpdateLoader {
    uint8_t silent;          // 1: ignores the enter sequence and never answers
    uint8_t corruptNext;     // 1: the next answer read carries a wrong complement
    uint8_t leaving;         // leave accepted: the firmware starts once the answer is read
    LoaderFault fault;
    LoaderPhase phase;
    uint16_t answer;         // answer to the last packet or block
    uint32_t first;          // range of the running program, verify or checksum
    uint32_t last;
    uint32_t cursor;         // next address a data block goes to
    uint8_t erased[kFlashPages];   // pages erased since the loader was entered
};

struct Flash {
    uint8_t main[kMainFlashLength];
    uint8_t info[kInfoFlashLength];
};

struct LegacyController {
    uint8_t awake;           // asleep it shows neither letters nor version
    uint8_t pointer;
    char version[3];         // registers 0x0C-0x0E once awake
    char letters[5];         // registers 0x07-0x0B once awake
    uint8_t regs[16];        // 0x00-0x06 as last written (colour and mode)
    uint8_t latch[12];       // writes to 0x00-0x0B while asleep
};

struct BusState {
    LedKind kind;
    CurrentController current;
    UpdateLoader loader;
    Flash flash;
    LegacyController legacy;
};

static_assert(sizeof(BusState) <= kStateBytes, "bus state must fit its block");

inline BusState& StateOf(void* block) { return *static_cast<BusState*>(block); }
inline const BusState& StateOf(const void* block) { return *static_cast<const BusState*>(block); }

} // namespace vgpu::i2c
