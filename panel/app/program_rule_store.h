// The profile rules for programs (program_rules.h) in the settings store,
// under the application key: "ProgramRuleCount" and "ProgramRule1" ...
// "ProgramRule<count>" in priority order, each in the rule's text form. A
// GPU that a rule gave its profile remembers the one to give back in its
// own key ("ProgramRuleRestore", 0 when none), so a panel ended while a
// game runs still gives the desktop its profile back at its next start.
#pragma once

#include "program_rules.h"

#include <vector>

namespace programrules {

constexpr const wchar_t* kRuleCountName = L"ProgramRuleCount";
constexpr const wchar_t* kRestoreName = L"ProgramRuleRestore";

// The stored rules; a rule that cannot be read or parsed is left out.
std::vector<Rule> ReadRules(const wchar_t* company, const wchar_t* app);
// Replaces the stored rules by rules (at most kMaxRules); 0 / 1.
int WriteRules(const wchar_t* company, const wchar_t* app, const std::vector<Rule>& rules);

// The profile gpu is to get back (1..6), 0 when none is remembered.
int ReadRestoreProfile(int gpu, const wchar_t* company, const wchar_t* app);
void WriteRestoreProfile(int gpu, const wchar_t* company, const wchar_t* app, int profile);

} // namespace programrules
