// The lighting modes: the working copy of the current GPU's settings, the
// applies that turn settings into controller commands, the 200 ms lighting
// tick (ApplyAllGpus in its refresh form), the automatic-sync watch, the
// resets and the dynamic-lighting bridge's per-tick walk. Everything runs on
// the panel's user-interface thread. Portable.
#pragma once

#include "colour_rules.h"
#include "controller.h"
#include "dynamic_light_frame.h"
#include "flash_save.h"
#include "gpu_value_store.h"
#include "led_settings.h"
#include "lighting_page.h"

#include <functional>

namespace lighting {

constexpr int kTemperatureRows = 64;

class LightingModes {
public:
    LightingModes(Controller& controller, GpuValueStore& store, SleepMs sleep = RealSleepMs);

    // The page, once it exists (null until then, and in the main window's
    // applies before the page is created).
    void SetPage(LightingPage* page) { page_ = page; }
    // While a save to flash runs on a GPU, the tick leaves that GPU alone so
    // that no colour write lands in the middle of the save sequence.
    void SetFlashSaver(FlashSaver* saver) { saver_ = saver; }
    // Power on Default: the current GPU's save to flash on the saver's
    // worker, which tells window when it ends. False when it did not start
    // (no saver, or a save still runs: two sequences must not mix).
    bool SaveToFlash(void* window);
    // The last save to flash: still running, or ended without reaching the
    // flash (the controller did not take a write).
    bool SaveToFlashRunning() const;
    bool SaveToFlashFailed() const;

    void SetCurrentGpu(int gpu) { currentGpu_ = gpu; }
    int CurrentGpu() const { return currentGpu_; }

    // Working copy of the current GPU (the page edits it, then applies).
    LedSettings& Settings() { return settings_; }
    TemperatureRow& Row(int gpu);
    int RainbowPosition() const { return rainbowPosition_; }
    void SetRainbowPosition(int p) { rainbowPosition_ = WrapHuePosition(p); }
    int RememberedButton() const { return rememberedButton_; }
    bool Busy() const { return busy_; }

    void LoadLedSettings();
    void SaveLedSettings();
    void ApplyLedMode();
    // full: start-up, resume, profile load; otherwise the 200 ms tick and a
    // change of the selected GPU.
    void ApplyAllGpus(bool full);

    // Each GPU's stored mode is read once and kept: the tick would otherwise
    // read it from the registry five times a second. Everything that writes
    // a mode goes through SaveLedSettings or a full ApplyAllGpus, which both
    // forget the kept modes; a caller that writes one itself forgets them too.
    void ForgetStoredModes();
    // Told whenever the kept modes are forgotten (a mode may have changed):
    // the owner of the tick's timer goes back to the fast tick.
    void SetModesForgottenListener(std::function<void()> listener) { modesForgotten_ = std::move(listener); }
    // True when some GPU runs a mode whose colours the panel sends each tick
    // (GPU temperature, rainbow); otherwise a tick has nothing to send.
    bool PanelRunsColours();
    // Three ticks' work at once (rainbow steps, one sync poll) for a timer
    // three times slower, while PanelRunsColours() is false.
    void ApplyAllGpusStatic();

    uint32_t GpuTemperatureColour(int gpu);
    void RainbowStep();
    void AutoSyncPoll();

    // The page's mode button press, before it checks the new button: turns
    // LedCtrlAutoARGB off when the user leaves a sync the watch started.
    void BeforeModeButtonPress(int mode);
    // The rest of a press, after the page checked its button: the toggle
    // buttons into the working copy, the sync inhibit, ApplyLedMode.
    void ApplyAfterPress();

    void ResetLedSettings(bool hardware);
    // WM_QUERYENDSESSION: first-model cards keep a green that suits a
    // machine without the panel.
    void EndSessionColours();
    // Exit: automatic sync back on for every GPU.
    void ReleaseSyncInhibit();
    // LedCtrlMode for a profile that stores none.
    int ProfileDefaultMode(int gpu) const;

    // The bridge's 100 ms walk: one frame read for the first GPU in mode 16,
    // sent to every such GPU. False when no GPU wanted one or it failed.
    bool DynamicLightTick(LightFrameSource& source);

private:
    void SendStoredMode(int gpu, const LedSettings& s);
    bool StoredMode(int gpu, uint32_t& mode);
    bool ModeForcedOff(int gpu) const;
    void LeaveSyncRule(int pressedMode);
    bool CurrentIs(Capability c) const { return controller_.HasCapability(currentGpu_, c); }

    Controller& controller_;
    GpuValueStore& store_;
    SleepMs sleep_;
    LightingPage* page_ = nullptr;
    FlashSaver* saver_ = nullptr;
    int currentGpu_ = 0;
    LedSettings settings_;
    TemperatureRow rows_[kTemperatureRows];
    TemperatureRow spareRow_;   // GPUs past the 64 rows
    int rainbowPosition_ = 0;
    int rememberedButton_ = kNoButton;
    int lastAppliedMode_ = -1;
    int tickCalls_ = 0;
    bool busy_ = false;
    // Modes read once since the last ForgetStoredModes (kept only when read).
    uint32_t storedMode_[kMaxGpus] = {};
    bool storedModeKnown_[kMaxGpus] = {};
    std::function<void()> modesForgotten_;
};

} // namespace lighting
