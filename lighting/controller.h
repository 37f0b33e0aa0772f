// The lighting controller protocol: the process-wide controller table and
// every operation on a GPU's lighting hardware, dispatched on the GPU's
// controller code. Operations send their bytes and stop at the first failed
// transfer; none reports an error unless its comment says so (the bool
// results tell tests and callers whether the whole sequence went out).
// Portable: all hardware access goes through LightingHardware.
#pragma once

#include "controller_code.h"
#include "lighting_hardware.h"
#include "zone_record.h"

#include <cstddef>
#include <cstdint>

namespace lighting {

constexpr int kMaxGpus = 128;

// An entry that was never identified holds no controller: code 0 would read
// as a legacy controller and send its bytes to 0x10 on a card that may have
// a current controller (or none).
struct ControllerEntry {
    int code = kNoController;
    uint32_t pciDeviceId = 0;
    uint32_t pciSubsystemId = 0;
};

// Colour word: red bits 0-7, green 8-15, blue 16-23, white 24-31.
inline uint8_t Red(uint32_t c) { return uint8_t(c); }
inline uint8_t Green(uint32_t c) { return uint8_t(c >> 8); }
inline uint8_t Blue(uint32_t c) { return uint8_t(c >> 16); }
inline uint8_t White(uint32_t c) { return uint8_t(c >> 24); }
inline uint32_t MakeColour(uint8_t r, uint8_t g, uint8_t b, uint8_t w = 0)
{
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(w) << 24;
}

// Colour blocking's command bytes 2 and 3 (dual colour sends none).
struct BlockFlow {
    uint8_t flowByte;
    uint8_t speed;
};

class Controller {
public:
    explicit Controller(LightingHardware& hw) : hw_(hw) {}

    LightingHardware& Hardware() { return hw_; }

    // Controller table. RefreshTable identifies every GPU, reads its PCI
    // identifiers and the Windows version; before the first refresh every
    // entry is "no controller yet" (code -1, zero identifiers).
    void RefreshTable();
    // Whether RefreshTable has run (a table entry set by SetEntry counts too).
    bool Identified() const { return identified_; }
    const ControllerEntry& Entry(int gpu) const;
    void SetEntry(int gpu, const ControllerEntry& entry);
    int Code(int gpu) const { return Entry(gpu).code; }

    bool HasCapability(int gpu, Capability capability) const;

    // Whether OpenDynamicLightDevice found the bridge (DynamicLight needs it).
    void SetDynamicLightDevice(bool present) { dynamicLightDevice_ = present; }
    void SetWindows11OrLater(bool yes) { windows11_ = yes; }
    // The current GPU's LedCtrlNVLogo, which static colours on driver zones
    // carry as their second word.
    void SetLogoBrightness(uint32_t pct) { logoBrightness_ = pct; }

    int ReadSyncStatus(int gpu);
    bool SetSyncInhibit(int gpu, bool syncOn);
    bool StopEffect(int gpu);
    bool SetStaticColour(int gpu, uint32_t colour, int brightnessPct, bool colourOnly);
    bool SetLegacyPreset(int gpu, int preset);
    bool SendSyncCommand(int gpu, uint8_t command);
    bool SendCycle(int gpu, int direction, int speed);
    bool SendStrobe(int gpu, int direction, int speed, uint32_t colour);
    bool SendWingSpread(int gpu, int direction, int speed, uint32_t colour);
    bool SendWave(int gpu, int direction, int speed);
    bool SendTwinkle(int gpu, uint32_t colourA, uint32_t colourB, int speed);
    // flow null: dual colour; otherwise colour blocking.
    bool SendBlocks(int gpu, const uint8_t sizes[4], const uint32_t colours[4], const BlockFlow* flow);
    bool SendBreath(int gpu, uint32_t colourA, uint32_t colourB, uint16_t riseMs, uint16_t fallMs);

    // Driver zones; each returns the driver's status (0 = success).
    int GetIllumZones(int gpu, bool defaults, ZoneRecord& record);
    // zone 0 = all zones; colours in zone order (zone n > 0 takes word n-1).
    // -1 for a missing colour list or a zone beyond 32 or the zone count.
    int SetIllumZones(int gpu, int zone, const uint32_t* colours, size_t colourCount, bool defaults,
                      int brightnessPct);
    int SetIllumBreath(int gpu, uint32_t colourA, uint32_t colourB, uint16_t riseMs, uint16_t fallMs);

private:
    bool Write(int gpu, uint8_t reg, const uint8_t* data, uint8_t length);
    bool WriteByte(int gpu, uint8_t reg, uint8_t value) { return Write(gpu, reg, &value, 1); }
    bool SendStrobeBlock(int gpu, int direction, int speed, uint8_t kind, uint32_t colour);

    LightingHardware& hw_;
    ControllerEntry table_[kMaxGpus];
    bool identified_ = false;
    bool dynamicLightDevice_ = false;
    bool windows11_ = false;
    uint32_t logoBrightness_ = 100;
};

} // namespace lighting
