/*
 * Answers each capability question from the controller code alone: its decimal range, its last
 * digit, and for a few questions the subsystem ID or the Windows and bridge flags in CodeContext.
 */
#include "controller_code.h"

namespace lighting {

namespace {

bool In(int code, int low, int high) { return code >= low && code <= high; }

bool SubsystemIn(uint32_t id, const uint32_t* list, int count)
{
    for (int i = 0; i < count; ++i)
        if (list[i] == id)
            return true;
    return false;
}

} // namespace

bool IsValidCode(int code)
{
    const uint32_t u = uint32_t(code);
    // The unsigned cast makes every negative code, kNoController included, far above 9999. What
    // remains valid is 0-2, 10-11 and 1000-9999.
    return u <= 9999 && !(u >= 3 && u <= 9) && !(u >= 12 && u <= 999);
}

// Example: 2436 has variant 6.
int Variant(int code) { return code % 10; }

bool CodeHasCapability(int code, Capability capability, const CodeContext& context)
{
    // An invalid code answers false to every question, AnyController included.
    if (!IsValidCode(code))
        return false;
    const int v = Variant(code);
    const uint32_t sub = context.subsystemId;
    switch (capability) {
    case Capability::AnyController: return true;
    case Capability::Legacy: return In(code, 0, 2);
    case Capability::LegacyV21: return code == 2;
    case Capability::PlainRgb: return In(code, 1000, 2999) && v == 0;
    case Capability::SingleColour: return In(code, 1000, 2999) && v == 1;
    case Capability::FirstModel: return code == 1000 || code == 1001;
    case Capability::EffectEngine:
        // Example: 2436 lies in 2400-2999 with variant 6, so it has the effect engine and auto
        // sync. 1202 qualifies through variant 2.
        return (In(code, 1200, 2999) && v == 2) || (In(code, 2000, 2999) && (v == 3 || v == 7)) ||
               (In(code, 2400, 2999) && v == 6);
    case Capability::EffectEngineWired: return In(code, 2000, 2999) && (v == 3 || v == 7);
    case Capability::FlashSave: return In(code, 1600, 2999);
    case Capability::AutoSync: return In(code, 2400, 2999) && v == 6;
    case Capability::DirectionalBlocks: return In(code, 1800, 1999) || In(code, 2400, 2999);
    case Capability::BlockEffects: return In(code, 1700, 1999) || In(code, 2300, 2999);
    case Capability::SpreadAndDual: {
        static const uint32_t kFrom2300[] = {0xF2781569, 0xF27810B0, 0xF2941569, 0xF29410B0};
        static const uint32_t kFrom2400[] = {0xF2961569, 0xF29610B0};
        // Each list is compared against the whole 32-bit subsystem ID. A code of 2400 or above can
        // match either list.
        return (In(code, 2300, 2999) && SubsystemIn(sub, kFrom2300, 4)) ||
               (In(code, 2400, 2999) && SubsystemIn(sub, kFrom2400, 2));
    }
    case Capability::DynamicLight:
        return In(code, 2500, 2999) && context.windows11OrLater && context.dynamicLightDevice;
    case Capability::DriverZones: return code == 10 || code == 11;
    case Capability::DriverMono: {
        static const uint32_t kMono[] = {0xF1071569, 0xF10710B0, 0xF10710DE,
                                         0xF1121569, 0xF11210B0, 0xF11210DE};
        return (code == 10 || code == 11) && SubsystemIn(sub, kMono, 6);
    }
    // Only the low 16 bits, the vendor half, are compared, so any device with that vendor and code
    // 10 qualifies.
    case Capability::DriverRgbw: return code == 10 && (sub & 0xFFFF) == 0x10DE;
    }
    return false;
}

} // namespace lighting
