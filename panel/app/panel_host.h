// What a page may ask of the main window. The main window implements it and
// hands it to each page before the page is created; pages sit above the
// application core and reach the main window only through here.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "vf_curve_points.h"

namespace lighting {
class Controller;
class LightingModes;
} // namespace lighting

namespace profiles {
class Profiles;
} // namespace profiles

class PanelHost {
public:
    virtual ~PanelHost() = default;

    // The main window (owner of the pages, target of the panel's messages).
    virtual HWND MainWindow() const = 0;
    // 0-based selected GPU, and how many GPUs the driver gave (0: demo mode).
    virtual int SelectedGpu() const = 0;
    virtual int GpuCount() const = 0;
    // The selected GPU's active profile, 1..6.
    virtual int CurrentProfile() const = 0;
    // "TemperatureUnit" = 1: temperatures are shown in degree F.
    virtual bool IsFahrenheit() const = 0;

    // True while a busy period runs (clock-offset workers under way).
    virtual bool BusyPeriodRuns() const = 0;
    // Wait cursor and message 2050 (5, 6 / 7, 8): the panel is disabled and
    // the wait box runs until the work ends. Post it before writing settings.
    virtual void PostBusyBegin() = 0;
    // The whole VF domain of gpu offset on a worker thread, inside a busy
    // unit; saveAfter saves the active profile when the busy period ends.
    virtual void ApplyClockOffset(int gpu, int domain, int offsetMHz, bool saveAfter) = 0;
    // The same for a curve of the user's own: only the given points of the
    // domain are written, each with its offset.
    virtual void ApplyCurvePoints(int gpu, int domain, const std::vector<VfPointOffset>& points, bool saveAfter) = 0;
    // Snapshot of the selected GPU into profile n (1..6).
    virtual void SaveProfile(int n) = 0;
    // The value the last profile save could not write; empty when it all took.
    virtual std::wstring ProfileSaveFailure() const { return {}; }

    // Shows a page by its button ID (12321, 12322, 12324..12327); 0 shows
    // the window with the checked page.
    virtual void ShowPage(int buttonId) = 0;
    // The "ToolTips" setting changed: the main window and its pages apply it.
    virtual void ApplyTooltipSetting() = 0;

    // What the settings page changes in the main window; each does nothing
    // until the main window carries the feature.
    // The readings refresh runs every seconds (1..99) from now on.
    virtual void SetRefreshInterval(int /*seconds*/) {}
    // "MeterMode", "BaseMode" or "BoostMode" changed: read them again.
    virtual void ReloadMeterMode() {}
    // "TemperatureUnit" changed: the gadgets and every page built so far
    // (PanelPage::OnTemperatureUnitChanged) show the new unit.
    virtual void TemperatureUnitChanged() {}
    // The main window's picture: a new one chosen by the user, or the default.
    virtual void ChoosePicture() {}
    virtual void ResetPicture() {}
    // Gadget k (1..8) offers its choice of reading.
    virtual void ChooseGadgetReading(int /*k*/) {}
    // The readings log: started into a file the user chooses, or stopped.
    virtual void ToggleReadingsLog() {}
    virtual bool ReadingsLogRunning() const { return false; }
    // "ProfileHotkeys" changed: the hot keys Ctrl+Alt+1..6 are taken or given back.
    virtual void ApplyHotkeySetting() {}
    // The stored program rules changed: the watch follows the new ones.
    virtual void ApplyProgramRules() {}
    // The panel is about to start again ("/R", a new window size): what the
    // new copy takes over (the page shown, a running readings log) is left
    // for it in the settings.
    virtual void PrepareRestart() {}

    // The lighting layer and the profile operations, owned by the main window.
    virtual lighting::Controller& LightingController() = 0;
    virtual lighting::LightingModes& Lighting() = 0;
    virtual profiles::Profiles& Profiles() = 0;
};
