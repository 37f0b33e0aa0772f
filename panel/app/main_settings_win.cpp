// CMainDlg: what the settings page changes in the main window (PanelHost).
#include "main_dlg.h"

#include "app_settings.h"
#include "main_ids.h"
#include "profile_host.h"
#include "settings_store.h"

using namespace mainwnd;

void CMainDlg::SetRefreshInterval(int seconds)
{
    intervalSeconds_ = seconds < 1 ? 1 : seconds > 99 ? 99 : seconds;
    // The readings timer runs only with a GPU; it takes the new period at once.
    if (gpuCount_ > 0 && hwnd_)
        SetTimer(hwnd_, kReadingsTimer, static_cast<UINT>(intervalSeconds_) * 1000, nullptr);
    for (PanelPage* page : pageList_)
        if (page && page->IsWindow())
            page->OnRefreshIntervalChanged(intervalSeconds_);
}

void CMainDlg::TemperatureUnitChanged()
{
    fahrenheit_ = settings::IsFahrenheit(settings::kCompany, settings::kApp);
    // A gadget redraws its picture when its unit changes.
    for (int k = 1; k <= 8; ++k)
        topZone_.Gadget(k).SetFahrenheit(fahrenheit_);
    for (PanelPage* page : pageList_)
        if (page && page->IsWindow())
            page->OnTemperatureUnitChanged();
}

void CMainDlg::ChoosePicture()
{
    if (!profiles_)
        return;
    // The file dialog sits where the pages are: they step aside meanwhile.
    for (PanelPage* page : pageList_)
        if (page && page->IsWindow())
            ShowWindow(page->GetSafeHwnd(), SW_HIDE);
    profiles_->ChoosePhoto();
    ShowPage(0);
}

void CMainDlg::ResetPicture()
{
    if (profiles_)
        profiles_->ResetPhoto();
}

void CMainDlg::ChooseGadgetReading(int k)
{
    // The gadget tells this window its choice, which stores it (OnCommand).
    if (k >= 1 && k <= 8)
        topZone_.Gadget(k).ChooseReading();
}
