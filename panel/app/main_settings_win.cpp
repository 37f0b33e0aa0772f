// CMainDlg: what the settings page changes in the main window (PanelHost).
#include "main_dlg.h"

#include "app_settings.h"
#include "main_ids.h"
#include "profile_host.h"
#include "settings_store.h"

#include <commdlg.h>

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
    std::wstring path;
    if (AskForPictureFile(path) && !profiles_->StorePhotoChoice(path)) {
        const std::wstring text = L"\"" + path + L"\" is not a picture the panel can show.\n"
                                  L"Choose a PNG or JPEG picture.";
        MessageBoxW(hwnd_, text.c_str(), L"Not a picture", MB_OK | MB_ICONWARNING);
    }
    ShowPage(0);
}

bool CMainDlg::AskForPictureFile(std::wstring& path)
{
    // The filter's "|" separators become the dialog's zero characters.
    std::wstring filter = profiles::kPictureFileFilter;
    for (wchar_t& c : filter)
        if (c == L'|') c = L'\0';
    wchar_t file[MAX_PATH] = {};
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = hwnd_;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrTitle = L"Profile picture";
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameW(&dialog)) return false;
    path = file;
    return true;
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
