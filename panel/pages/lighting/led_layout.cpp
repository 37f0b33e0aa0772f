/*
 * Turns one controller's capabilities into what the lighting page shows. CapsOfCode asks
 * lighting::CodeHasCapability once per capability and stores each answer in a Caps, which
 * OfferedButtons and ParametersOf then read through its call operator. OfferedButtons picks the
 * mode buttons from the first capability tier that matches. PackButtons moves the shown packed
 * buttons into the skin's first positions, and ParametersOf lists the sliders, swatches and
 * markers of one mode. ModeOfButton and ButtonOfMode translate between button identifiers and
 * modes through one shared table.
 */
#include "led_layout.h"

#include "led_ids.h"

namespace ledpage {

using lighting::Capability;

namespace {

// Entry i is the mode of button kFirstModeButton + i, so this order must match the button
// identifiers and the row order of kModeButtonKeys in the dialog's creation code.
constexpr int kButtonModes[14] = {
    lighting::kModeGpuTemperature, lighting::kModeStill,     lighting::kModeRainbow,
    lighting::kModeNvControl,      lighting::kModeBreath,    lighting::kModeCycle,
    lighting::kModeStrobe,         lighting::kModeArgbSync,  lighting::kModeColorBlocking,
    lighting::kModeTwinkle,        lighting::kModeWave,      lighting::kModeWingSpread,
    lighting::kModeDualColor,      lighting::kModeDynamicLight,
};

// Does no range check, so callers pass only identifiers 12461..12474.
void Show(ModeButtons& b, int buttonId) { b.shown[buttonId - kFirstModeButton] = true; }

// The effect-engine rows of the offer: what every engine has, and the block
// effects, spread and dual colour, and dynamic light where the card has them.
void OfferEngine(ModeButtons& b, const Caps& caps, bool blockEffects)
{
    // Every effect engine gets these six buttons, whatever else it has.
    for (int id : {kButtonGpuTemp, kButtonStill, kButtonRainbow, kButtonBreath, kButtonCycle, kButtonStrobe})
        Show(b, id);
    if (blockEffects)
        for (int id : {kButtonColorBlocking, kButtonTwinkle, kButtonWave})
            Show(b, id);
    if (caps(Capability::SpreadAndDual)) {
        Show(b, kButtonWingSpread);
        Show(b, kButtonDualColor);
    }
    if (caps(Capability::DynamicLight))
        Show(b, kButtonDynaLight);
}

// Single-colour and driver-mono hardware edit one brightness level instead of a colour, which is
// why ParametersOf swaps swatches for brightness sliders when this is true.
bool SingleLevel(const Caps& caps)
{
    return caps(Capability::SingleColour) || caps(Capability::DriverMono);
}

} // namespace

// The loop covers capability values 0 up to DriverRgbw, the last index of Caps::has. A capability
// added after DriverRgbw would be neither asked nor stored.
Caps CapsOfCode(int code, const lighting::CodeContext& context)
{
    Caps caps;
    caps.code = code;
    for (int c = 0; c <= int(Capability::DriverRgbw); ++c)
        caps.has[c] = lighting::CodeHasCapability(code, Capability(c), context);
    return caps;
}

// For example, 12463 gives kButtonModes[2], which is Rainbow. Auto ARGB (12475) and any other
// identifier outside the mode range give -1.
int ModeOfButton(int buttonId)
{
    if (buttonId == kButtonOnOff) return lighting::kModeOff;
    if (buttonId < kFirstModeButton || buttonId > kLastModeButton) return -1;
    return kButtonModes[buttonId - kFirstModeButton];
}

// A linear search of the same table; 0 means the mode has no button.
int ButtonOfMode(int mode)
{
    if (mode == lighting::kModeOff) return kButtonOnOff;
    for (int i = 0; i < 14; ++i)
        if (kButtonModes[i] == mode) return kFirstModeButton + i;
    return 0;
}

// LED ONOFF always counts as shown. Any identifier other than Auto ARGB and the fourteen mode
// buttons reports false.
bool ModeButtons::Shows(int buttonId) const
{
    if (buttonId == kButtonOnOff) return true;
    if (buttonId == kButtonAutoArgb) return autoArgb;
    return buttonId >= kFirstModeButton && buttonId <= kLastModeButton && shown[buttonId - kFirstModeButton];
}

// The tiers are tested in order and only the first match applies. A controller with both AutoSync
// and EffectEngine therefore takes the AutoSync branch and never gets the ARGB Sync button.
ModeButtons OfferedButtons(const Caps& caps)
{
    ModeButtons b;
    const int code = caps.code;
    // The ARGB Sync test below applies only to codes 2000..2999.
    const bool wiredRange = code >= 2000 && code <= 2999;
    // The variant is asked only when a controller exists; otherwise it stays -1.
    const int variant = caps(Capability::AnyController) ? lighting::Variant(code) : -1;
    if (!caps(Capability::AnyController)) {
        // No mode button is marked, though Shows still reports LED ONOFF.
        b.none = true;
    } else if (caps(Capability::AutoSync)) {
        OfferEngine(b, caps, true);
        b.autoArgb = true;
    } else if (caps(Capability::EffectEngine)) {
        // Variants 7 and 3 of the wired range, and every other engine as variant 3.
        const bool blocks = caps(Capability::SpreadAndDual) || caps(Capability::BlockEffects);
        OfferEngine(b, caps, blocks);
        // Variant 7 of the wired range is the only case that offers the ARGB Sync button.
        if (wiredRange && variant == 7) Show(b, kButtonArgbSync);
    } else if (caps(Capability::PlainRgb)) {
        for (int id : {kButtonGpuTemp, kButtonStill, kButtonRainbow, kButtonBreath}) Show(b, id);
    } else if (caps(Capability::SingleColour)) {
        for (int id : {kButtonGpuTemp, kButtonStill, kButtonBreath}) Show(b, id);
    } else if (caps(Capability::Legacy) || caps(Capability::DriverZones)) {
        Show(b, kButtonGpuTemp);
        Show(b, kButtonStill);
        // Driver-mono zones lose Rainbow but keep GPU Temperature and Still.
        if (!caps(Capability::DriverMono)) Show(b, kButtonRainbow);
        if (caps(Capability::LegacyV21)) Show(b, kButtonNvCtrl);
    }
    return b;
}

// The packing order puts Cycle before Breath, unlike the identifier order. ARGB Sync and By NVIDIA
// Control are not packed and keep their skin places.
const int kPackedButtons[kPackedCount] = {
    kButtonGpuTemp, kButtonStill,   kButtonRainbow,  kButtonCycle,      kButtonBreath,    kButtonStrobe,
    kButtonColorBlocking, kButtonTwinkle, kButtonWave, kButtonWingSpread, kButtonDualColor, kButtonDynaLight,
};

// next counts the shown buttons met so far. For example, with only GPU Temperature, Still and
// Breath shown, they take positions 0, 1 and 2, while hidden Rainbow keeps position 2 and hidden
// Cycle keeps 3.
void PackButtons(const ModeButtons& buttons, const Point skinPositions[kPackedCount], Point out[kPackedCount])
{
    int next = 0;
    for (int i = 0; i < kPackedCount; ++i)
        out[i] = buttons.Shows(kPackedButtons[i]) ? skinPositions[next++] : skinPositions[i];
}

// Power on Default starts from the FlashSave capability; GPU Temperature, Rainbow and By NVIDIA
// Control then clear it. Modes without a case get no controls.
ParameterLayout ParametersOf(int mode, const Caps& caps)
{
    ParameterLayout p;
    p.powerOnDefault = caps(Capability::FlashSave);
    std::vector<int>& c = p.controls;
    const bool single = SingleLevel(caps);
    switch (mode) {
    case lighting::kModeGpuTemperature:
        // Single-level hardware gets no markers or swatches in this mode, so its list stays empty.
        if (!single)
            c = {kFirstMarker, kFirstMarker + 1, kFirstMarker + 2, kSwatchGpuTempA, kSwatchGpuTempA + 1,
                 kSwatchGpuTempA + 2, kSwatchGpuTempA + 3};
        p.powerOnDefault = false;
        break;
    case lighting::kModeStill:
        c = {single ? kSliderLedBright : kSwatchStill};
        break;
    case lighting::kModeRainbow:
        c = {kSliderRainbowBright, kSliderRainbowSpeed};
        p.powerOnDefault = false;
        break;
    case lighting::kModeNvControl:
        c = {kSwatchNvCtrl};
        p.powerOnDefault = false;
        break;
    case lighting::kModeBreath:
        c = {kSliderBreathSpeed};
        // Speed comes first in both cases, then either the brightness slider or the two breath
        // swatches.
        if (single) c.push_back(kSliderBreathBright);
        else c.insert(c.end(), {kSwatchBreath, kSwatchBreathB});
        break;
    case lighting::kModeCycle:
        c = {kSliderCycleDirection, kSliderCycleSpeed};
        break;
    case lighting::kModeStrobe:
        c = {kSliderStrobeDirection, kSliderStrobeSpeed, kSwatchStrobe};
        break;
    case lighting::kModeColorBlocking:
        c = {kSwatchBlockA, kSwatchBlockA + 1, kSwatchBlockA + 2, kSwatchBlockA + 3,
             kSliderBlockFlow, kSliderBlockDirection, kSliderBlockSpeed};
        break;
    case lighting::kModeTwinkle:
        c = {kSwatchTwinkleA, kSwatchTwinkleB, kSliderTwinkleSpeed};
        break;
    case lighting::kModeWave:
        c = {kSliderWaveDirection, kSliderWaveSpeed};
        break;
    case lighting::kModeWingSpread:
        c = {kSwatchWingA, kSliderWingDirection, kSliderWingSpeed};
        break;
    case lighting::kModeDualColor:
        c = {kSwatchDualA, kSwatchDualB};
        break;
    // These modes show no parameter controls at all.
    default:   // LED ONOFF, ARGB Sync, Dynamic Light
        break;
    }
    return p;
}

} // namespace ledpage
