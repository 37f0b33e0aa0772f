// What the lighting modes need from the lighting page: which mode button is
// checked, pressing one as the user would, selecting one without pressing,
// and the two toggle buttons. The page implements it; the tests use a
// double. Buttons are named by their mode (LedMode; kModeArgbSync is the
// ARGB Sync button, kModeOff the LED ONOFF button). Portable.
#pragma once

namespace lighting {

constexpr int kNoButton = -1;

class LightingPage {
public:
    virtual ~LightingPage() = default;
    // Mode of the checked mode button, kNoButton when none is checked.
    virtual int CheckedModeButton() const = 0;
    // The user's press: the page runs its whole press handler (which calls
    // LightingModes::BeforeModeButtonPress and ApplyLedMode).
    virtual void PressModeButton(int mode) = 0;
    // Shows the button of mode checked and lays the page out, without
    // applying anything (used by a reset).
    virtual void SelectModeButton(int mode) = 0;
    virtual bool ArgbSyncButtonOn() const = 0;      // ARGB Sync ONOFF toggle
    virtual bool DynamicLightButtonOn() const = 0;  // Dynamic Light button state
};

} // namespace lighting
