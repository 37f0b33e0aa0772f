// The rules that switch profiles for running programs, run tick by tick on a
// simulated machine: programs start and end, the user chooses profiles, and
// every switch the engine asks for is made at once (or refused as busy).
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "program_rules.h"

namespace {

using programrules::Rule;
using programrules::RuleEngine;
using programrules::Switch;

// One tick: at tMs the programs of rules in `running` run (bit i: rule i);
// the user first chooses profile `user` on GPU 0 (0: no choice); `busy`
// refuses the switches asked for. Expected afterwards: GPU 0's profile.
struct Tick {
    // Simulated milliseconds since the case began. The gaps between these times are what the 5 s
    // limit on switches is measured against.
    uint64_t tMs;
    // Bit i set means the program of rule i runs at this tick. For two rules, 3 means both run and
    // 2 means only the second.
    unsigned running;
    int user;
    int expectGpu0;
    bool busy = false;
};

struct Case {
    const char* name;
    std::vector<Rule> rules;
    int startProfile;          // GPU 0's (and GPU 1's) active profile at first
    std::vector<Tick> ticks;
    int expectSwitches;        // switches made on GPU 0 in all
};

// GPU number 0 means the rule applies to every GPU.
const Rule kGame{L"C:\\Games\\Racer.exe", 3, 0};
const Rule kEditor{L"edit.exe", 5, 0};
const Rule kBench{L"D:\\bench.EXE", 2, 2};   // GPU number 2 (index 1) only

// In "flapping program" the game starts at 0 and GPU 0 goes to 3. It stops at 1000, but the way
// back is made only at 5000, 5 s after that switch. It restarts at 6000 but gets 3 again only at
// 10000, 5 s after the switch at 5000: 3 switches. In the manual-choice case the user's 4 holds
// while the game runs. When the game ends, the profile from before the rules (1) returns. Switches
// the user makes are not counted.
const Case kCases[] = {
    {"start and end", {kGame}, 1,
     {{0, 0, 0, 1}, {1000, 1, 0, 3}, {2000, 1, 0, 3}, {9000, 0, 0, 1}, {10000, 0, 0, 1}}, 2},
    {"already in force: no switch either way", {kGame}, 3,
     {{0, 1, 0, 3}, {7000, 0, 0, 3}}, 0},
    {"two programs: the higher rule wins, in either order", {kGame, kEditor}, 1,
     {{0, 2, 0, 5}, {6000, 3, 0, 3}, {12000, 2, 0, 5}, {18000, 0, 0, 1}}, 4},
    {"the lower rule's program ending changes nothing", {kGame, kEditor}, 1,
     {{0, 3, 0, 3}, {6000, 1, 0, 3}, {12000, 0, 0, 1}}, 2},
    {"a manual choice holds while the program runs", {kGame, kEditor}, 1,
     {{0, 1, 0, 3}, {6000, 1, 4, 4}, {7000, 3, 0, 4}, {13000, 1, 0, 4}, {20000, 0, 0, 1}}, 2},
    {"a manual return to the old profile ends the rules' hold", {kGame}, 1,
     {{0, 1, 0, 3}, {6000, 1, 1, 1}, {12000, 0, 0, 1}, {18000, 1, 0, 3}}, 2},
    {"flapping program: one switch per 5 s", {kGame}, 1,
     {{0, 1, 0, 3}, {1000, 0, 0, 3}, {2000, 1, 0, 3}, {3000, 0, 0, 3}, {4000, 1, 0, 3},
      {4900, 0, 0, 3}, {5000, 0, 0, 1}, {6000, 1, 0, 1}, {9000, 1, 0, 1}, {10000, 1, 0, 3}}, 3},
    {"a busy panel: asked again next tick", {kGame}, 1,
     {{0, 1, 0, 1, true}, {1000, 1, 0, 3}, {7000, 0, 0, 3, true}, {8000, 0, 0, 1}}, 2},
    {"a rule for another GPU leaves GPU 0 alone", {kBench}, 1,
     {{0, 1, 0, 1}, {6000, 0, 0, 1}}, 0},
};

// gtest calls this overload to name a failing parameter, so failures show the case name instead of
// raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class RuleTable : public ::testing::TestWithParam<Case> {};

TEST_P(RuleTable, Runs)
{
    const Case& c = GetParam();
    RuleEngine engine;
    engine.SetRules(c.rules, 2);
    // Both GPUs start alike. GPU 1 is tracked so its switches can be checked against `from`, but
    // only GPU 0's profile is asserted per tick.
    std::vector<int> active{c.startProfile, c.startProfile};
    int switches = 0;
    for (const Tick& tick : c.ticks) {
        // The user's choice is applied before Decide, so the engine sees it as the active profile
        // at this tick.
        if (tick.user) active[0] = tick.user;
        std::vector<bool> running;
        // The mask is turned into one flag per rule, in rule order.
        for (std::size_t i = 0; i < c.rules.size(); ++i) running.push_back((tick.running >> i) & 1);
        for (const Switch& s : engine.Decide(running, active, tick.tMs)) {
            // Done is told of every switch, refused or not. On a refusal the active profile is
            // left as it was, so the engine must ask again at the next tick.
            engine.Done(s, !tick.busy, tick.tMs);
            if (tick.busy) continue;
            // The engine must name the profile it replaces, so a switch planned against a stale
            // profile shows up here.
            EXPECT_EQ(s.from, active[s.gpu]) << c.name << " at " << tick.tMs;
            active[s.gpu] = s.profile;
            if (s.gpu == 0) ++switches;
        }
        EXPECT_EQ(active[0], tick.expectGpu0) << c.name << " at " << tick.tMs << " ms";
    }
    EXPECT_EQ(switches, c.expectSwitches) << c.name;
}

// Each case named by its words ("start and end" -> start_and_end).
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    // gtest accepts only letters, digits and underscores in parameter names. The cast to unsigned
    // char keeps isalnum defined for bytes above 127.
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Ticks, RuleTable, ::testing::ValuesIn(kCases), CaseName);

// The game's switch moves 2 to 3. Clearing the rules must not forget the 2 the engine replaced: it
// keeps watching, and the next Decide, with no rules running, returns a single restore switch to
// 2. Once Done confirms it, nothing is left to watch.
TEST(RuleEngine, RulesRemovedWhileHeldStillGiveTheProfileBack)
{
    RuleEngine engine;
    engine.SetRules({kGame}, 1);
    std::vector<int> active{2};
    for (const Switch& s : engine.Decide({true}, active, 0)) {
        engine.Done(s, true, 0);
        active[0] = s.profile;
    }
    ASSERT_EQ(active[0], 3);
    engine.SetRules({}, 1);
    EXPECT_TRUE(engine.NeedsWatching()) << "the old profile is still to come back";
    const std::vector<Switch> back = engine.Decide({}, active, 6000);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_TRUE(back[0].restore);
    EXPECT_EQ(back[0].profile, 2);
    engine.Done(back[0], true, 6000);
    EXPECT_FALSE(engine.NeedsWatching());
}

// Resume feeds back a hold from an earlier run: GPU 0, the profile to give back (1) and the
// profile the rule set (3). While the game still runs nothing is asked. Once it stops, the engine
// restores 1. A stored profile of 7 is outside 1..6, so it is ignored and leaves nothing to watch.
TEST(RuleEngine, ResumedHoldGivesTheProfileBackOrKeepsItWhileTheGameRuns)
{
    RuleEngine engine;
    engine.SetRules({kGame}, 1);
    engine.Resume(0, 1, 3);   // the last run ended while the game had profile 3
    EXPECT_TRUE(engine.Decide({true}, {3}, 0).empty()) << "the game still runs";
    const std::vector<Switch> back = engine.Decide({false}, {3}, 1000);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_TRUE(back[0].restore);
    EXPECT_EQ(back[0].profile, 1);

    RuleEngine bad;
    bad.SetRules({}, 1);
    bad.Resume(0, 7, 3);   // a stored value out of range is no profile
    EXPECT_FALSE(bad.NeedsWatching());
}

TEST(RuleEngine, NothingToWatchWithoutRules)
{
    RuleEngine engine;
    EXPECT_FALSE(engine.NeedsWatching());
    engine.SetRules({}, 2);
    EXPECT_FALSE(engine.NeedsWatching());
    engine.SetRules({kGame}, 2);
    EXPECT_TRUE(engine.NeedsWatching());
}

// An active profile of 0 means it could not be read. The engine then neither switches nor
// remembers 0 as a profile to give back.
TEST(RuleEngine, UnreadableActiveProfileDecidesNothing)
{
    RuleEngine engine;
    engine.SetRules({kGame}, 1);
    EXPECT_TRUE(engine.Decide({true}, {0}, 0).empty());
    EXPECT_EQ(engine.RememberedProfile(0), 0);
}

// The rules are listed bench first. On GPU index 1 the bench rule (index 0) wins with profile 2.
// GPU index 0 has only the game's rule, giving 3. The switches come back ordered by GPU.
TEST(RuleEngine, EachGpuFollowsItsOwnRules)
{
    RuleEngine engine;
    engine.SetRules({kBench, kGame}, 2);   // bench (GPU 1 only) above the game
    const std::vector<Switch> s = engine.Decide({true, true}, {1, 1}, 0);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].gpu, 0);
    EXPECT_EQ(s[0].profile, 3);
    EXPECT_EQ(s[1].gpu, 1);
    EXPECT_EQ(s[1].profile, 2);
    EXPECT_EQ(s[1].rule, 0);
}

TEST(RuleText, RoundTripsAndRefusesBadText)
{
    Rule rule;
    // Only the first two commas split the fields, so the comma inside the program path stays part
    // of it.
    ASSERT_TRUE(programrules::ParseRule(L"3,0,C:\\Games, Fast\\Racer.exe", &rule));
    EXPECT_EQ(rule.profile, 3);
    EXPECT_EQ(rule.gpuNumber, 0);
    EXPECT_EQ(rule.program, L"C:\\Games, Fast\\Racer.exe");
    Rule again;
    ASSERT_TRUE(programrules::ParseRule(programrules::FormatRule(rule), &again));
    EXPECT_EQ(again.program, rule.program);

    // Each text must fail and leave the output rule untouched. They cover missing fields, a
    // profile outside 1..6, GPU 100, a non-number GPU, an empty program, a path ending in a
    // backslash, which has no file name, and a leading space.
    for (const wchar_t* bad : {L"", L"3", L"3,0", L"0,0,a.exe", L"7,0,a.exe", L"3,100,a.exe",
                               L"-1,0,a.exe", L"3,x,a.exe", L"3,0,", L"3,0,C:\\Games\\", L" 3,0,a.exe"}) {
        rule = Rule{L"kept", 4, 2};
        EXPECT_FALSE(programrules::ParseRule(bad, &rule)) << std::wstring(bad).size();
        EXPECT_EQ(rule.program, L"kept");
    }
}

// The description shows the file name after the last backslash. GPU number 0 reads "every GPU",
// and any other number reads as "GPU n".
TEST(RuleText, DescribedByFileNameProfileAndGpu)
{
    EXPECT_EQ(programrules::DescribeRule(kGame), L"Racer.exe: profile 3, every GPU");
    EXPECT_EQ(programrules::DescribeRule(kBench), L"bench.EXE: profile 2, GPU 2");
}

// Only file names are compared, ignoring case, and a forward slash separates folders too. A longer
// name or a missing extension does not match. A rule whose path ends in a separator has an empty
// file name and matches nothing, not even an empty program.
TEST(RuleText, ProgramsMatchByFileNameIgnoringCase)
{
    EXPECT_TRUE(programrules::MatchesProgram(kGame, L"racer.EXE"));
    EXPECT_TRUE(programrules::MatchesProgram(kEditor, L"EDIT.exe"));
    EXPECT_TRUE(programrules::MatchesProgram(kBench, L"C:/tools/bench.exe"));
    EXPECT_FALSE(programrules::MatchesProgram(kGame, L"racer.exe.bak"));
    EXPECT_FALSE(programrules::MatchesProgram(kGame, L"Racer"));
    EXPECT_FALSE(programrules::MatchesProgram(Rule{L"C:\\dir\\", 1, 0}, L""));
}

} // namespace
