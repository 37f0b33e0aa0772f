/*
 * Drives the lighting modes of every GPU through Controller. A mode press saves the working copy
 * of the current GPU, reloads it and sends its mode; the periodic ApplyAllGpus(false) tick
 * recolours only GPUs whose stored mode is GPU temperature or rainbow, and ApplyAllGpus(true)
 * resends every GPU's stored settings. Stored modes are cached per GPU and cleared by
 * ForgetStoredModes whenever settings are written or fully reloaded. Temperature rows, the rainbow
 * position and the remembered mode button are shared by the tick, the auto-sync poll and the page,
 * and a GPU whose flash save runs is skipped by both ticks.
 */
#include "lighting_modes.h"

#include <algorithm>

namespace lighting {

namespace {

// Copies the four band colours and three thresholds that BandColour and TemperatureBand use.
TemperatureRow RowFromSettings(const LedSettings& s)
{
    TemperatureRow row;
    for (int i = 0; i < 4; ++i)
        row.colour[i] = s[LedKey(kLedGpuTempColorA + i)];
    for (int i = 0; i < 3; ++i)
        row.threshold[i] = int(s[LedKey(kLedGpuTemperatureA + i)]);
    return row;
}

// Reads one key of a GPU with its load default and mask.
uint32_t ReadKey(GpuValueStore& store, int gpu, LedKey key)
{
    uint32_t raw;
    // The same default and mask as LoadGpuLedSettings, so the tick sees the values a full load
    // would.
    if (!ReadGpuNumber(store, gpu, KeyInfo(key).name, raw))
        raw = KeyInfo(key).loadDefault;
    return MaskLoadedValue(key, raw);
}

} // namespace

LightingModes::LightingModes(Controller& controller, GpuValueStore& store, SleepMs sleep)
    : controller_(controller), store_(store), sleep_(sleep ? sleep : RealSleepMs)
{
    // The working copy holds load defaults until LoadLedSettings runs.
    settings_.SetLoadDefaults();
    for (TemperatureRow& row : rows_)
        row = DefaultTemperatureRow();
    spareRow_ = DefaultTemperatureRow();
}

TemperatureRow& LightingModes::Row(int gpu)
{
    // The rows cover 64 GPUs while the GPU table holds 128: the others share
    // a scratch row that each use fills first.
    return gpu >= 0 && gpu < kTemperatureRows ? rows_[gpu] : spareRow_;
}

bool LightingModes::ModeForcedOff(int gpu) const
{
    // GPUs without any controller load as Off and are skipped by the ticks.
    return !controller_.HasCapability(gpu, Capability::AnyController);
}

void LightingModes::LoadLedSettings()
{
    LoadGpuLedSettings(store_, currentGpu_, settings_);
    if (ModeForcedOff(currentGpu_))
        settings_[kLedMode] = kModeOff;
    Row(currentGpu_) = RowFromSettings(settings_);
    // The logo brightness is sent on every load.
    controller_.SetLogoBrightness(settings_[kLedNVLogo]);
}

void LightingModes::SaveLedSettings()
{
    // Clearing the cache before writing makes the next tick read the mode just saved.
    ForgetStoredModes();
    // A checked mode button wins over the working copy's mode; with none checked, the copy's mode
    // is saved.
    if (page_ && page_->CheckedModeButton() != kNoButton)
        settings_[kLedMode] = uint32_t(page_->CheckedModeButton());
    SaveGpuLedSettings(store_, currentGpu_, settings_);
}

void LightingModes::ApplyLedMode()
{
    busy_ = true;
    // Saving before loading makes the sent mode go through the load masks and the forced-Off rule.
    SaveLedSettings();
    LoadLedSettings();
    const int gpu = currentGpu_;
    const int mode = int(settings_[kLedMode]);
    // The stop and the 100 ms wait come only when the mode changes to blocks, dual colour or
    // dynamic light; reapplying the same mode skips them.
    if (mode != lastAppliedMode_) {
        lastAppliedMode_ = mode;
        if (mode == kModeColorBlocking || mode == kModeDualColor || mode == kModeDynamicLight) {
            controller_.StopEffect(gpu);
            sleep_(100);
        }
    }
    if (mode == kModeGpuTemperature) {
        // Temperature and rainbow are set once here; the tick keeps them changing, and rainbow
        // restarts at hue 0.
        controller_.SetStaticColour(gpu, GpuTemperatureColour(gpu), 100, false);
    } else if (mode == kModeRainbow) {
        rainbowPosition_ = 0;
        controller_.SetStaticColour(gpu, HueColour(0), int(settings_[kLedRainbowBright]), false);
    } else {
        SendStoredMode(gpu, settings_);
    }
    busy_ = false;
}

// Modes the controller runs itself (and Still, NvCtrl, Off), from a GPU's
// settings.
void LightingModes::SendStoredMode(int gpu, const LedSettings& s)
{
    Controller& c = controller_;
    switch (int(s[kLedMode])) {
    case kModeStill:
        c.SetStaticColour(gpu, s[kLedColor], int(s[kLedBrightnessPct]), false);
        break;
    case kModeNvControl:
        c.SetLegacyPreset(gpu, int(s[kLedNVColor]));
        break;
    case kModeBreath: {
        // Truncated to 16 bits and used for both time arguments; the reset value 2800 fits.
        const uint16_t time = uint16_t(s[kLedBreathSpeed]);
        c.StopEffect(gpu);
        c.SetIllumBreath(gpu, s[kLedBreathColor], s[kLedBreathColorB], time, time);
        c.SendBreath(gpu, s[kLedBreathColor], s[kLedBreathColorB], time, time);
        break;
    }
    case kModeCycle:
        c.SendCycle(gpu, int(s[kLedCycleDirection]), int(s[kLedCycleSpeed]));
        break;
    case kModeStrobe:
        c.SendStrobe(gpu, int(s[kLedStrobeDirection]), int(s[kLedStrobeSpeed]), s[kLedStrobeColor]);
        break;
    case kModeArgbSync:
        c.SendSyncCommand(gpu, 0x80);
        break;
    case kModeOff:
        c.SetStaticColour(gpu, 0, 100, false);
        break;
    case kModeColorBlocking: {
        // Flow on gives 1 for direction 1, else 0; flow off gives 2 only on a directional-blocks
        // controller with a direction other than 1, else 3.
        const bool dir1 = s[kLedBlockDirection] == 1;
        BlockFlow flow;
        if (s[kLedBlockFlow] != 0)
            flow.flowByte = dir1 ? 1 : 0;
        else
            flow.flowByte = c.HasCapability(gpu, Capability::DirectionalBlocks) && !dir1 ? 2 : 3;
        flow.speed = uint8_t(s[kLedBlockSpeed]);
        // Sizes are truncated to 8 bits.
        const uint8_t sizes[4] = {uint8_t(s[kLedBlockAmountA]), uint8_t(s[kLedBlockAmountB]),
                                  uint8_t(s[kLedBlockAmountC]), uint8_t(s[kLedBlockAmountD])};
        const uint32_t colours[4] = {s[kLedGpuBlockColorA], s[kLedGpuBlockColorB],
                                     s[kLedGpuBlockColorC], s[kLedGpuBlockColorD]};
        c.SendBlocks(gpu, sizes, colours, &flow);
        break;
    }
    case kModeTwinkle:
        c.SendTwinkle(gpu, s[kLedTwinkleColorA], s[kLedTwinkleColorB], int(s[kLedTwinkleSpeed]));
        break;
    case kModeWave:
        c.SendWave(gpu, int(s[kLedWaveDirection]), int(s[kLedWaveSpeed]));
        break;
    case kModeWingSpread:
        c.SendWingSpread(gpu, int(s[kLedWingSpreadDirection]), int(s[kLedWingSpreadSpeed]),
                         s[kLedWingSpreadColorA]);
        break;
    case kModeDualColor: {
        const uint8_t sizes[4] = {uint8_t(s[kLedDualAmountA]), uint8_t(s[kLedDualAmountB]),
                                  uint8_t(s[kLedDualAmountC]), uint8_t(s[kLedDualAmountD])};
        const uint32_t colours[4] = {s[kLedDualColorA], s[kLedDualColorB], s[kLedDualColorC],
                                     s[kLedDualColorD]};
        // Dual colour uses the same block command without flow settings.
        c.SendBlocks(gpu, sizes, colours, nullptr);
        break;
    }
    case kModeDynamicLight:
        // The same sync command as ARGB sync with 0xC0; the frames themselves go out from
        // DynamicLightTick.
        c.SendSyncCommand(gpu, 0xC0);
        break;
    default:
        break;   // 8, 15 and unknown modes send nothing
    }
}

void LightingModes::ForgetStoredModes()
{
    // Every GPU's cached mode is dropped; the callback runs after that.
    for (bool& known : storedModeKnown_)
        known = false;
    if (modesForgotten_)
        modesForgotten_();
}

bool LightingModes::StoredMode(int gpu, uint32_t& mode)
{
    if (gpu < 0 || gpu >= kMaxGpus)
        return false;
    if (!storedModeKnown_[gpu]) {
        // Read only when not cached; a successful read stays cached until the next
        // ForgetStoredModes.
        if (!ReadGpuNumber(store_, gpu, KeyInfo(kLedMode).name, storedMode_[gpu]))
            return false;   // a failed read is not kept: the next tick reads again
        storedModeKnown_[gpu] = true;
    }
    mode = storedMode_[gpu];
    return true;
}

bool LightingModes::PanelRunsColours()
{
    // Bounded by kMaxGpus, the size of the cache arrays.
    const int count = std::min(controller_.Hardware().GpuCount(), kMaxGpus);
    for (int gpu = 0; gpu < count; ++gpu) {
        uint32_t mode;
        // True when any GPU with a controller has temperature or rainbow stored; unreadable modes
        // count as neither.
        if (StoredMode(gpu, mode) && !ModeForcedOff(gpu) &&
            (mode == kModeGpuTemperature || mode == kModeRainbow))
            return true;
    }
    return false;
}

void LightingModes::ApplyAllGpusStatic()
{
    // Three ticks in a row: the rainbow advances three steps and the every-third-call sync poll is
    // reached.
    for (int i = 0; i < 3; ++i)
        ApplyAllGpus(false);
}

void LightingModes::ApplyAllGpus(bool full)
{
    if (full) {
        ForgetStoredModes();   // a profile load or a restart of the settings
        LoadLedSettings();
    }
    const int count = std::min(controller_.Hardware().GpuCount(), kMaxGpus);
    for (int gpu = 0; gpu < count; ++gpu) {
        if (full) {
            LedSettings s;
            bool present[kLedKeyCount];
            LoadGpuLedSettings(store_, gpu, s, present);
            // In the full pass a missing colour key gives 0, not the load default.
            if (!present[kLedColor])
                s[kLedColor] = 0;
            if (ModeForcedOff(gpu))
                s[kLedMode] = kModeOff;
            // A GPU with no stored mode gets no mode sent, only its sync inhibit.
            if (present[kLedMode]) {
                const int mode = int(s[kLedMode]);
                if (mode == kModeGpuTemperature) {
                    Row(gpu) = RowFromSettings(s);
                    controller_.SetStaticColour(gpu, GpuTemperatureColour(gpu), 100, false);
                } else if (mode == kModeRainbow) {
                    // The current rainbow position, not 0, keeps this GPU in step with the others
                    // on the tick.
                    controller_.SetStaticColour(gpu, HueColour(rainbowPosition_),
                                                int(s[kLedRainbowBright]), false);
                } else {
                    SendStoredMode(gpu, s);
                }
            }
            controller_.SetSyncInhibit(gpu, s[kLedAutoARGB] != 0);
            continue;
        }
        // The tick: only the panel-run modes, colour registers only.
        if (saver_ && saver_->SavingGpu() == gpu)
            continue;
        uint32_t mode;
        // Unreadable and forced-Off GPUs are skipped; other stored modes are left running on the
        // controller.
        if (!StoredMode(gpu, mode) || ModeForcedOff(gpu))
            continue;
        if (mode == kModeGpuTemperature) {
            TemperatureRow& row = Row(gpu);
            // The row is reread from the store on every tick, so stored changes take effect
            // without a full pass.
            for (int i = 0; i < 4; ++i)
                row.colour[i] = ReadKey(store_, gpu, LedKey(kLedGpuTempColorA + i));
            for (int i = 0; i < 3; ++i)
                row.threshold[i] = int(ReadKey(store_, gpu, LedKey(kLedGpuTemperatureA + i)));
            controller_.SetStaticColour(gpu, GpuTemperatureColour(gpu), 100, true);
        } else if (mode == kModeRainbow) {
            controller_.SetStaticColour(gpu, HueColour(rainbowPosition_),
                                        int(ReadKey(store_, gpu, kLedRainbowBright)), true);
        }
    }
    RainbowStep();
    // Every third call, full or not, polls auto-sync for the current GPU.
    if (++tickCalls_ >= 3) {
        tickCalls_ = 0;
        AutoSyncPoll();
    }
}

uint32_t LightingModes::GpuTemperatureColour(int gpu)
{
    int celsius = 0;
    // A failed read gives 0 °C.
    if (!controller_.Hardware().ReadTemperature(gpu, celsius))
        celsius = 0;   // unknown temperature: the coolest band
    const TemperatureRow& row = Row(gpu);
    // Single-colour and driver-mono controllers get levels instead of colours.
    const bool levels = controller_.HasCapability(gpu, Capability::SingleColour) ||
                        controller_.HasCapability(gpu, Capability::DriverMono);
    return BandColour(TemperatureBand(celsius, row), row, levels);
}

void LightingModes::RainbowStep()
{
    // The step size comes from the working copy's rainbow speed and applies to all GPUs.
    rainbowPosition_ = WrapHuePosition(rainbowPosition_ + RainbowStepSize(settings_[kLedRainbowSpeed]));
}

void LightingModes::AutoSyncPoll()
{
    if (!CurrentIs(Capability::AutoSync))
        return;
    const int status = controller_.ReadSyncStatus(currentGpu_);
    // Status 255 changes nothing.
    if (status == 255)
        return;
    const int checked = page_ ? page_->CheckedModeButton() : kNoButton;
    switch (status) {
    case 3:
        // Status 3 remembers the checked button once and presses ARGB sync; 1 remembers and
        // presses it only when AutoARGB is 1; 129 only remembers; 0, 128 and 131 press the
        // remembered button again and forget it.
        if (rememberedButton_ == kNoButton && checked != kModeArgbSync)
            rememberedButton_ = checked;
        if (page_ && checked != kModeArgbSync)
            page_->PressModeButton(kModeArgbSync);
        break;
    case 1:
        rememberedButton_ = checked;
        if (page_ && settings_[kLedAutoARGB] == 1)
            page_->PressModeButton(kModeArgbSync);
        break;
    case 129:
        rememberedButton_ = checked;
        break;
    case 0:
    case 128:
    case 131:
        if (rememberedButton_ != kNoButton) {
            const int again = rememberedButton_;
            rememberedButton_ = kNoButton;
            if (page_)
                page_->PressModeButton(again);
        }
        break;
    default:
        break;
    }
}

void LightingModes::LeaveSyncRule(int pressedMode)
{
    // AutoARGB is cleared in the working copy only when a non-sync mode is chosen with AutoARGB 1,
    // a non-sync button remembered, an auto-sync controller and sync status 3.
    if (pressedMode == kModeArgbSync || settings_[kLedAutoARGB] != 1)
        return;
    if (rememberedButton_ == kNoButton || rememberedButton_ == kModeArgbSync)
        return;
    if (!CurrentIs(Capability::AutoSync) || controller_.ReadSyncStatus(currentGpu_) != 3)
        return;
    settings_[kLedAutoARGB] = 0;
}

void LightingModes::BeforeModeButtonPress(int mode) { LeaveSyncRule(mode); }

bool LightingModes::SaveToFlashRunning() const
{
    return saver_ && saver_->SavingGpu() >= 0;
}

bool LightingModes::SaveToFlashFailed() const
{
    // Failed only after the save has ended with result 1; a running save never counts as failed.
    return saver_ && saver_->SavingGpu() < 0 && saver_->LastResult() == 1;
}

bool LightingModes::SaveToFlash(void* window)
{
    return saver_ && saver_->SaveToFlash(currentGpu_, window);
}

void LightingModes::ApplyAfterPress()
{
    if (page_) {
        // The two toggles are ButtonState keys, so their values come from the page before each
        // apply.
        settings_[kLedARGBSync] = page_->ArgbSyncButtonOn() ? 1 : 0;
        settings_[kLedDynaLight] = page_->DynamicLightButtonOn() ? 1 : 0;
    }
    // The sync inhibit is set before the mode goes out.
    if (CurrentIs(Capability::AutoSync))
        controller_.SetSyncInhibit(currentGpu_, settings_[kLedAutoARGB] != 0);
    ApplyLedMode();
}

void LightingModes::ResetLedSettings(bool hardware)
{
    const bool engine = CurrentIs(Capability::EffectEngine);
    for (int k = 0; k < kLedKeyCount; ++k) {
        const LedKeyInfo& info = KeyInfo(LedKey(k));
        switch (info.reset) {
        case ResetRule::Value: settings_.value[k] = info.resetValue; break;
        // Cycle (5) with an effect engine, else GPU temperature (0).
        case ResetRule::ModeDefault: settings_.value[k] = engine ? kModeCycle : kModeGpuTemperature; break;
        case ResetRule::Unchanged:
        case ResetRule::ButtonState: break;
        }
    }
    Row(currentGpu_) = DefaultTemperatureRow();
    if (page_) {
        // The page shows the reset mode before LeaveSyncRule and the apply use it.
        page_->SelectModeButton(int(settings_[kLedMode]));
        settings_[kLedARGBSync] = page_->ArgbSyncButtonOn() ? 1 : 0;
        settings_[kLedDynaLight] = page_->DynamicLightButtonOn() ? 1 : 0;
    }
    LeaveSyncRule(int(settings_[kLedMode]));
    ApplyLedMode();
    if (!hardware)
        return;
    const int count = std::min(controller_.Hardware().GpuCount(), kMaxGpus);
    for (int gpu = 0; gpu < count; ++gpu) {
        // Hardware reset of every GPU: Cycle with direction 0 and speed 4 on effect engines,
        // default zones on driver-RGBW cards, else the temperature colour.
        if (controller_.HasCapability(gpu, Capability::EffectEngine))
            controller_.SendCycle(gpu, 0, 4);
        else if (controller_.HasCapability(gpu, Capability::DriverRgbw))
            controller_.SetIllumZones(gpu, 0, nullptr, 0, true, 100);
        else
            controller_.SetStaticColour(gpu, GpuTemperatureColour(gpu), 100, false);
    }
}

void LightingModes::EndSessionColours()
{
    const int count = std::min(controller_.Hardware().GpuCount(), kMaxGpus);
    for (int gpu = 0; gpu < count; ++gpu)
        if (controller_.HasCapability(gpu, Capability::FirstModel))
            controller_.SetStaticColour(gpu, 0x00C845, 100, false);
}

void LightingModes::ReleaseSyncInhibit()
{
    const int count = std::min(controller_.Hardware().GpuCount(), kMaxGpus);
    for (int gpu = 0; gpu < count; ++gpu)
        controller_.SetSyncInhibit(gpu, true);
}

int LightingModes::ProfileDefaultMode(int gpu) const
{
    // Cycle with an effect engine, temperature with any other controller, else Off.
    if (controller_.HasCapability(gpu, Capability::EffectEngine))
        return kModeCycle;
    return controller_.HasCapability(gpu, Capability::AnyController) ? kModeGpuTemperature : kModeOff;
}

bool LightingModes::DynamicLightTick(LightFrameSource& source)
{
    LightFrame frame;
    bool tried = false, have = false;
    const int count = std::min(controller_.Hardware().GpuCount(), kMaxGpus);
    for (int gpu = 0; gpu < count; ++gpu) {
        uint32_t mode;
        if (!StoredMode(gpu, mode) || mode != kModeDynamicLight)
            continue;
        if (saver_ && saver_->SavingGpu() == gpu)
            continue;
        // One read per tick is shared by every dynamic-light GPU; with no such GPU nothing is read
        // and the result is false.
        if (!tried) {
            tried = true;
            have = ReadDynamicLightFrame(source, frame);
        }
        if (have)
            SendDynamicLightFrame(controller_.Hardware(), gpu, frame);
    }
    return have;   // the frame is used: the next tick reads a new one
}

} // namespace lighting
