// The overclock page's values without a window: texts, ranges from the card
// of each generation, Linked, Reset and what Save sends, in order.
#include <gtest/gtest.h>

#include <algorithm>

#include "fake_card.h"
#include "oc_model.h"
#include "oc_texts.h"

using namespace ocpage;
using octest::FakeCard;
using octest::FakePanel;
using Calls = std::vector<std::string>;

// FormatClockOffset always writes a sign, zero included. FormatVoltage writes no sign for values
// that are not negative.
TEST(OcTexts, ValueTexts) {
    EXPECT_EQ(FormatClockOffset(0), L"+0");
    EXPECT_EQ(FormatClockOffset(150), L"+150");
    EXPECT_EQ(FormatClockOffset(-200), L"-200");
    // The smallest int is written as -2147483647 - 1 because 2147483648 alone is not an int
    // literal. The text must come out without overflow.
    EXPECT_EQ(FormatClockOffset(-2147483647 - 1), L"-2147483648");
    EXPECT_EQ(FormatVoltage(0), L"0");
    EXPECT_EQ(FormatVoltage(-25), L"-25");
    EXPECT_EQ(FormatVoltage(100), L"100");
    EXPECT_EQ(FormatFrameRate(60), L"60");
    EXPECT_EQ(FormatFrameRate(1000), L"1000");
    // 1001, the slider's top, and 0, which Save sends for no limit, both show as MAX.
    EXPECT_EQ(FormatFrameRate(1001), L"MAX");
    EXPECT_EQ(FormatFrameRate(0), L"MAX");
    EXPECT_EQ(FormatPower(115), L"115");
}

TEST(OcTexts, TemperatureInEitherUnit) {
    struct {
        int celsius;
        bool fahrenheit;
        const wchar_t* text;
    } cases[] = {{84, false, L"84"}, {84, true, L"183"}, {0, true, L"32"}, {83, true, L"181"},
                 {88, true, L"190"}, {-10, true, L"14"}};
    // Fahrenheit is 9/5 of Celsius plus 32: 84 °C is 183.2 °F and shows as 183, while -10 gives
    // exactly 14.
    for (const auto& c : cases)
        EXPECT_EQ(FormatTemperature(c.celsius, c.fahrenheit), c.text) << c.celsius;
    EXPECT_STREQ(TemperatureUnit(false), L"'C");
    EXPECT_STREQ(TemperatureUnit(true), L"'F");
}

// These clock, voltage and power ranges are also what a legacy card leaves after a refresh, since
// its reads answer none.
TEST(OcModel, InitialSlidersBeforeTheFirstRefresh) {
    PageState s = InitialPageState();
    struct {
        Quantity q;
        int lo, hi, pos;
        const wchar_t* text;
    } expected[] = {{kGpuClk, -10, 10, 0, L"+0"},    {kMemClk, -10, 10, 0, L"+0"},
                    {kGpuVolt, 0, 100, 0, L"0"},     {kFrameRate, 20, 1001, 1001, L"MAX"},
                    {kTempTarget, 0, 88, 84, L"84"}, {kPwrTarget, 0, 110, 100, L"100"}};
    for (const auto& e : expected) {
        EXPECT_EQ(s[e.q].minimum, e.lo) << e.q;
        EXPECT_EQ(s[e.q].maximum, e.hi) << e.q;
        EXPECT_EQ(s[e.q].position, e.pos) << e.q;
        EXPECT_EQ(ValueText(s, e.q), e.text) << e.q;
    }
    EXPECT_FALSE(s.linked);
    EXPECT_FALSE(s.prioritize);
}

// What the page shows after a refresh, per generation, with what a profile
// left on the card.
TEST(OcModel, RefreshShowsWhatTheCardHoldsOnEveryGeneration) {
    struct Case {
        const char* name;
        FakeCard card;
        int gpuLo, gpuHi, gpuPos, memLo, memHi, memPos;
        int voltLo, voltHi, voltPos;
        const wchar_t* voltUnit;
    };
    // Each card holds values as a profile would leave them, so the refresh must show these rather
    // than the sliders' moves.
    FakeCard vf = FakeCard::VfCard();
    vf.clock[0].vfOffset = 120;
    vf.clock[1].vfOffset = -300;
    vf.boost = 150;                                   // beyond 100: the range grows
    FakeCard p20 = FakeCard::Pstates20Card();
    p20.clock[0].p20Delta = 100;
    p20.clock[1].p20Delta = 200;
    p20.voltDelta = 50;
    FakeCard legacy = FakeCard::LegacyCard();
    const Case cases[] = {
        {"vf", vf, -1000, 1000, 120, -1000, 1500, -300, 0, 150, 150, L"%"},
        {"pstates20", p20, -200, 1000, 100, -1000, 1000, 200, 0, 100, 50, L"mV"},
        {"legacy", legacy, -10, 10, 0, -10, 10, 0, 0, 100, 0, L"%"},
    };
    // Taken by value, so each iteration refreshes from a writable copy of the const case's card.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        PageState s = InitialPageState();
        // Moved but not saved: the refresh shows the card again.
        s[kGpuClk].SetPosition(5);
        s[kMemClk].SetPosition(-5);
        s[kGpuVolt].SetPosition(30);
        // The two false flags leave Linked off and temperatures in Celsius; only the card decides
        // the clock and voltage sliders.
        RefreshFromCard(c.card, false, false, &s);
        EXPECT_EQ(s[kGpuClk].minimum, c.gpuLo);
        EXPECT_EQ(s[kGpuClk].maximum, c.gpuHi);
        EXPECT_EQ(s[kGpuClk].position, c.gpuPos);
        EXPECT_EQ(s[kMemClk].minimum, c.memLo);
        EXPECT_EQ(s[kMemClk].maximum, c.memHi);
        EXPECT_EQ(s[kMemClk].position, c.memPos);
        EXPECT_EQ(s[kGpuVolt].minimum, c.voltLo);
        EXPECT_EQ(s[kGpuVolt].maximum, c.voltHi);
        EXPECT_EQ(s[kGpuVolt].position, c.voltPos);
        EXPECT_EQ(UnitText(s, kGpuVolt), c.voltUnit);
        EXPECT_TRUE(c.card.calls.empty()) << "a refresh sets nothing";
    }
}

TEST(OcModel, RefreshOfTargetsChecksAndFrameRate) {
    FakeCard card = FakeCard::VfCard();
    card.power = 110;
    card.temp = 80;
    card.priority = 1;
    card.frl = 144;
    PageState s = InitialPageState();
    // With both flags true, Linked is loaded on and the temperature shows in Fahrenheit: 80 °C
    // gives 176, with the unit 'F.
    RefreshFromCard(card, true, true, &s);
    EXPECT_EQ(s[kPwrTarget].minimum, 50);
    EXPECT_EQ(s[kPwrTarget].maximum, 120);
    EXPECT_EQ(s[kPwrTarget].position, 110);
    EXPECT_EQ(s[kTempTarget].minimum, 65);
    EXPECT_EQ(s[kTempTarget].maximum, 88);
    EXPECT_EQ(s[kTempTarget].position, 80);
    EXPECT_EQ(ValueText(s, kTempTarget), L"176");
    EXPECT_EQ(UnitText(s, kTempTarget), L"'F");
    EXPECT_TRUE(s.prioritize);
    EXPECT_TRUE(s.linked);
    EXPECT_FALSE(s[kTempTarget].enabled) << "Linked disables the temperature slider";
    EXPECT_EQ(ValueText(s, kFrameRate), L"144");

    // A limit the slider cannot show reads as no limit; a card without
    // targets leaves those sliders alone.
    FakeCard bare = FakeCard::LegacyCard();
    // 5000 is above the slider's top of 1001, so the page shows no limit.
    bare.frl = 5000;
    PageState b = InitialPageState();
    b.linked = true;
    // The legacy card's power and thermal reads answer 0, so power keeps its initial 110 maximum
    // and 100 position, and temperature keeps 84.
    RefreshFromCard(bare, false, false, &b);
    EXPECT_EQ(ValueText(b, kFrameRate), L"MAX");
    EXPECT_EQ(b[kPwrTarget].maximum, 110);
    EXPECT_EQ(b[kPwrTarget].position, 100);
    EXPECT_EQ(b[kTempTarget].position, 84);
    EXPECT_TRUE(b.linked) << "no temperature target: Linked is not reloaded";
}

// Linked is applied by FollowSliders, which asks the card's PowerTempLink for the temperature that
// matches the power position.
TEST(OcModel, LinkedMovesTheTemperatureWithThePower) {
    FakeCard card = FakeCard::VfCard();
    PageState s = InitialPageState();
    RefreshFromCard(card, false, false, &s);
    s.linked = true;
    // Toggling Linked alone changes nothing until a slider moves.
    EXPECT_TRUE(s[kTempTarget].enabled);
    s[kPwrTarget].SetPosition(120);
    // 120 is powerMax, so the interpolation reaches tempMax, 88.
    FollowSliders(card, &s);
    EXPECT_FALSE(s[kTempTarget].enabled);
    EXPECT_EQ(s[kTempTarget].position, 88);           // maximum power: maximum temperature
    s[kPwrTarget].SetPosition(75);
    FollowSliders(card, &s);
    EXPECT_EQ(s[kTempTarget].position, 74);           // 83 - 25/50 * 18 = 74, truncated
    s.linked = false;
    s[kPwrTarget].SetPosition(100);
    // With Linked off, FollowSliders only enables the temperature slider again.
    FollowSliders(card, &s);
    EXPECT_TRUE(s[kTempTarget].enabled);
    EXPECT_EQ(s[kTempTarget].position, 74) << "unlinked: the temperature stays";
    // PowerTempLink logs nothing, so following the sliders writes no set call to the card.
    EXPECT_TRUE(card.calls.empty());
}

// Reset takes the card's own defaults, power 100 and temperature 83 from VfCard, not the page's
// initial 100 and 84.
TEST(OcModel, ResetGoesToTheCardsDefaults) {
    FakeCard card = FakeCard::VfCard();
    PageState s = InitialPageState();
    RefreshFromCard(card, true, false, &s);
    s[kGpuClk].SetPosition(200);
    s[kMemClk].SetPosition(-100);
    s[kGpuVolt].SetPosition(40);
    s[kFrameRate].SetPosition(60);
    s[kPwrTarget].SetPosition(120);
    s[kTempTarget].SetPosition(70);
    s.prioritize = true;
    ResetToDefaults(card, &s);
    EXPECT_EQ(ValueText(s, kGpuClk), L"+0");
    EXPECT_EQ(ValueText(s, kMemClk), L"+0");
    EXPECT_EQ(ValueText(s, kGpuVolt), L"0");
    EXPECT_EQ(ValueText(s, kFrameRate), L"MAX");
    EXPECT_EQ(s[kPwrTarget].position, 100);
    EXPECT_EQ(s[kTempTarget].position, 83);
    EXPECT_FALSE(s.linked);
    EXPECT_FALSE(s.prioritize);
    EXPECT_TRUE(s[kTempTarget].enabled);
    EXPECT_TRUE(card.calls.empty()) << "nothing reaches the card before the apply";
}

// Save per generation: the calls in the driver's order.
TEST(OcModel, SaveSendsTheCallsOfEachGeneration) {
    // workers is the expected return of ApplySettings. It is 2 on the VF card, matching its two
    // ClockOffset requests to the panel, and 0 where the panel gets none.
    struct Case {
        const char* name;
        FakeCard card;
        int gpu, mem, volt, power, temp, fps;
        Calls expected;
        int workers;
    };
    // On the VF card each domain is logged as SetPstates20 then ClockOffset, and those
    // SetPstates20 writes change nothing there. The P-states 2.0 card gets no power or temperature
    // call, because 100 and 83 equal what it holds. The legacy card, having no controls, only gets
    // the frame-rate limit. In both of those cases, 1001 is sent as 0.
    const Case cases[] = {
        {"vf", FakeCard::VfCard(), 150, 500, 20, 110, 85, 60,
         {"busy", "SetPercentOV 20", "SetPowerTarget 110", "SetThermalTarget 85.00", "SetFrameRateLimit 60",
          "SetPstates20 graphics 150", "ClockOffset graphics 150", "SetPstates20 memory 500",
          "ClockOffset memory 500", "arm"},
         2},
        {"pstates20", FakeCard::Pstates20Card(), 100, 200, 50, 100, 83, 1001,
         {"busy", "SetPstates20Voltage 50", "SetFrameRateLimit 0", "SetPstates20 graphics 100",
          "SetPstates20 memory 200", "arm"},
         0},
        {"legacy", FakeCard::LegacyCard(), 5, -5, 30, 100, 84, 1001, {"busy", "SetFrameRateLimit 0", "arm"}, 0},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        PageState s = InitialPageState();
        RefreshFromCard(c.card, false, false, &s);
        s[kGpuClk].SetPosition(c.gpu);
        s[kMemClk].SetPosition(c.mem);
        s[kGpuVolt].SetPosition(c.volt);
        s[kPwrTarget].SetPosition(c.power);
        s[kTempTarget].SetPosition(c.temp);
        s[kFrameRate].SetPosition(c.fps);
        // The panel writes into c.card's log, so busy, the clock offsets and arm land in one
        // ordered list with the card's set calls.
        FakePanel panel(&c.card);
        EXPECT_EQ(ApplySettings(c.card, panel, &s), c.workers);
        EXPECT_EQ(c.card.calls, c.expected);
    }
}

// A profile left +100/+200 MHz and 50 mV on a P-states 2.0 card: a Save of
// only the power target keeps them.
TEST(OcModel, SaveKeepsWhatTheCardHolds) {
    FakeCard card = FakeCard::Pstates20Card();
    card.clock[0].p20Delta = 100;
    card.clock[1].p20Delta = 200;
    card.voltDelta = 50;
    // A limit of 90 that the user never moved must not be overwritten.
    card.frl = 90;
    PageState s = InitialPageState();
    RefreshFromCard(card, false, false, &s);
    s[kPwrTarget].SetPosition(115);
    FakePanel panel(&card);
    ApplySettings(card, panel, &s);
    // Only the moved power target goes out, still bracketed by busy and arm.
    EXPECT_EQ(card.calls, (Calls{"busy", "SetPowerTarget 115", "arm"}));
    EXPECT_EQ(card.clock[0].p20Delta, 100);
    EXPECT_EQ(card.clock[1].p20Delta, 200);
    EXPECT_EQ(card.voltDelta, 50);
    EXPECT_EQ(card.frl, 90);
    // Save stores Linked even when it was not touched: 0 here, since it stayed off.
    EXPECT_EQ(panel.storedLinked, 0);
}

TEST(OcModel, SaveWithLinkedSendsTheMatchingTemperature) {
    FakeCard card = FakeCard::VfCard();
    PageState s = InitialPageState();
    RefreshFromCard(card, false, false, &s);
    s.linked = true;
    // Linked at 110%: PowerTempLink gives 83 + (110-100)/(120-100)*(88-83) = 85.5.
    s[kPwrTarget].SetPosition(110);
    FakePanel panel(&card);
    ApplySettings(card, panel, &s);
    // 83 + 10/20 * 5 = 85.5 sent unrounded; the slider shows 85.
    const Calls expected{"busy", "SetPowerTarget 110", "SetThermalTarget 85.50", "SetFrameRateLimit 0",
                         "SetPstates20 graphics 0", "ClockOffset graphics 0", "SetPstates20 memory 0",
                         "ClockOffset memory 0", "arm"};
    EXPECT_EQ(card.calls, expected);
    EXPECT_EQ(s[kTempTarget].position, 85);
    EXPECT_EQ(panel.storedLinked, 1);

    // Without a power target, Linked changes no temperature at all.
    FakeCard noPower = FakeCard::VfCard();
    // powerDefault 0 makes PowerTempLink answer false, so there is no power target to follow.
    noPower.powerDefault = 0;
    PageState n = InitialPageState();
    RefreshFromCard(noPower, false, false, &n);
    n.linked = true;
    n[kTempTarget].SetPosition(70);
    FakePanel panel2(&noPower);
    ApplySettings(noPower, panel2, &n);
    // Neither a linked value nor the moved 70 reaches the card. storedLinked stays -1, so
    // StoreLinked was never called.
    EXPECT_EQ(noPower.temp, 83);
    EXPECT_EQ(panel2.storedLinked, -1);
}

// A temperature write clears the driver's priority flag: Save ends with the
// flag the page shows.
TEST(OcModel, SaveEndsWithPrioritizeAsShown) {
    // In both Linked states the power and the temperature move, so a target write clears the
    // fake's priority each time.
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "linked" : "unlinked");
        FakeCard card = FakeCard::VfCard();
        card.priority = 1;
        PageState s = InitialPageState();
        RefreshFromCard(card, linked, false, &s);
        ASSERT_TRUE(s.prioritize);
        s[kPwrTarget].SetPosition(120);
        s[kTempTarget].SetPosition(70);
        FakePanel panel(&card);
        ApplySettings(card, panel, &s);
        // SetThermalTarget set priority to 0, so a final 1 shows that Save wrote the flag again
        // after the target.
        EXPECT_EQ(card.priority, 1);
        // arm stays the last call, after the priority write.
        EXPECT_EQ(card.calls.back(), "arm");
    }
    // Unchanged target and flag: no priority call.
    FakeCard card = FakeCard::VfCard();
    card.priority = 1;
    PageState s = InitialPageState();
    RefreshFromCard(card, false, false, &s);
    FakePanel panel(&card);
    ApplySettings(card, panel, &s);
    // Nothing moved, so the target and the flag already match the card and neither is written.
    for (const std::string& call : card.calls)
        EXPECT_EQ(call.find("SetThermal"), std::string::npos) << call;
}

// One read failing at the page's refresh: the slider keeps the range and
// position of the last good read, a Save sends nothing of it, and once the
// user moves it, the new value is sent.
TEST(OcModel, FailedReadKeepsTheSliderAndSaveLeavesItsValueAlone) {
    struct Case {
        const char* read;
        std::vector<Quantity> unread;
        std::vector<std::string> silenced;   // call prefixes a Save must not send
    };
    // Each read name goes into failing, which FakeCard checks under the same names, e.g.
    // "PowerTarget" through Answer.
    const Case cases[] = {
        {"ClockControl", {kGpuClk, kMemClk}, {"SetPstates20", "ClockOffset"}},
        {"ClockInfo", {kGpuClk, kMemClk}, {"SetPstates20", "ClockOffset"}},
        {"PercentOV", {kGpuVolt}, {"SetPercentOV"}},
        {"PowerTarget", {kPwrTarget}, {"SetPowerTarget"}},
        {"PowerInfo", {kPwrTarget}, {"SetPowerTarget"}},
        {"ThermalInfo", {kTempTarget}, {"SetThermalTarget", "SetThermalPriority"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        FakeCard card = FakeCard::VfCard();
        card.clock[0].vfOffset = 120;
        card.clock[1].vfOffset = 400;
        card.boost = 30;
        card.power = 110;
        card.temp = 85;
        PageState s = InitialPageState();
        RefreshFromCard(card, false, false, &s);
        // good is a full copy, kept to compare ranges and positions after the failed refresh.
        const PageState good = s;

        // The card changes behind the page while the read fails.
        card.clock[0].vfOffset = card.clock[1].vfOffset = 0;
        card.boost = 0, card.power = 100, card.temp = 83;
        card.failing.insert(c.read);
        RefreshFromCard(card, false, false, &s);
        for (Quantity q : c.unread) {
            EXPECT_TRUE(s[q].unread) << q;
            EXPECT_EQ(s[q].position, good[q].position) << q;
            EXPECT_EQ(s[q].minimum, good[q].minimum) << q;
            EXPECT_EQ(s[q].maximum, good[q].maximum) << q;
            // "+0" is what the clock sliders would show had they taken the card's new offsets.
            EXPECT_NE(ValueText(s, q), L"+0") << q;
        }

        FakePanel panel(&card);
        ApplySettings(card, panel, &s);
        for (const std::string& call : card.calls)
            for (const std::string& prefix : c.silenced)
                EXPECT_NE(call.rfind(prefix, 0), 0u) << call;

        // The user moves the slider: now it is the user's value, and it goes out
        // (a read that decides the control still has to answer).
        card.failing.clear();
        card.calls.clear();
        const Quantity q = c.unread.front();
        // Five below the last good position counts as the user's move, e.g. power 110 to 105.
        s[q].SetPosition(s[q].position - 5);
        ApplySettings(card, panel, &s);
        bool sent = false;
        for (const std::string& call : card.calls)
            sent = sent || call.rfind(c.silenced.front(), 0) == 0;
        EXPECT_TRUE(sent) << "a moved slider is sent";
    }
}

// Reset asks for zero offsets even after a failed read.
TEST(OcModel, ResetSendsItsValuesAfterAFailedRead) {
    // A failing ClockControl marks the graphics slider unread at the refresh.
    FakeCard card = FakeCard::VfCard();
    card.failing.insert("ClockControl");
    PageState s = InitialPageState();
    RefreshFromCard(card, false, false, &s);
    ASSERT_TRUE(s[kGpuClk].unread);
    card.failing.clear();
    // Reset gives the unread slider a value of its own, 0, which Save sends like a moved one.
    ResetToDefaults(card, &s);
    FakePanel panel(&card);
    ApplySettings(card, panel, &s);
    EXPECT_NE(std::find(card.calls.begin(), card.calls.end(), "ClockOffset graphics 0"), card.calls.end());
}

// A curve of the user's own on the card: the graphics slider says "Curve",
// and a Save leaves the curve alone unless the slider moved; Reset and a
// curve that could not be read are not taken for it.
TEST(OcModel, CustomCurveStaysUnlessTheSliderMovesOrResetRuns) {
    struct Case {
        const char* what;
        bool failCurveRead;
        int moveTo;              // -1: the slider is not moved
        bool reset;
        bool sendsGraphics;
        const wchar_t* shown;
    } cases[] = {
        {"kept", false, -1, false, false, L"Curve"},
        {"slider moved", false, 50, false, true, L"+50"},
        {"reset", false, -1, true, true, L"+0"},
        {"curve unread, not moved", true, -1, false, false, L"-20"},
    };
    for (const Case& c : cases) {
        FakeCard card = FakeCard::VfCard();
        // customCurve 1 reports a curve of the user's own. When that read fails, the slider shows
        // the offset, -20.
        card.clock[0].vfOffset = -20;
        card.customCurve = 1;
        if (c.failCurveRead) card.failing.insert("CustomCurve");
        PageState s = InitialPageState();
        RefreshFromCard(card, false, false, &s);
        if (c.moveTo >= 0) s[kGpuClk].SetPosition(c.moveTo);
        // Reset runs after the refresh, so the Curve read from the card is replaced by +0 and
        // sent.
        if (c.reset) ResetToDefaults(card, &s);
        EXPECT_EQ(ValueText(s, kGpuClk), c.shown) << c.what;
        FakePanel panel(&card);
        ApplySettings(card, panel, &s);
        const bool sent = std::any_of(card.calls.begin(), card.calls.end(), [](const std::string& call) {
            return call.rfind("ClockOffset graphics", 0) == 0;
        });
        EXPECT_EQ(sent, c.sendsGraphics) << c.what;
        // "Curve" must show exactly when no graphics offset is sent and the curve read worked.
        EXPECT_EQ(ValueText(s, kGpuClk) == L"Curve", !c.sendsGraphics && !c.failCurveRead) << c.what;
    }
}
