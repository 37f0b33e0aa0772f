// The settings page's profiles for programs: a button that opens the rule
// list, and beside it what the rules do now (off until the first rule).
#include "setting_dlg.h"

#include "program_rule_store.h"
#include "program_rules_dlg_win.h"
#include "setting_ids.h"
#include "settings_store.h"
#include "skin_files.h"

#include <string>

namespace {

constexpr wchar_t kSection[] = L"Setting";
constexpr COLORREF kTextColour = RGB(255, 255, 255);

} // namespace

void SettingDlg::CreateProgramRulesOption(double s)
{
    const wchar_t* ui = GetSkinPaths().uiFolder.c_str();
    const std::wstring caption = ReadSkinText(kSection, L"ProgramRules", L"PROGRAMS");
    programRules_.CreateFromSkin(caption.c_str(), hwnd_, setting::kProgramRules, nullptr, kSection,
                                 L"ButtonProgramRules", ui, textFont_.Get(), s, CCButton::kPlain);
    programRulesLabel_.CreateFromSkin(L"", SS_LEFT, hwnd_, setting::kLabelProgramRules, nullptr,
                                      kSection, L"TextLabelProgramRules", textFont_.Get(), s,
                                      kTextColour);
}

void SettingDlg::LoadProgramRulesOption() const
{
    const std::size_t count = programrules::ReadRules(settings::kCompany, settings::kApp).size();
    std::wstring text;
    if (count == 0)
        text = ReadSkinText(kSection, L"ProgramRulesOff", L"Profiles for programs: off (no rule)");
    else
        text = ReadSkinText(kSection, L"ProgramRulesOn", L"Profiles for programs:") + L" " +
               std::to_wstring(count) + (count == 1 ? L" rule" : L" rules");
    SetWindowTextW(programRulesLabel_.GetSafeHwnd(), text.c_str());
}

bool SettingDlg::OnProgramRulesClicked(int id)
{
    if (id != setting::kProgramRules) return false;
    PanelHost* host = Host();
    ProgramRulesDlg rules(host ? host->GpuCount() : 0, [host] {
        if (host) host->ApplyProgramRules();
    });
    // Over the main window, with the page held too: the page is a window of
    // its own, and a second click must not open a second list.
    EnableWindow(hwnd_, FALSE);
    rules.DoModal(ProgramRulesDlg::kTemplateId, GetAncestor(hwnd_, GA_ROOTOWNER));
    EnableWindow(hwnd_, TRUE);
    LoadProgramRulesOption();
    return true;
}
