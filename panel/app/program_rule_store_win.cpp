/*
 * Keeps the program rules and each GPU's restore profile in the settings store. Rules are read and
 * written through one opened application key, as ProgramRule1..ProgramRule<count> beside their
 * count. The restore profile goes through the store's per-GPU integer helpers.
 */
#include "program_rule_store.h"

#include "app_settings.h"
#include "reg_key.h"
#include "settings_store.h"

#include <string>

namespace programrules {
namespace {

// A rule is "n,nn," and a path of up to MAX_PATH characters.
constexpr DWORD kRuleTextCount = 280;

std::wstring RuleValueName(int i)
{
    return L"ProgramRule" + std::to_wstring(i);
}

} // namespace

std::vector<Rule> ReadRules(const wchar_t* company, const wchar_t* app)
{
    std::vector<Rule> rules;
    // A missing count reads as 0, which means no rules; a count above kMaxRules is cut to it.
    int count = settings::ReadAppInt(company, app, kRuleCountName, 0);
    if (count <= 0) return rules;
    if (count > kMaxRules) count = kMaxRules;
    RegKey key;
    if (settings::OpenAppKey(key.Receive(), company, app) != 0) return rules;
    for (int i = 1; i <= count; ++i) {
        wchar_t text[kRuleTextCount];
        // size is the buffer's size in bytes, set again for each value read.
        DWORD size = sizeof text;
        Rule rule;
        // A value that fails to read or parse is skipped, so the rules after it move up one place
        // in priority.
        if (settings::QueryTextValue(key.Get(), RuleValueName(i).c_str(), text, &size) == 0 &&
            ParseRule(text, &rule))
            rules.push_back(rule);
    }
    return rules;
}

int WriteRules(const wchar_t* company, const wchar_t* app, const std::vector<Rule>& rules)
{
    RegKey key;
    if (settings::OpenAppKey(key.Receive(), company, app) != 0) return 1;
    int count = 0;
    for (const Rule& rule : rules) {
        // Rules past kMaxRules are dropped. The first failed value write returns 1 before the
        // count is touched.
        if (count == kMaxRules) break;
        ++count;
        if (settings::SetTextValue(key.Get(), RuleValueName(count).c_str(), FormatRule(rule).c_str()) != 0)
            return 1;
    }
    // The count last: a write cut short leaves the old count over whole rules.
    if (settings::SetTextValue(key.Get(), kRuleCountName, std::to_wstring(count).c_str()) != 0)
        return 1;
    // Values left from a longer list are removed: with an old list of 5 rules and a new one of 3,
    // ProgramRule4..ProgramRule32 are deleted. The results of these deletes are not checked.
    for (int i = count + 1; i <= kMaxRules; ++i)
        RegDeleteValueW(key.Get(), RuleValueName(i).c_str());
    return 0;
}

int ReadRestoreProfile(int gpu, const wchar_t* company, const wchar_t* app)
{
    const int profile = settings::ReadGpuInt(gpu, company, app, kRestoreName, 0);
    // Anything outside 1..6, including a missing value, reads as 0: nothing to restore.
    return profile >= 1 && profile <= 6 ? profile : 0;
}

void WriteRestoreProfile(int gpu, const wchar_t* company, const wchar_t* app, int profile)
{
    settings::WriteGpuInt(gpu, company, app, kRestoreName, profile);
}

} // namespace programrules
