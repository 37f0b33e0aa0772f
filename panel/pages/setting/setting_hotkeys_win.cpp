// The settings page's profile hot-key option: Ctrl+Alt+1..6 choose profiles
// 1 to 6 from anywhere while "ProfileHotkeys" is 1 (off by default). The
// main window takes the keys, or reports those another program holds.
#include "setting_dlg.h"

#include "app_settings.h"
#include "profile_hotkeys.h"
#include "setting_ids.h"
#include "settings_store.h"
#include "skin_files.h"

namespace {

constexpr wchar_t kSection[] = L"Setting";
constexpr COLORREF kTextColour = RGB(255, 255, 255);

} // namespace

void SettingDlg::CreateHotkeyOption(double s)
{
    const RECT box = ReadSkinCheckBoxRect(kSection, L"CheckProfileHotkeys", s, GetDpiFactor());
    hotkeyCheck_.Create(L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, box, hwnd_,
                        setting::kCheckProfileHotkeys);
    const std::wstring caption =
        ReadSkinText(kSection, L"ProfileHotkeys", L"Profile hot keys Ctrl+Alt+1 ... 6");
    hotkeyLabel_.CreateFromSkin(caption.c_str(), SS_LEFT, hwnd_, setting::kLabelProfileHotkeys,
                                nullptr, kSection, L"TextLabelProfileHotkeys", textFont_.Get(), s,
                                kTextColour);
}

void SettingDlg::LoadHotkeyOption() const
{
    SetCheck(setting::kCheckProfileHotkeys,
             settings::ReadAppInt(settings::kCompany, settings::kApp, ProfileHotkeys::kSettingName,
                                  0) == 1);
}

bool SettingDlg::OnHotkeyOptionClicked(int id)
{
    if (id != setting::kCheckProfileHotkeys) return false;
    settings::WriteAppText(settings::kCompany, settings::kApp, ProfileHotkeys::kSettingName,
                           IsChecked(id) ? L"1" : L"0");
    if (Host()) Host()->ApplyHotkeySetting();
    return true;
}
