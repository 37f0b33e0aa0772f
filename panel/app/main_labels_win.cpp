// What the main window tells about itself outside its pages: which of
// several identical cards is which, the tray icon's tip, and where the
// window went when the user closed it.
#include "main_dlg.h"

#include "app_settings.h"
#include "gpu_info.h"
#include "main_ids.h"
#include "panel_labels.h"
#include "settings_store.h"

#include <vector>

using namespace mainwnd;

namespace {

const wchar_t kProductName[] = L"Kestrovan";

// Set once the user has been told that the close button keeps the panel
// running in the tray.
constexpr wchar_t kTrayHintShown[] = L"TrayHintShown";

} // namespace

std::wstring CMainDlg::GpuLabel(int gpu) const
{
    std::vector<std::wstring> names;
    for (int i = 0; i < gpuCount_; ++i) {
        wchar_t name[64] = {};
        names.push_back(GetFullNameNvAPI(i, name) ? name : L"");
    }
    return panellabels::GpuLabel(names, gpu);
}

void CMainDlg::UpdateTrayTip()
{
    if (!tray_.Added() || gpuCount_ <= 0) return;
    const int profile = CurrentProfile();
    wchar_t caption[64] = {};
    if (profile >= 1 && profile <= profiles::kProfileCount)
        GetWindowTextW(profileButtons_[profile - 1].GetSafeHwnd(), caption, 64);
    int celsius = 0;
    const bool read = TryReadTemperatureNvAPI(selectedGpu_, 0, &celsius);
    tray_.SetTip(panellabels::TrayTip(profile, caption, read, celsius, fahrenheit_).c_str());
}

void CMainDlg::HideToTrayByClose()
{
    HideToTray();
    if (settings::ReadAppInt(settings::kCompany, settings::kApp, kTrayHintShown, 0) == 1) return;
    // Only a balloon the user could see counts as told.
    if (tray_.ShowBalloon(kProductName, L"Kestrovan keeps running in the tray. Open it from the tray icon; "
                                        L"Quit in its menu ends it."))
        settings::WriteAppInt(settings::kCompany, settings::kApp, kTrayHintShown, 1);
}
