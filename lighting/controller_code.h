// The controller code and the capabilities asked of it. A GPU's lighting
// hardware is one integer: -1 none, 0-2 legacy controller, 10/11 driver-run
// zones, 1000-9999 current controller (model x 10 + variant). Every lighting
// decision is one named question of that code. Portable.
#pragma once

#include <cstdint>

namespace lighting {

constexpr int kNoController = -1;

enum class Capability {
    AnyController,
    Legacy,
    LegacyV21,
    PlainRgb,
    SingleColour,
    FirstModel,
    EffectEngine,
    EffectEngineWired,
    FlashSave,
    AutoSync,
    DirectionalBlocks,
    BlockEffects,
    SpreadAndDual,
    DynamicLight,
    DriverZones,
    DriverMono,
    DriverRgbw,
};

// Facts beside the code that a few capabilities depend on.
struct CodeContext {
    uint32_t subsystemId = 0;          // device ID high 16 bits, vendor ID low 16 bits
    bool windows11OrLater = false;
    bool dynamicLightDevice = false;   // the dynamic-lighting bridge device was found
};

// Valid: read as unsigned at most 9999, and neither 3-9 nor 12-999.
bool IsValidCode(int code);
int Variant(int code);   // last decimal digit
bool CodeHasCapability(int code, Capability capability, const CodeContext& context);

} // namespace lighting
