// The six pages as the main window sees them. Each page class in
// panel/pages derives from one of these and overrides the hooks it needs;
// every hook is a no-op until its page fills it, so the main window never
// changes when a page grows. The program's entry creates the pages and hands
// them to the main window in a PanelPages record.
//
// The main window gives each page its title, background and position (the
// page frame of CCDlg) and creates it; the page builds its controls in its
// own OnInitDialog after CCDlg::OnInitDialog.
#pragma once

#include "ccdlg.h"
#include "lighting_page.h"
#include "panel_host.h"
#include "profile_host.h"

class PanelPage : public CCDlg {
public:
    explicit PanelPage(int templateId) : CCDlg(templateId, nullptr) {}

    // Set by the main window before Create.
    void SetHost(PanelHost* host) { host_ = host; }

    // The selected GPU changed. Settings: LoadSettings; overclock:
    // RefreshOverclockPage; fan: RefreshFanPage(true); lighting: its
    // refresh; status: RelayoutForGpu and RewriteTexts; information: Refresh.
    virtual void OnGpuChanged() {}
    // A busy period ended (the settings are in force). Overclock:
    // RefreshOverclockPage; fan: RefreshFanPage(false); lighting: its refresh.
    virtual void OnBusyEnded() {}
    // Tooltips built or the "ToolTips" setting changed. Overclock:
    // SetupTooltips; settings: ApplyTooltipSetting; lighting: its set-up.
    virtual void SetupTooltips() {}
    // Whether mouse messages are relayed to the page's tooltips (off while
    // the About box is open and while tooltips are switched off).
    virtual void SetTooltipRelay(bool /*relay*/) {}
    // Once, after the main window has applied everything at start.
    // Settings: ApplyDesktopPanelSetting.
    virtual void OnPanelStarted() {}
    // The temperature unit changed (Host()->IsFahrenheit()): pages that show
    // temperatures show them in the new unit.
    virtual void OnTemperatureUnitChanged() {}
    // The settings page changed "Interval" (seconds, 1 ... 99).
    virtual void OnRefreshIntervalChanged(int /*seconds*/) {}

protected:
    // The main window's operations; null only before SetHost.
    PanelHost* Host() const { return host_; }

private:
    PanelHost* host_ = nullptr;
};

// The overclock page (template 132).
class OverclockPage : public PanelPage, public profiles::ProfileOverclockPage {
public:
    OverclockPage() : PanelPage(132) {}

    // Restore All: the defaults into the controls, then the page's Save.
    virtual void ResetToDefaults() {}
    virtual void ApplyOverclockSettings() {}
    // Shows the curve editor of the selected GPU (cards with a VF curve).
    virtual void OpenCurveEditor() {}
    // Another program may have changed the card (the scanner leaves its
    // curve): the page reads it again.
    virtual void ReadCardAgain() {}

    bool IsLinkedChecked() const override { return false; }
};

// The fan page (template 135). Fan IDs 1..3; column 1 is fan ID 2.
class FanPage : public PanelPage, public profiles::ProfileFanPage {
public:
    FanPage() : PanelPage(135) {}

    // Restore All: a column's mode button (12421, 12424, 12427 for Auto),
    // the driver points of a fan into the store, and the page's apply.
    virtual void SelectMode(int /*buttonId*/) {}
    virtual void StoreDriverPoints(int /*fanId*/) {}
    virtual void ApplyFanSettings() {}

    // ApplyFans: the duty the panel curve of a fan gives at a temperature
    // (-1: no curve, nothing is set), and the driver curve of a fan written.
    virtual int EvaluatePanelCurve(int /*gpu*/, int /*fanId*/, int /*temperatureC*/) { return -1; }
    virtual void SendDriverCurve(int /*gpu*/, int /*fanId*/) {}
    // The page's fan-swap flag: readings 11/13 show fan ID 2 first.
    virtual bool FansSwapped() const { return false; }

    int GetActivePointCount(int /*gpu*/, int /*fanId*/) override { return 0; }
    profiles::CurvePoint GetDriverOrDefaultPoint(int /*gpu*/, int /*fanId*/, int /*i*/) override
    {
        return profiles::CurvePoint{0, 0};
    }
    void LoadFanSettings() override {}
};

// The lighting page (template 137); the lighting modes reach it as a
// lighting::LightingPage.
class LightingPanelPage : public PanelPage, public lighting::LightingPage {
public:
    LightingPanelPage() : PanelPage(137) {}

    int CheckedModeButton() const override { return lighting::kNoButton; }
    void PressModeButton(int /*mode*/) override {}
    void SelectModeButton(int /*mode*/) override {}
    bool ArgbSyncButtonOn() const override { return false; }
    bool DynamicLightButtonOn() const override { return false; }
};

// The six pages in the order of their buttons: settings 12321 (141),
// overclock 12322 (132), fan 12324 (135), lighting 12325 (137), status
// 12326 (139), information 12327 (147).
struct PanelPages {
    PanelPage* setting = nullptr;
    OverclockPage* overclock = nullptr;
    FanPage* fan = nullptr;
    LightingPanelPage* lighting = nullptr;
    PanelPage* status = nullptr;
    PanelPage* info = nullptr;
};
