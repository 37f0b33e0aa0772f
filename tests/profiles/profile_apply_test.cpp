// Saving and applying profiles on the virtual card: what reaches the card,
// what the store holds afterwards, and what the windows were asked, in order.
#include "profile_rig.h"

#include "profile_values.h"

#include "clocks.h"
#include "fans.h"
#include "gpu_table.h"
#include "power_thermal.h"

#include <gtest/gtest.h>

#include <functional>

namespace profiles::test {
namespace {

// A state of the card, distinct for each k. Setters a card lacks fail harmlessly.
void SetCard(int gpu, int k)
{
    // Every value is linear in k, so each state is easy to predict. For k = 1 the graphics offset
    // is 55 and the power target 105. For k = 3 the power target is 115, the boost 60 and the
    // temperature target 86, which later tests rely on.
    SetVfDomainOffset(gpu, 0, 50 * k + 5);
    SetVfDomainOffset(gpu, 4, 200 * k);
    modify_pctov(gpu, 20 * k);
    SetPstates20NvAPI(gpu, 0, 0, 30 * k);
    SetPstates20NvAPI(gpu, 4, 0, 100 * k);
    SetPstates20VoltageNvAPI(gpu, 0, 0, 20 * k);
    SetPstates20VoltageMaxNvAPI(gpu, 0, 25 * k);
    // Each legacy domain has three levels, each moved from its base by 10 * k for graphics or 20 *
    // k for memory. For example, graphics level 2 becomes 1016 for k = 1.
    const int legacyGraphics[3] = {324, 540, 1006}, legacyMemory[3] = {324, 1620, 3004};
    for (int level = 0; level < 3; ++level) {
        SetClockNvAPI(gpu, 0, level, legacyGraphics[level] + 10 * k);
        SetClockNvAPI(gpu, 4, level, legacyMemory[level] + 20 * k);
    }
    ClientPowerPoliciesSetStatusNvAPI(gpu, 0, 100 + 5 * k);
    ClientThermalPoliciesSetStatus(gpu, 1, float(80 + 2 * k));
    // Prioritised only for k = 1, so states 1 and 3 also differ in priority.
    ClientThermalPoliciesSetPrioritize(gpu, 1, k == 1 ? 1 : 0);
    // The fan later read with GetFanSpeedNvAPI(0, 2, 0) gets 50 + 10 * k: 60 for k = 1 and 80 for
    // k = 3. The other fan is kept 5 below it.
    SetFanSpeedNvAPI(gpu, 1, 2, 50 + 10 * k);
    SetFanSpeedNvAPI(gpu, 1, 1, 45 + 10 * k);
}

// Settings of the store a profile carries, distinct for each k.
std::map<std::wstring, std::wstring> StoreState(int k)
{
    // For k < 3 both fans are in mode 1; k = 3 gives modes 0 and 3. The curve points shift with k,
    // so StoreState(1) and StoreState(3) differ in their fan and lighting keys.
    const std::wstring s = std::to_wstring(k);
    std::map<std::wstring, std::wstring> values = {
        {L"FanCtrlMode", k < 3 ? L"1" : L"0"},   // fixed, as SetCard leaves the fans
        {L"Fan2CtrlMode", k < 3 ? L"1" : L"3"},
        {L"FanCrvPt1", CurvePointText(40 + k, 30)},
        {L"FanCrvPt2", CurvePointText(55, 50 + k)},
        {L"FanCrvPt3", CurvePointText(70 + k, 80)},
        {L"Fan2CrvPt1", CurvePointText(35, 25 + k)},
        {L"LedCtrlMode", k == 1 ? L"1" : L"9"},
    };
    // Starts at index 1, so key 0 is not set here. Each value is 100 * k + i, for example 101 for
    // k = 1 and i = 1.
    for (int i = 1; i < ProfileLightingKeyCount(); ++i)
        values[ProfileLightingKey(i)] = std::to_wstring(100 * k + i);
    // Taken modulo kReadingCount, so each gadget holds an index below that count, shifted by k
    // between states.
    for (int g = 1; g <= 8; ++g)
        values[GadgetName(g)] = std::to_wstring((g + k) % gadget::kReadingCount);
    return values;
}

void SetStore(const Rig& rig, int gpu, const std::map<std::wstring, std::wstring>& values)
{
    for (const auto& [name, text] : values)
        rig.SetValue(gpu, name, text);
}

// Reads back only the names in like, so comparing the result with like checks exactly those keys.
// A name absent from the store comes back as "<missing>", which is how these tests read it.
std::map<std::wstring, std::wstring> ReadStore(const Rig& rig, int gpu,
                                               const std::map<std::wstring, std::wstring>& like)
{
    std::map<std::wstring, std::wstring> values;
    for (const auto& entry : like)
        values[entry.first] = rig.Value(gpu, entry.first);
    return values;
}

// What a profile restores of the store: the first fan's settings always,
// the second fan's only on a card that reports more than one fan.
std::map<std::wstring, std::wstring> Restored(std::map<std::wstring, std::wstring> values, bool secondFan)
{
    if (!secondFan) {
        values.erase(L"Fan2CtrlMode");
        values.erase(L"Fan2CrvPt1");
    }
    return values;
}

struct Generation {
    const char* scenario;
    std::vector<std::wstring> written;   // profile values SaveProfile writes
    std::vector<std::wstring> notWritten;
    bool secondFan;
};

// One entry per clock generation. A name listed as written must have a profile 3 value after
// SaveProfile(3); a name listed as not written must still read "<missing>".
const Generation kGenerations[] = {
    {"default",
     {L"CClkDelta2", L"MClkDelta2", L"CVoltPct", L"PowerLimit", L"GPUTempTarget", L"GPUTempPriority", L"Linked",
      L"FS", L"FS2"},
     {L"CClkDelta", L"CClk", L"CVolt", L"GPUMaxVolt", L"FS3"},
     true},
    {"pstates20",
     {L"CClkDelta", L"MClkDelta", L"CVolt", L"GPUMaxVolt", L"PowerLimit", L"GPUTempTarget", L"Linked", L"FS"},
     {L"CClkDelta2", L"CClk", L"CVoltPct", L"FS2"},
     false},
    {"legacy",
     {L"CClk", L"CClkL3D", L"CClk2D", L"MClk", L"MClkL3D", L"MClk2D", L"FS"},
     {L"CClkVD", L"CClkDelta", L"CClkDelta2", L"PowerLimit", L"GPUTempTarget", L"Linked", L"FS2"},
     false},
};

TEST(ProfileRoundTrip, EveryClockGeneration)
{
    for (const Generation& generation : kGenerations) {
        SCOPED_TRACE(generation.scenario);
        // A fresh Rig for each generation, so each one loads its own scenario.
        Rig rig(generation.scenario);
        SetCard(0, 1);
        SetStore(rig, 0, StoreState(1));
        // Set only so the check below can show that SaveProfile leaves it out of the profile.
        rig.SetValue(0, L"LedCtrlRainbowSpeed", L"3");   // not part of a profile
        rig.host.linked = true;
        // This snapshot is taken before saving; the select must later bring the card back to
        // exactly this map.
        const std::map<std::string, int> card = ReadCard(0);
        rig.profiles.SaveProfile(3);
        EXPECT_EQ(rig.Value(0, L"UserMode3LedCtrlRainbowSpeed"), L"<missing>");

        EXPECT_EQ(rig.Value(0, L"UserModeActive"), L"3");
        for (const std::wstring& name : generation.written)
            EXPECT_NE(rig.Value(0, ProfileValueName(3, name)), L"<missing>") << std::string(name.begin(), name.end());
        for (const std::wstring& name : generation.notWritten)
            EXPECT_EQ(rig.Value(0, ProfileValueName(3, name)), L"<missing>") << std::string(name.begin(), name.end());

        // State 3 overwrites both the card and the store, so a working select has to visibly move
        // everything back to state 1.
        SetCard(0, 3);
        SetStore(rig, 0, StoreState(3));
        ASSERT_NE(ReadCard(0), card) << "the second state must differ";
        rig.profiles.SelectProfile(3);

        EXPECT_EQ(ReadCard(0), card);
        const auto expected = Restored(StoreState(1), generation.secondFan);
        EXPECT_EQ(ReadStore(rig, 0, expected), expected);
        // Without a second fan the profile carries no Fan2 keys, so the store keeps state 3's
        // value.
        if (!generation.secondFan) {
            EXPECT_EQ(rig.Value(0, L"Fan2CtrlMode"), StoreState(3).at(L"Fan2CtrlMode"))
                << "a fan the card lacks is left alone";
        }
        // When the profile holds Linked (saved while rig.host.linked was true), the select must
        // leave the live Linked at 1.
        if (rig.Value(0, L"UserMode3Linked") != L"<missing>") {
            EXPECT_EQ(rig.Value(0, L"Linked"), L"1");
        }
    }
}

TEST(ProfileRoundTrip, TwoGpusKeepTheirOwnProfiles)
{
    Rig rig("multi");   // gpu0 and gpu1: the same model, told apart by index
    for (int gpu = 0; gpu < 2; ++gpu) {
        SetCard(gpu, gpu + 1);
        SetStore(rig, gpu, StoreState(gpu + 1));
    }
    const std::map<std::string, int> cards[2] = {ReadCard(0), ReadCard(1)};
    ASSERT_NE(cards[0], cards[1]);
    for (int gpu = 0; gpu < 2; ++gpu) {
        // Each save takes the selected GPU's card and store, so the selection is switched before
        // each save.
        rig.host.selected = gpu;
        rig.profiles.SaveProfile(2);
    }

    for (int gpu = 0; gpu < 2; ++gpu) {
        SetCard(gpu, 3);
        SetStore(rig, gpu, StoreState(3));
    }
    // GPU 1 is selected at apply time, which decides whose gadgets are restored.
    rig.host.selected = 1;
    // Applies the active profile, 2 after the saves, to each GPU; the loop below checks both.
    rig.profiles.ApplyActiveProfiles(true);

    for (int gpu = 0; gpu < 2; ++gpu) {
        SCOPED_TRACE(gpu);
        EXPECT_EQ(ReadCard(gpu), cards[gpu]);
        auto expected = StoreState(gpu + 1);
        if (gpu != rig.host.selected) {   // gadgets belong to the selected GPU's window
            for (int k = 1; k <= gadget::kGadgetCount; ++k)
                expected[GadgetName(k)] = StoreState(3).at(GadgetName(k));
        }
        EXPECT_EQ(ReadStore(rig, gpu, expected), expected);
    }
    // Both the profiles object and the host end up on profile 2.
    EXPECT_EQ(rig.profiles.CurrentProfile(), 2);
    EXPECT_EQ(rig.host.chosen, 2);
}

TEST(ProfileApply, NeverSavedProfileAppliesTheDefaults)
{
    Rig rig("default");
    SetCard(0, 1);
    SetStore(rig, 0, StoreState(1));
    rig.SetValue(0, L"Linked", L"1");
    // Profile 6 was never saved, so every value falls back to its default, overwriting state 1.
    // For example, the power target goes from 105 to 100 and the temperature target from 82 to 83.
    rig.profiles.ApplyProfile(0, 6);

    const std::map<std::string, int> card = ReadCard(0);
    EXPECT_EQ(card.at("graphics first point"), 0);
    EXPECT_EQ(card.at("graphics last point"), 0);
    EXPECT_EQ(card.at("memory last point"), 0);
    EXPECT_EQ(card.at("boost percent"), 0);
    EXPECT_EQ(card.at("power target"), 100);
    EXPECT_EQ(card.at("temperature target"), 83);
    EXPECT_EQ(card.at("temperature priority"), 0);
    EXPECT_EQ(card.at("fan 1 manual"), 0);
    EXPECT_EQ(card.at("fan 2 manual"), 0);

    EXPECT_EQ(rig.Value(0, L"UserModeActive"), L"6");
    EXPECT_EQ(rig.Value(0, L"FanCtrlMode"), L"0");
    EXPECT_EQ(rig.Value(0, L"Fan2CtrlMode"), L"0");
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(rig.Value(0, L"FanCrvPt" + std::to_wstring(i)), L"0300004000") << "the fan page's stand-in";
    EXPECT_EQ(rig.Value(0, L"LedCtrlMode"), L"5") << "effect engine: colour cycle";
    EXPECT_EQ(rig.Value(0, L"LedCtrlColor"), L"101") << "other lighting values stay";
    // Linked was set to 1 before the apply and reads 0 after the defaults are applied.
    EXPECT_EQ(rig.Value(0, L"Linked"), L"0");
}

// The profile being applied is the one whose fixed duties the fans get, also
// at start-up when the current profile is still another one.
TEST(ProfileApply, FixedDutyComesFromTheProfileBeingApplied)
{
    Rig rig("default");
    for (int n : {1, 2}) {
        // Profiles 1 and 2 both use a fixed duty, 40 and 60, so the duty read back tells which
        // profile was applied.
        rig.SetValue(0, ProfileValueName(n, L"FanCtrlMode"), L"1");
        rig.SetValue(0, ProfileValueName(n, L"FS"), n == 1 ? L"40" : L"60");
    }
    rig.SetValue(0, L"UserModeActive", L"2");
    // The store says 2, but the current profile still reads 1 before the apply: the start-up case
    // described above.
    ASSERT_EQ(rig.profiles.CurrentProfile(), 1);
    rig.profiles.ApplyActiveProfiles(true);
    EXPECT_EQ(GetFanSpeedNvAPI(0, 2, 0), 60);
    EXPECT_EQ(rig.profiles.CurrentProfile(), 2);

    // A change of the selected GPU's profile takes the new duty the same way.
    rig.SetValue(0, L"UserModeActive", L"1");
    // This is a later change rather than start-up, and the duty moves to profile 1's 40.
    rig.profiles.ApplyActiveProfiles(false);
    EXPECT_EQ(GetFanSpeedNvAPI(0, 2, 0), 40);
}

TEST(ProfileApply, FixedDutyHeldToTheFanRange)
{
    // Fan 2's range is 30..100, so 120 clamps to 100 and 10 rises to 30. Zero, a negative value,
    // an unparsable text and a missing value set nothing, and the call returns false.
    const struct {
        const wchar_t* stored;   // null: missing
        bool set;
        int duty;
    } cases[] = {
        {L"60", true, 60}, {L"120", true, 100}, {L"10", true, 30},
        {L"0", false, 0}, {L"-5", false, 0}, {L"abc", false, 0}, {nullptr, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? std::string(c.stored, c.stored + wcslen(c.stored)) : "missing");
        Rig rig("default");   // fan ID 2: duty 30..100
        rig.SetValue(0, L"UserModeActive", L"4");
        if (c.stored)
            rig.SetValue(0, L"UserMode4FS", c.stored);
        rig.Mark();
        // Profile 4 is the active one, so this reads UserMode4FS.
        EXPECT_EQ(rig.profiles.ApplyFixedFanDuty(0, 2), c.set);
        rig.host.Flush();
        if (c.set) {
            EXPECT_EQ(GetFanSpeedNvAPI(0, 2, 0), c.duty);
            // The fan is also switched to mode 1 together with the duty.
            EXPECT_EQ(GetFanSpeedModeNvAPI(0, 2, 0), 1);
        } else {
            // For a rejected value the record after Flush must be empty: no driver call and no
            // request to the windows.
            EXPECT_EQ(rig.host.record, std::vector<std::string>{}) << "nothing sent";
        }
    }
}

// Stored values of the wrong type, unparsable or out of range: a wrong type
// reads as missing (its default), an unparsable text counts as 0, and the
// driver refuses what it cannot take. Never a crash.
TEST(ProfileApply, BadStoredValues)
{
    const struct {
        const char* what;
        std::function<void(const Rig&)> store;
        std::function<void(const Rig&)> check;
    } cases[] = {
        {"power target of another type: the default",
         [](const Rig& r) { r.SetDwordValue(0, L"UserMode1PowerLimit", 110); },
         [](const Rig&) { EXPECT_EQ(ClientPowerPoliciesGetStatusNvAPI(0, 0), 100); }},
        {"power target 0: the default",
         [](const Rig& r) { r.SetValue(0, L"UserMode1PowerLimit", L"0"); },
         [](const Rig&) { EXPECT_EQ(ClientPowerPoliciesGetStatusNvAPI(0, 0), 100); }},
        {"power target unparsable: 0, so the default",
         [](const Rig& r) { r.SetValue(0, L"UserMode1PowerLimit", L"much"); },
         [](const Rig&) { EXPECT_EQ(ClientPowerPoliciesGetStatusNvAPI(0, 0), 100); }},
        {"power target too big for a number: 0, so the default",
         [](const Rig& r) { r.SetValue(0, L"UserMode1PowerLimit", L"99999999999"); },
         [](const Rig&) { EXPECT_EQ(ClientPowerPoliciesGetStatusNvAPI(0, 0), 100); }},
        {"power target beyond the card: refused, the target stays",
         [](const Rig& r) { r.SetValue(0, L"UserMode1PowerLimit", L"500"); },
         [](const Rig&) { EXPECT_EQ(ClientPowerPoliciesGetStatusNvAPI(0, 0), 115); }},
        {"temperature target unparsable: the default",
         [](const Rig& r) { r.SetValue(0, L"UserMode1GPUTempTarget", L"hot"); },
         [](const Rig&) { EXPECT_EQ(ClientThermalPoliciesGetInfo(0, 1, 0, 0), 83); }},
        {"priority out of range: refused, the target set leaves it clear",
         [](const Rig& r) { r.SetValue(0, L"UserMode1GPUTempPriority", L"7"); },
         [](const Rig&) { EXPECT_EQ(ClientThermalPoliciesGetInfo(0, 1, 0, 5), 0); }},
        {"graphics offset unparsable: 0",
         [](const Rig& r) { r.SetValue(0, L"UserMode1CClkDelta2", L"x100"); },
         [](const Rig&) { EXPECT_EQ(clientClkControl(0, 126), 0); }},
        {"memory offset of another type: 0",
         [](const Rig& r) { r.SetDwordValue(0, L"UserMode1MClkDelta2", 300); },
         [](const Rig&) { EXPECT_EQ(clientClkControl(0, 130), 0); }},
        {"boost beyond one byte: none",
         [](const Rig& r) { r.SetValue(0, L"UserMode1CVoltPct", L"300"); },
         [](const Rig&) { EXPECT_EQ(getPercentOV(0), 0); }},
        {"curve point unparsable: the stand-in point",
         [](const Rig& r) { r.SetValue(0, L"UserMode1FanCrvPt2", L"point"); },
         [](const Rig& r) { EXPECT_EQ(r.Value(0, L"FanCrvPt2"), L"0300004000"); }},
        {"fan mode of another type: automatic",
         [](const Rig& r) { r.SetDwordValue(0, L"UserMode1FanCtrlMode", 1); },
         [](const Rig& r) {
             EXPECT_EQ(r.Value(0, L"FanCtrlMode"), L"0");
             EXPECT_EQ(GetFanSpeedModeNvAPI(0, 2, 0), 0);
         }},
        {"fixed duty too big for a number: 0, the fan keeps its duty",
         [](const Rig& r) {
             r.SetValue(0, L"UserMode1FanCtrlMode", L"1");
             r.SetValue(0, L"UserMode1FS", L"4000000000");
         },
         [](const Rig&) { EXPECT_EQ(GetFanSpeedNvAPI(0, 2, 0), 80) << "unparsable: 0, nothing set"; }},
        {"lighting mode unparsable: copied, no mode command, no crash",
         [](const Rig& r) { r.SetValue(0, L"UserMode1LedCtrlMode", L"rainbow"); },
         [](const Rig& r) { EXPECT_EQ(r.Value(0, L"LedCtrlMode"), L"rainbow"); }},
        {"active profile of another type: profile 1",
         [](const Rig& r) { r.SetDwordValue(0, L"UserModeActive", 4); },
         [](const Rig& r) { EXPECT_EQ(r.Value(0, L"UserModeActive"), L"1"); }},
        {"active profile out of range: profile 1",
         [](const Rig& r) { r.SetValue(0, L"UserModeActive", L"9"); },
         [](const Rig& r) { EXPECT_EQ(r.Value(0, L"UserModeActive"), L"1"); }},
    };
    // A fresh Rig for each case, so one bad value cannot leak into the next. Each case stores into
    // profile 1 and applies the active profiles as at start-up.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig("default");
        SetCard(0, 3);   // power 115, priority 0, offsets, boost 60
        // SetCard(0, 3) leaves the priority at 0. It is set to 1 here so the priority case can
        // show the apply clearing it.
        ClientThermalPoliciesSetPrioritize(0, 1, 1);
        c.store(rig);
        rig.profiles.ApplyActiveProfiles(true);
        c.check(rig);
    }
}

// The order of the Part: busy notice, active profile, fans, lighting,
// voltage, power, temperature, Linked, over-voltage, memory clock, graphics
// clock. Driver set calls are interleaved with what the windows were asked.
TEST(ProfileApply, OrderOfCallsOnTheVfCurve)
{
    Rig rig("default");
    const std::pair<const wchar_t*, const wchar_t*> profile[] = {
        {L"CClkDelta2", L"105"}, {L"MClkDelta2", L"400"}, {L"CVoltPct", L"30"}, {L"PowerLimit", L"110"},
        {L"GPUTempTarget", L"86"}, {L"GPUTempPriority", L"1"}, {L"FanCtrlMode", L"1"}, {L"FS", L"70"},
        {L"Fan2CtrlMode", L"0"}, {L"LedCtrlMode", L"1"}, {L"LedCtrlColor", L"65280"},
    };
    for (const auto& [name, text] : profile)
        rig.SetValue(0, ProfileValueName(2, name), text);
    rig.host.pointCount = 3;   // one stored point per fan
    // With runClockOffsets off, the offsets show in the record as the two ApplyClockOffset
    // requests, memory domain 4 before graphics domain 0.
    rig.host.runClockOffsets = false;
    // Refreshed before Mark, so the checked record starts with the apply's own PostBusyBegin.
    rig.controller.RefreshTable();
    rig.Mark();
    rig.profiles.ApplyProfile(0, 2);
    rig.host.Flush();

    // Power 110 percent becomes target_pcm 110000 (110 * 1000), and 86 degrees becomes target_q8
    // 22016 (86 * 256). The thermal policy is set twice: first with priority 0, then with the
    // stored 1. Fan 2 gets manual duty 70, and fan 1 goes back to automatic with duty 0.
    const std::vector<std::string> expected = {
        "PostBusyBegin",
        "GetActivePointCount 0 2",
        "GetDriverOrDefaultPoint 0 2 1",
        "GetActivePointCount 0 1",
        "GetDriverOrDefaultPoint 0 1 1",
        "ApplyFans 1",
        "LoadFanSettings",
        "driver: gpu0 SetFanCoolersControl cooler=2 duty=70 manual=1",
        "driver: gpu0 SetFanCoolersControl cooler=1 duty=0 manual=0",
        "lighting: gpu0 I2C writes to 0x92",
        "driver: gpu0 SetVoltageBoost percent=30",
        "driver: gpu0 SetPowerPoliciesStatus policy=0 target_pcm=110000",
        "driver: gpu0 SetThermalPoliciesStatus policy=1 target_q8=22016 priority=0",
        "driver: gpu0 SetThermalPoliciesStatus policy=1 target_q8=22016 priority=1",
        "ApplyClockOffset 0 4 400 nosave",
        "ApplyClockOffset 0 0 105 nosave",
    };
    EXPECT_EQ(rig.host.record, expected);
    EXPECT_EQ(rig.Value(0, L"Linked"), L"0") << "no Linked in the profile";
}

// Debug mode refuses the clock and voltage sets; one warning is shown, the
// rest of the profile still applies, and the next apply warns again.
int g_warnings = 0;
// Counts the warnings in place of showing a box, so the test can check how many the applies
// raised.
void CountWarning(const wchar_t*, const wchar_t*) { ++g_warnings; }

TEST(ProfileApply, DebugModeRefusesClocksAndTheRestApplies)
{
    Rig rig("debug");
    SetDebugModeBox(CountWarning);
    g_warnings = 0;
    const std::pair<const wchar_t*, const wchar_t*> profile[] = {
        {L"CClkDelta2", L"100"}, {L"MClkDelta2", L"200"}, {L"CVoltPct", L"30"}, {L"PowerLimit", L"110"},
        {L"GPUTempTarget", L"86"}, {L"FanCtrlMode", L"1"}, {L"FS", L"70"}, {L"LedCtrlMode", L"1"},
    };
    for (const auto& [name, text] : profile)
        rig.SetValue(0, ProfileValueName(1, name), text);
    rig.profiles.ApplyProfile(0, 1);

    // Only one warning, although the graphics offset, the memory offset and the boost are all
    // refused.
    EXPECT_EQ(g_warnings, 1);
    EXPECT_EQ(clientClkControl(0, 126), 0);
    EXPECT_EQ(clientClkControl(0, 130), 0);
    EXPECT_EQ(getPercentOV(0), 0);
    // Power, temperature, fan and lighting from the profile still reach the card despite the
    // refusals.
    EXPECT_EQ(ClientPowerPoliciesGetStatusNvAPI(0, 0), 110);
    EXPECT_EQ(ClientThermalPoliciesGetInfo(0, 1, 0, 0), 86);
    EXPECT_EQ(GetFanSpeedNvAPI(0, 2, 0), 70);
    EXPECT_EQ(rig.Value(0, L"LedCtrlMode"), L"1");
    EXPECT_FALSE(I2cWrites().empty()) << "the lighting went out";

    rig.profiles.ApplyProfile(0, 1);
    EXPECT_EQ(g_warnings, 2) << "each apply re-arms the warning";
    // Cleared again so later tests show the normal box.
    SetDebugModeBox(nullptr);
}

// Before the first identification no controller is known: the apply
// identifies first, so the default mode suits the real controller and its
// bytes go to the controller's own address only.
TEST(ProfileApply, LightingReachesOnlyTheIdentifiedController)
{
    const struct {
        const char* scenario;
        const wchar_t* defaultMode;
        const char* address;
    } cases[] = {
        {"default", L"5", "addr=0x92"},
        {"legacy", L"0", "addr=0x10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        Rig rig(c.scenario);
        // A fresh Rig has no controller yet, so the apply itself must identify one.
        ASSERT_FALSE(rig.controller.Identified());
        rig.profiles.ApplyProfile(0, 1);
        EXPECT_TRUE(rig.controller.Identified());
        EXPECT_EQ(rig.Value(0, L"LedCtrlMode"), c.defaultMode);
        const std::vector<std::string> writes = I2cWrites();
        EXPECT_FALSE(writes.empty());
        // Every write must carry the scenario's own controller address.
        for (const std::string& w : writes)
            EXPECT_NE(w.find(c.address), std::string::npos) << w;
    }
}

TEST(ProfileSave, FixedDutiesOfTheFansTheCardHas)
{
    const struct {
        const char* scenario;
        std::vector<std::wstring> present, missing;
    } cases[] = {
        {"zones", {L"FS", L"FS2", L"FS3"}, {}},
        {"default", {L"FS", L"FS2"}, {L"FS3"}},
        {"pstates20", {L"FS"}, {L"FS2", L"FS3"}},
    };
    // Judged by which FS keys are saved: the zones scenario has three fans, default two and
    // pstates20 one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        Rig rig(c.scenario);
        // A duty of 65 on fan 2 is what UserMode5FS must hold in every scenario.
        SetFanSpeedNvAPI(0, 1, 2, 65);
        rig.profiles.SaveProfile(5);
        for (const std::wstring& name : c.present)
            EXPECT_NE(rig.Value(0, ProfileValueName(5, name)), L"<missing>");
        for (const std::wstring& name : c.missing)
            EXPECT_EQ(rig.Value(0, ProfileValueName(5, name)), L"<missing>");
        EXPECT_EQ(rig.Value(0, L"UserMode5FS"), L"65");
    }
}

TEST(ProfileSave, ValuesMissingFromTheStoreKeepTheProfilesCopy)
{
    Rig rig("default");
    rig.SetValue(0, L"UserMode2Gadget3", L"17");
    rig.SetValue(0, L"UserMode2LedCtrlWaveSpeed", L"4");
    rig.SetValue(0, L"UserMode2FanCrvPt1", L"0450006000");
    rig.SetValue(0, L"FanCrvPt1", L"0");   // 0 counts as missing
    // Gadget4 in the store goes into the profile, while Gadget3, absent from the store, keeps the
    // profile's 17.
    rig.SetValue(0, L"Gadget4", L"12");
    rig.profiles.SaveProfile(2);
    EXPECT_EQ(rig.Value(0, L"UserMode2Gadget3"), L"17");
    EXPECT_EQ(rig.Value(0, L"UserMode2LedCtrlWaveSpeed"), L"4");
    EXPECT_EQ(rig.Value(0, L"UserMode2FanCrvPt1"), L"0450006000");
    EXPECT_EQ(rig.Value(0, L"UserMode2Gadget4"), L"12");
    // A value absent from both the store and the profile stays absent.
    EXPECT_EQ(rig.Value(0, L"UserMode2Gadget5"), L"<missing>");
}

// One driver read failing while the profile is saved: the values that read
// fed keep the profile's copy from the save before; the rest follow the card.
TEST(ProfileSave, FailedReadsKeepTheProfilesCopy)
{
    const struct {
        const char* scenario;
        const char* faultId;              // interface ID whose calls fail
        std::vector<std::wstring> kept;
        std::wstring followed;            // a value the fault does not touch
    } cases[] = {
        {"default", "23F1B133", {L"CClkDelta2", L"MClkDelta2"}, L"PowerLimit"},   // VF points control
        {"default", "64B43A6A", {L"CClkDelta2", L"MClkDelta2"}, L"PowerLimit"},   // clock domains
        {"default", "9DF23CA1", {L"CVoltPct"}, L"CClkDelta2"},                    // voltage boost
        {"default", "70916171", {L"PowerLimit"}, L"CClkDelta2"},                  // power status
        {"default", "E9C425A1", {L"GPUTempTarget", L"GPUTempPriority"}, L"PowerLimit"},
        {"default", "814B209F", {L"FS", L"FS2"}, L"PowerLimit"},                  // fan control
        {"default", "35AED5E8", {L"FS", L"FS2"}, L"PowerLimit"},                  // fan status
        {"pstates20", "6FF81213", {L"CClkDelta", L"MClkDelta", L"CVolt", L"GPUMaxVolt"}, L"PowerLimit"},
        {"legacy", "1EA54A3B", {L"CClk", L"CClkL3D", L"CClk2D", L"MClk", L"MClkL3D", L"MClk2D"}, L"FS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scenario) + " fault " + c.faultId);
        Rig rig(c.scenario);
        SetCard(0, 1);
        // The first save, with state 1, produces the copy that the faulty save must keep.
        rig.profiles.SaveProfile(2);
        std::map<std::wstring, std::wstring> before;
        for (const std::wstring& name : c.kept) {
            before[name] = rig.Value(0, ProfileValueName(2, name));
            ASSERT_NE(before[name], L"<missing>") << std::string(name.begin(), name.end());
        }
        const std::wstring followedBefore = rig.Value(0, ProfileValueName(2, c.followed));

        SetCard(0, 2);
        // Makes calls of that interface ID return status -5 for this save only. The fault is
        // switched off right after, so later cases and the checks run clean.
        SetKey(std::string("fault.status.") + c.faultId, "-5");
        rig.profiles.SaveProfile(2);
        SetKey(std::string("fault.status.") + c.faultId, "off");

        for (const std::wstring& name : c.kept)
            EXPECT_EQ(rig.Value(0, ProfileValueName(2, name)), before[name]) << std::string(name.begin(), name.end());
        // The followed value moves from state 1's value to state 2's, which shows the faulty save
        // still ran.
        EXPECT_NE(rig.Value(0, ProfileValueName(2, c.followed)), followedBefore) << "the card's other values are saved";
        // On a non-legacy card a failed read must not make the save write legacy CClk values.
        if (std::string(c.scenario) != "legacy") {
            EXPECT_EQ(rig.Value(0, ProfileValueName(2, L"CClk")), L"<missing>")
                << "an unknown clock generation is not taken for the legacy one";
        }
    }
}

TEST(ProfileSave, HeldBackOffsetsKeepTheProfilesOffsets)
{
    Rig rig("default");
    SetCard(0, 1);
    rig.profiles.SaveProfile(1);
    const std::wstring graphics = rig.Value(0, L"UserMode1CClkDelta2");
    const std::wstring memory = rig.Value(0, L"UserMode1MClkDelta2");
    // 55 = 50 * 1 + 5, from SetCard with k = 1.
    ASSERT_EQ(graphics, L"55");

    // Held back: the card runs without them, and a fan-page save follows.
    SetVfDomainOffset(0, 0, 0);
    SetVfDomainOffset(0, 4, 0);
    // With the offsets held back, the card's zero offsets must not reach the profile.
    rig.host.offsetsHeld = true;
    rig.profiles.SaveProfile(1);
    EXPECT_EQ(rig.Value(0, L"UserMode1CClkDelta2"), graphics);
    EXPECT_EQ(rig.Value(0, L"UserMode1MClkDelta2"), memory);
    // 105 = 100 + 5 * 1, from SetCard with k = 1.
    EXPECT_EQ(rig.Value(0, L"UserMode1PowerLimit"), L"105") << "the rest is saved as ever";

    rig.host.offsetsHeld = false;
    rig.profiles.SaveProfile(1);
    // After the release, the card's 0 is saved over the 55.
    EXPECT_EQ(rig.Value(0, L"UserMode1CClkDelta2"), L"0") << "once released, the card's offsets are the truth";
}

TEST(ProfileSave, OutsideOneToSixDoesNothing)
{
    Rig rig("default");
    // 0, 7 and -1 all lie outside profiles 1 to 6.
    for (int n : {0, 7, -1}) {
        rig.profiles.SaveProfile(n);
        rig.profiles.ApplyProfile(0, n);
    }
    rig.host.Flush();
    // Neither the saves nor the applies sent anything or set UserModeActive.
    EXPECT_EQ(rig.host.record, std::vector<std::string>{});
    EXPECT_EQ(rig.Value(0, L"UserModeActive"), L"<missing>");
}

} // namespace
} // namespace profiles::test
