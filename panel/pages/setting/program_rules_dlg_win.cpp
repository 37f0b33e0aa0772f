/*
 * Backs the program-rules dialog. rules_ is the working list, read from the store in OnInitDialog
 * and written whole by Store after every add, remove, move or choice change. ShowRules rebuilds
 * the list box from rules_ and selects one item, which also sets the profile and GPU boxes and the
 * Remove, Up and Down buttons; Selected reads that selection back as an index into rules_. The
 * combo boxes map by position: profile index is profile - 1, GPU index is gpuNumber, with 0 for
 * every GPU.
 */
#include "program_rules_dlg_win.h"

#include "process_utils.h"
#include "program_rule_store.h"
#include "settings_store.h"

#include <commdlg.h>

#include <algorithm>
#include <string>

namespace {

// The running-programs menu's item identifiers start here.
constexpr UINT kFirstRunningItem = 1;
// RunningProgramNames cuts its sorted list to this many names.
constexpr std::size_t kMaxRunningItems = 200;

HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

bool SameNameNoCase(const std::wstring& a, const std::wstring& b)
{
    // TRUE makes the ordinal comparison ignore case.
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// The running programs' names, sorted, each once; the panel left out.
std::vector<std::wstring> RunningProgramNames()
{
    wchar_t self[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // The panel's own file name, taken from its full path, to keep it out of the menu.
    const std::wstring selfName = programrules::ProgramFileName(self);
    std::vector<std::wstring> names;
    std::vector<unsigned char> list;
    ForEachRunningExeName(
        [&](const wchar_t* name, std::size_t length) {
            const std::wstring exe(name, length);
            // Empty names and the panel are skipped, and a name already collected, in any case, is
            // kept once.
            if (exe.empty() || SameNameNoCase(exe, selfName)) return;
            for (const std::wstring& known : names)
                if (SameNameNoCase(known, exe)) return;
            names.push_back(exe);
        },
        list);
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_LESS_THAN;
    });
    // Cut after sorting, so the names kept are the first 200 in case-insensitive order.
    if (names.size() > kMaxRunningItems) names.resize(kMaxRunningItems);
    return names;
}

} // namespace

bool ProgramRulesDlg::OnInitDialog()
{
    PlainBox::OnInitDialog();
    // Profiles 1 to 6 at indexes 0 to 5, the offset ChosenProfile and ShowChoices rely on.
    for (int n = 1; n <= 6; ++n)
        SendMessageW(Item(hwnd_, kProfile), CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(std::to_wstring(n).c_str()));
    rules_ = programrules::ReadRules(settings::kCompany, settings::kApp);
    // A rule may name a GPU that is not there now: it stays choosable.
    int gpus = gpuCount_;
    // For example, with gpuCount_ 1 and a rule naming GPU 3, the box holds Every GPU, GPU 1, GPU 2
    // and GPU 3, so each GPU number is its index.
    for (const programrules::Rule& rule : rules_) gpus = std::max(gpus, rule.gpuNumber);
    SendMessageW(Item(hwnd_, kGpu), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Every GPU"));
    for (int g = 1; g <= gpus; ++g)
        SendMessageW(Item(hwnd_, kGpu), CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>((L"GPU " + std::to_wstring(g)).c_str()));
    // Profile 1 and every GPU as the choices for a first rule; selecting a rule replaces them.
    ShowChoices(programrules::Rule{L"", 1, 0});
    ShowRules(rules_.empty() ? -1 : 0);
    Centre();
    return true;
}

bool ProgramRulesDlg::OnCommand(int id, int code)
{
    switch (id) {
    case kAddFile: if (code == BN_CLICKED) AddFromFile(); return true;
    case kAddRunning: if (code == BN_CLICKED) AddFromRunning(); return true;
    case kRemove: if (code == BN_CLICKED) Remove(); return true;
    case kUp: if (code == BN_CLICKED) Move(-1); return true;
    case kDown: if (code == BN_CLICKED) Move(1); return true;
    case kList:
        if (code == LBN_SELCHANGE && Selected() >= 0)
            ShowChoices(rules_[static_cast<std::size_t>(Selected())]);
        return true;
    case kProfile:
    case kGpu:
        if (code == CBN_SELCHANGE) ChoiceChanged();
        return true;
    default:
        return PlainBox::OnCommand(id, code);
    }
}

void ProgramRulesDlg::AddFromFile()
{
    wchar_t file[MAX_PATH] = L"";
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = hwnd_;
    dialog.lpstrFilter = L"Programs (*.exe)\0*.exe\0";
    dialog.lpstrFile = file;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrTitle = L"Choose a program";
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (GetOpenFileNameW(&dialog)) Add(file);
}

void ProgramRulesDlg::AddFromRunning()
{
    const std::vector<std::wstring> names = RunningProgramNames();
    HMENU menu = CreatePopupMenu();
    if (!menu) return;
    if (names.empty())
        AppendMenuW(menu, MF_STRING | MF_GRAYED, 0, L"(the running programs cannot be listed)");
    // Ids start at 1 because TrackPopupMenu with TPM_RETURNCMD returns 0 when the menu is
    // dismissed.
    for (std::size_t i = 0; i < names.size(); ++i)
        AppendMenuW(menu, MF_STRING, kFirstRunningItem + i, names[i].c_str());
    RECT button{};
    GetWindowRect(Item(hwnd_, kAddRunning), &button);
    const UINT chosen = static_cast<UINT>(TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN, button.left,
        button.bottom, 0, hwnd_, nullptr));
    DestroyMenu(menu);
    // Rejects 0 and any id past the names.
    if (chosen >= kFirstRunningItem && chosen - kFirstRunningItem < names.size())
        Add(names[chosen - kFirstRunningItem]);
}

void ProgramRulesDlg::Add(const std::wstring& program)
{
    // One rule per program: choosing it again selects the rule it has.
    for (std::size_t i = 0; i < rules_.size(); ++i) {
        if (programrules::MatchesProgram(rules_[i], program)) {
            ShowRules(static_cast<int>(i));
            return;
        }
    }
    // A full list refuses the rule before anything is written.
    if (rules_.size() >= static_cast<std::size_t>(programrules::kMaxRules)) {
        MessageBoxW(hwnd_, L"The list is full: remove a rule first.", kTitle, MB_OK | MB_ICONINFORMATION);
        return;
    }
    programrules::Rule rule{program, ChosenProfile(), ChosenGpuNumber()};
    programrules::Rule checked;
    // The rule kept is the one parsed back from its stored text; a rule whose text does not parse
    // back is dropped without a message.
    if (!programrules::ParseRule(programrules::FormatRule(rule), &checked)) return;
    rules_.push_back(checked);
    Store();
    ShowRules(static_cast<int>(rules_.size()) - 1);
}

void ProgramRulesDlg::Remove()
{
    const int at = Selected();
    if (at < 0) return;
    rules_.erase(rules_.begin() + at);
    Store();
    // With three rules, removing the last (2) selects the new last (1); removing the only rule
    // gives -1, no selection.
    ShowRules(std::min(at, static_cast<int>(rules_.size()) - 1));
}

void ProgramRulesDlg::Move(int by)
{
    const int at = Selected();
    const int to = at + by;
    // Up on the first rule or Down on the last leaves the list as it is.
    if (at < 0 || to < 0 || to >= static_cast<int>(rules_.size())) return;
    std::swap(rules_[static_cast<std::size_t>(at)], rules_[static_cast<std::size_t>(to)]);
    Store();
    ShowRules(to);
}

void ProgramRulesDlg::ChoiceChanged()
{
    const int at = Selected();
    if (at < 0) return;   // the choices wait for the next rule added
    programrules::Rule& rule = rules_[static_cast<std::size_t>(at)];
    rule.profile = ChosenProfile();
    rule.gpuNumber = ChosenGpuNumber();
    Store();
    ShowRules(at);
}

void ProgramRulesDlg::ShowRules(int select)
{
    HWND list = Item(hwnd_, kList);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (std::size_t i = 0; i < rules_.size(); ++i) {
        const std::wstring line = std::to_wstring(i + 1) + L". " + programrules::DescribeRule(rules_[i]);
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }
    // -1 clears the list's selection.
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(select), 0);
    if (select >= 0) ShowChoices(rules_[static_cast<std::size_t>(select)]);
    EnableWindow(Item(hwnd_, kRemove), select >= 0);
    // Up needs a rule above the selection, Down one below it.
    EnableWindow(Item(hwnd_, kUp), select > 0);
    EnableWindow(Item(hwnd_, kDown), select >= 0 && select + 1 < static_cast<int>(rules_.size()));
}

void ProgramRulesDlg::ShowChoices(const programrules::Rule& rule)
{
    SendMessageW(Item(hwnd_, kProfile), CB_SETCURSEL, static_cast<WPARAM>(rule.profile - 1), 0);
    SendMessageW(Item(hwnd_, kGpu), CB_SETCURSEL, static_cast<WPARAM>(rule.gpuNumber), 0);
}

int ProgramRulesDlg::Selected() const
{
    const LRESULT at = SendMessageW(Item(hwnd_, kList), LB_GETCURSEL, 0, 0);
    // -1 also when the list box holds an index rules_ no longer has.
    return at == LB_ERR || at >= static_cast<LRESULT>(rules_.size()) ? -1 : static_cast<int>(at);
}

int ProgramRulesDlg::ChosenProfile() const
{
    const LRESULT at = SendMessageW(Item(hwnd_, kProfile), CB_GETCURSEL, 0, 0);
    // Nothing chosen reads as profile 1.
    return at == CB_ERR ? 1 : static_cast<int>(at) + 1;
}

int ProgramRulesDlg::ChosenGpuNumber() const
{
    const LRESULT at = SendMessageW(Item(hwnd_, kGpu), CB_GETCURSEL, 0, 0);
    // Nothing chosen reads as 0, every GPU.
    return at == CB_ERR ? 0 : static_cast<int>(at);
}

void ProgramRulesDlg::Store()
{
    // A nonzero result is a failed write: the user is told and rules_ is read again, so the list
    // shows what the store holds.
    if (programrules::WriteRules(settings::kCompany, settings::kApp, rules_) != 0) {
        MessageBoxW(hwnd_, L"The rules could not be stored.", kTitle, MB_OK | MB_ICONERROR);
        rules_ = programrules::ReadRules(settings::kCompany, settings::kApp);   // show what holds
    }
    // The callback runs after a failed write too.
    if (changed_) changed_();
}
