// What the health watch warns of, and when its box comes forward.
#include "health_rules.h"

#include <gtest/gtest.h>

namespace {

using health::FanState;
using health::Warning;

// Read makes a tachometer that answered with the given rpm, while kUnread is one that gave no
// reading at all, so its rpm of 0 must never be taken as a stopped fan.
health::TachReading Read(int rpm) { return {true, rpm}; }
const health::TachReading kUnread{false, 0};

// Any turning fan makes the set spinning, even beside unread tachometers; stopped needs every
// tachometer read and at 0; a zero beside an unread tachometer, or no reading at all, is unknown.
TEST(HealthRules, FansFromTachometers)
{
    struct Case {
        health::TachReading tachs[3];
        FanState fans;
    } const cases[] = {
        {{Read(0), Read(0), Read(0)}, FanState::kStopped},
        {{Read(0), Read(900), Read(0)}, FanState::kSpinning},
        {{kUnread, kUnread, kUnread}, FanState::kUnknown},   // no tachometer: not "stopped"
        {{Read(0), kUnread, Read(0)}, FanState::kUnknown},
        {{kUnread, Read(1200), kUnread}, FanState::kSpinning},
    };
    for (const Case& c : cases) EXPECT_EQ(health::CombineTachReadings(c.tachs, 3), c.fans);
    // An empty list, null with count 0, is unknown rather than stopped.
    EXPECT_EQ(health::CombineTachReadings(nullptr, 0), FanState::kUnknown);
}

// The hot warning starts at 85 degrees and the stopped-fan warning at 75; in these cases WarnMsg
// acts as bits, 1 muting the hot warning, 2 the fan warning and 3 both.
TEST(HealthRules, WarningFromTemperatureFansAndWarnMsg)
{
    struct Case {
        int temperature;
        FanState fans;
        int warnMsg;
        Warning warning;
    } const cases[] = {
        {85, FanState::kSpinning, 0, Warning::kHot},
        {84, FanState::kSpinning, 0, Warning::kNone},
        {85, FanState::kSpinning, 1, Warning::kNone},          // hot warning muted
        {85, FanState::kSpinning, 2, Warning::kHot},
        {80, FanState::kSpinning, 0, Warning::kNone},           // one fan turning
        {80, FanState::kStopped, 0, Warning::kStoppedFans},
        {75, FanState::kStopped, 0, Warning::kStoppedFans},
        {74, FanState::kStopped, 0, Warning::kNone},            // fan stop while cool is normal
        {80, FanState::kStopped, 2, Warning::kNone},
        {80, FanState::kUnknown, 0, Warning::kNone},            // unreadable tachometer
        {90, FanState::kStopped, 0, Warning::kHot},             // the hot warning comes first
        {90, FanState::kStopped, 1, Warning::kStoppedFans},     // ... and muted, the fans still warn
        {90, FanState::kStopped, 3, Warning::kNone},
        {90, FanState::kUnknown, 1, Warning::kNone},
    };
    for (const Case& c : cases) {
        const health::GpuHealth gpu{c.temperature, c.fans};
        EXPECT_EQ(health::ChooseWarning(&gpu, 1, c.warnMsg), c.warning)
            << c.temperature << " C, fans " << static_cast<int>(c.fans) << ", WarnMsg " << c.warnMsg;
    }
}

// A temperature that could not be read is unknown: it neither warns nor hides
// another GPU's warning, whatever it would read as.
TEST(HealthRules, UnreadTemperatureDecidesNothing)
{
    // Brace-initialising only temperature and fans leaves temperatureRead as the other tests need
    // it for their warnings to fire, so it is cleared by hand here.
    health::GpuHealth unread{90, FanState::kStopped};
    unread.temperatureRead = false;
    EXPECT_EQ(health::ChooseWarning(&unread, 1, 0), Warning::kNone);
    const health::GpuHealth both[2] = {unread, health::GpuHealth{86, FanState::kSpinning}};
    // The second GPU at 86 degrees still warns hot, although the unread GPU at 90 comes first.
    EXPECT_EQ(health::ChooseWarning(both, 2, 0), Warning::kHot);
}

// Over several GPUs the result is the strongest warning any of them gives, hot above stopped fans,
// whatever their order in the list.
TEST(HealthRules, AnyGpuWarnsAndHotComesFirst)
{
    const health::GpuHealth coolThenStopped[2] = {{40, FanState::kSpinning}, {80, FanState::kStopped}};
    EXPECT_EQ(health::ChooseWarning(coolThenStopped, 2, 0), Warning::kStoppedFans);
    const health::GpuHealth stoppedThenHot[2] = {{80, FanState::kStopped}, {86, FanState::kSpinning}};
    EXPECT_EQ(health::ChooseWarning(stoppedThenHot, 2, 0), Warning::kHot);
    // With hot muted, the first GPU's stopped fans are warned of instead.
    EXPECT_EQ(health::ChooseWarning(stoppedThenHot, 2, 1), Warning::kStoppedFans);
    EXPECT_EQ(health::ChooseWarning(nullptr, 0, 0), Warning::kNone);
}

TEST(HealthRules, Texts)
{
    EXPECT_STREQ(health::WarningText(Warning::kHot),
                 L"The GPU temperature is relatively high please check fan setting and "
                 L"ventilation of your PC environment.");
    EXPECT_STREQ(health::WarningText(Warning::kStoppedFans),
                 L"We have detected the fan is not spinning please check fan setting.");
    // No warning has an empty text, the same text the box cases below use for a box showing
    // nothing.
    EXPECT_STREQ(health::WarningText(Warning::kNone), L"");
}

// A hidden box is shown and raised for any warning and cleared for none; an open box is raised
// again only when its text differs from the next warning's or is null, and an open box stays when
// the warning clears.
TEST(HealthRules, BoxComesForwardOnlyWhenItsTextChanges)
{
    // The texts come from WarningText itself, so an open box showing hot is matched against
    // exactly what the next hot warning gives.
    const wchar_t* hot = health::WarningText(Warning::kHot);
    const wchar_t* fans = health::WarningText(Warning::kStoppedFans);
    struct Case {
        bool visible;
        const wchar_t* shown;
        Warning next;
        health::BoxStep step;
    } const cases[] = {
        {false, L"", Warning::kHot, health::BoxStep::kShowAndRaise},
        {false, hot, Warning::kHot, health::BoxStep::kShowAndRaise},   // closed by the user: shown again
        {false, L"", Warning::kNone, health::BoxStep::kClearAndHide},
        {true, hot, Warning::kHot, health::BoxStep::kLeave},           // left open: not raised again
        {true, hot, Warning::kStoppedFans, health::BoxStep::kShowAndRaise},
        {true, fans, Warning::kHot, health::BoxStep::kShowAndRaise},
        {true, hot, Warning::kNone, health::BoxStep::kLeave},          // stays until closed
        {true, nullptr, Warning::kHot, health::BoxStep::kShowAndRaise},
    };
    for (const Case& c : cases)
        EXPECT_EQ(health::NextBoxStep(c.visible, c.shown, c.next), c.step)
            << c.visible << " " << static_cast<int>(c.next);
}

} // namespace
