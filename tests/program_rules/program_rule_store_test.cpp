// The rules in the registry of the Wine prefix, under a company key of the
// test's own: written and read back in their order, fewer rules leave no
// old ones behind, and damaged values are left out rather than guessed.
#include "program_rule_store.h"
#include "registry_sandbox.h"
#include "settings_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using programrules::Rule;

const wchar_t kApp[] = L"Mirvale";

std::vector<std::wstring> Texts(const std::vector<Rule>& rules)
{
    std::vector<std::wstring> texts;
    for (const Rule& rule : rules) texts.push_back(programrules::FormatRule(rule));
    return texts;
}

void PutText(const wchar_t* company, const wchar_t* name, const wchar_t* text)
{
    HKEY key = nullptr;
    ASSERT_EQ(settings::OpenAppKey(&key, company, kApp), 0);
    EXPECT_EQ(settings::SetTextValue(key, name, text), 0);
    RegCloseKey(key);
}

TEST(ProgramRuleStore, RulesComeBackInTheirOrderAndFewerLeaveNoneBehind)
{
    RegistrySandbox box;
    EXPECT_TRUE(programrules::ReadRules(box.Company(), kApp).empty()) << "no rules: none read";
    const std::vector<Rule> three{{L"C:\\Games\\Racer.exe", 2, 0},
                                  {L"C:\\Program Files (x86)\\Sim, Deluxe\\sim.exe", 6, 1},
                                  {L"edit.exe", 1, 2}};
    ASSERT_EQ(programrules::WriteRules(box.Company(), kApp, three), 0);
    EXPECT_EQ(Texts(programrules::ReadRules(box.Company(), kApp)), Texts(three));

    ASSERT_EQ(programrules::WriteRules(box.Company(), kApp, {three[2]}), 0);
    EXPECT_EQ(Texts(programrules::ReadRules(box.Company(), kApp)), Texts({three[2]}));
    DWORD type = 0, bytes = 0;
    std::wstring text;
    EXPECT_TRUE(box.RawValue(kApp, L"ProgramRule1", type, text, bytes));
    EXPECT_FALSE(box.RawValue(kApp, L"ProgramRule2", type, text, bytes)) << "rule 2 stays behind";

    ASSERT_EQ(programrules::WriteRules(box.Company(), kApp, {}), 0);
    EXPECT_TRUE(programrules::ReadRules(box.Company(), kApp).empty());
}

TEST(ProgramRuleStore, DamagedValuesAreLeftOutAndTheCountIsHeld)
{
    RegistrySandbox box;
    PutText(box.Company(), L"ProgramRuleCount", L"40");
    PutText(box.Company(), L"ProgramRule1", L"2,0,racer.exe");
    PutText(box.Company(), L"ProgramRule2", L"9,0,broken.exe");   // no such profile
    PutText(box.Company(), L"ProgramRule3", std::wstring(400, L'x').c_str());   // too long
    PutText(box.Company(), L"ProgramRule32", L"5,1,last.exe");
    PutText(box.Company(), L"ProgramRule33", L"5,1,beyond.exe");   // past the largest count
    const std::vector<Rule> rules = programrules::ReadRules(box.Company(), kApp);
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].program, L"racer.exe");
    EXPECT_EQ(rules[1].program, L"last.exe");
}

} // namespace
