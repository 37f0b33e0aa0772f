// The lighting page's rules without a window: which mode buttons each kind
// of controller offers and where they are packed, the parameter controls of
// a mode, the temperature markers, the preset walk, the backwards speed
// sliders, and the colour wheel with its editor.
#include "colour_wheel.h"
#include "led_ids.h"
#include "led_layout.h"
#include "led_values.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace ledpage {
namespace {

using lighting::CodeContext;

std::set<int> Shown(const ModeButtons& b)
{
    std::set<int> ids;
    for (int id = kButtonOnOff; id <= kButtonAutoArgb; ++id)
        if (id != kButtonOnOff && b.Shows(id)) ids.insert(id);
    return ids;
}

constexpr uint32_t kSpreadSubsystem = 0xF2961569;

TEST(LedPageButtons, OfferedPerControllerKind)
{
    const CodeContext plain{};
    const CodeContext full{kSpreadSubsystem, true, true};
    struct Case {
        const char* what;
        int code;
        CodeContext context;
        std::set<int> buttons;
    } cases[] = {
        {"2506 with spread, Windows 11 and the device", 2506, full,
         {kButtonGpuTemp, kButtonStill, kButtonRainbow, kButtonBreath, kButtonCycle, kButtonStrobe,
          kButtonColorBlocking, kButtonTwinkle, kButtonWave, kButtonWingSpread, kButtonDualColor,
          kButtonDynaLight, kButtonAutoArgb}},
        {"2506 on a plain card", 2506, plain,
         {kButtonGpuTemp, kButtonStill, kButtonRainbow, kButtonBreath, kButtonCycle, kButtonStrobe,
          kButtonColorBlocking, kButtonTwinkle, kButtonWave, kButtonAutoArgb}},
        {"2007 wired, with ARGB Sync", 2007, plain,
         {kButtonGpuTemp, kButtonStill, kButtonRainbow, kButtonBreath, kButtonCycle, kButtonStrobe,
          kButtonArgbSync}},
        {"2303 wired without ARGB Sync, block effects", 2303, plain,
         {kButtonGpuTemp, kButtonStill, kButtonRainbow, kButtonBreath, kButtonCycle, kButtonStrobe,
          kButtonColorBlocking, kButtonTwinkle, kButtonWave}},
        {"1802 engine variant 2", 1802, plain,
         {kButtonGpuTemp, kButtonStill, kButtonRainbow, kButtonBreath, kButtonCycle, kButtonStrobe,
          kButtonColorBlocking, kButtonTwinkle, kButtonWave}},
        {"1202 engine without block effects", 1202, plain,
         {kButtonGpuTemp, kButtonStill, kButtonRainbow, kButtonBreath, kButtonCycle, kButtonStrobe}},
        {"1000 plain RGB", 1000, plain, {kButtonGpuTemp, kButtonStill, kButtonRainbow, kButtonBreath}},
        {"1001 single colour", 1001, plain, {kButtonGpuTemp, kButtonStill, kButtonBreath}},
        {"legacy 2.1", 2, plain, {kButtonGpuTemp, kButtonStill, kButtonRainbow, kButtonNvCtrl}},
        {"legacy 2.0", 1, plain, {kButtonGpuTemp, kButtonStill, kButtonRainbow}},
        {"driver zones RGBW", 10, CodeContext{0x123410DE}, {kButtonGpuTemp, kButtonStill, kButtonRainbow}},
        {"driver zones single colour", 11, CodeContext{0xF1071569}, {kButtonGpuTemp, kButtonStill}},
        {"no controller", -1, plain, {}},
        {"code 5 counts as none", 5, plain, {}},
    };
    for (const Case& c : cases) {
        const ModeButtons b = OfferedButtons(CapsOfCode(c.code, c.context));
        EXPECT_EQ(Shown(b), c.buttons) << c.what;
        EXPECT_TRUE(b.Shows(kButtonOnOff)) << c.what;
        EXPECT_EQ(b.none, c.buttons.empty()) << c.what;
    }
}

std::vector<Point> Packed(int code, const CodeContext& context)
{
    Point skin[kPackedCount], out[kPackedCount];
    for (int i = 0; i < kPackedCount; ++i) skin[i] = {100 * i, 7};
    PackButtons(OfferedButtons(CapsOfCode(code, context)), skin, out);
    return std::vector<Point>(out, out + kPackedCount);
}

TEST(LedPageButtons, PackedIntoTheFirstPositions)
{
    // 2506 with everything: the twelve in their own order fill all twelve places.
    const std::vector<Point> all = Packed(2506, CodeContext{kSpreadSubsystem, true, true});
    for (int i = 0; i < kPackedCount; ++i) EXPECT_EQ(all[i], (Point{100 * i, 7})) << i;

    // 1001: GPU Temperature, Still and Breath take the first three places;
    // the hidden ones keep their own.
    const std::vector<Point> single = Packed(1001, CodeContext{});
    EXPECT_EQ(single[0], (Point{0, 7}));     // GPU Temperature
    EXPECT_EQ(single[1], (Point{100, 7}));   // Still
    EXPECT_EQ(single[4], (Point{200, 7}));   // Breath (fifth in packing order)
    EXPECT_EQ(single[3], (Point{300, 7}));   // Cycle, hidden, stays

    // Legacy: By NVIDIA Control is not packed; Rainbow is third.
    const std::vector<Point> legacy = Packed(2, CodeContext{});
    EXPECT_EQ(legacy[2], (Point{200, 7}));
}

TEST(LedPageParameters, ControlsOfEachMode)
{
    const Caps engine = CapsOfCode(2506, CodeContext{});
    const Caps single = CapsOfCode(1001, CodeContext{});
    const Caps mono = CapsOfCode(11, CodeContext{0xF1121569});
    struct Case {
        const char* what;
        int mode;
        const Caps& caps;
        std::vector<int> controls;
        bool powerOnDefault;
    } cases[] = {
        {"Still with swatch", lighting::kModeStill, engine, {kSwatchStill}, true},
        {"Still on single colour: brightness", lighting::kModeStill, single, {kSliderLedBright}, false},
        {"Still on driver mono: brightness", lighting::kModeStill, mono, {kSliderLedBright}, false},
        {"GPU temperature: markers and bands", lighting::kModeGpuTemperature, engine,
         {12562, 12563, 12564, 12565, 12566, 12567, 12568}, false},
        {"GPU temperature on single colour: nothing", lighting::kModeGpuTemperature, single, {}, false},
        {"Breath", lighting::kModeBreath, engine, {kSliderBreathSpeed, kSwatchBreath, kSwatchBreathB}, true},
        {"Breath on single colour", lighting::kModeBreath, single, {kSliderBreathSpeed, kSliderBreathBright}, false},
        {"Rainbow", lighting::kModeRainbow, engine, {kSliderRainbowBright, kSliderRainbowSpeed}, false},
        {"Color Blocking without its amount", lighting::kModeColorBlocking, engine,
         {12574, 12575, 12576, 12577, kSliderBlockFlow, kSliderBlockDirection, kSliderBlockSpeed}, true},
        {"WingSpread: only swatch A", lighting::kModeWingSpread, engine,
         {kSwatchWingA, kSliderWingDirection, kSliderWingSpeed}, true},
        {"ARGB Sync", lighting::kModeArgbSync, engine, {}, true},
        {"LED ONOFF", lighting::kModeOff, engine, {}, true},
    };
    for (const Case& c : cases) {
        const ParameterLayout p = ParametersOf(c.mode, c.caps);
        EXPECT_EQ(p.controls, c.controls) << c.what;
        EXPECT_EQ(p.powerOnDefault, c.powerOnDefault) << c.what;
    }
}

TEST(LedPageValues, TemperatureMarkersKeepTheirOrder)
{
    struct Case {
        int start[3];
        int marker, position;
        int want[3];
    } cases[] = {
        {{50, 80, 90}, 0, 100, {98, 99, 100}},   // A to the top pushes B and C
        {{50, 80, 90}, 2, 0, {0, 1, 2}},         // C to the bottom pushes B and A
        {{50, 80, 90}, 1, 95, {50, 95, 96}},
        {{50, 80, 90}, 1, 10, {9, 10, 90}},
        {{50, 80, 90}, 1, 60, {50, 60, 90}},      // nothing in the way
        {{0, 1, 2}, 0, 0, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        int t[3] = {c.start[0], c.start[1], c.start[2]};
        MoveThreshold(t, c.marker, c.position);
        EXPECT_EQ(std::vector<int>(t, t + 3), std::vector<int>(c.want, c.want + 3))
            << "marker " << c.marker << " to " << c.position;
    }
}

TEST(LedPageValues, PresetWalkFromTwo)
{
    std::vector<int> walk;
    uint32_t value = 2;
    for (int i = 0; i < 7; ++i) walk.push_back(int(value = uint32_t(NextPreset(value))));
    EXPECT_EQ(walk, (std::vector<int>{3, 4, 5, 6, 7, 1, 2}));
    EXPECT_EQ(ShownPreset(0), 2);
    EXPECT_EQ(ShownPreset(8 + 5), 5);
}

TEST(LedPageValues, BackwardsSpeedSliders)
{
    const SliderDefinition& breath = *FindParameterSlider(kSliderBreathSpeed);
    EXPECT_EQ(ValueOfPosition(breath, 10), 4900);
    EXPECT_EQ(ValueOfPosition(breath, 4900), 10);
    EXPECT_EQ(PositionOfValue(breath, 255), 4655);
    EXPECT_EQ(PositionOfValue(breath, 99999), 10);   // a stored value past the range shows at its end
    const SliderDefinition& cycle = *FindParameterSlider(kSliderCycleSpeed);
    EXPECT_EQ(ValueOfPosition(cycle, 11), 4);
    const SliderDefinition& direction = *FindParameterSlider(kSliderWaveDirection);
    EXPECT_EQ(ValueOfPosition(direction, 1), 1);
    EXPECT_EQ(FindParameterSlider(kSliderRainbowSpeed)->maximum, 13);
    EXPECT_EQ(FindParameterSlider(12481), nullptr);
}

TEST(LedPageValues, SwatchSettings)
{
    const SwatchSettings dual = SettingsOfSwatch(kSwatchDualA);
    ASSERT_EQ(dual.count, 2);
    EXPECT_EQ(dual.key[0], lighting::kLedDualColorA);
    EXPECT_EQ(dual.key[1], lighting::kLedDualColorC);
    EXPECT_EQ(SettingsOfSwatch(kSwatchGpuTempA + 3).key[0], lighting::kLedGpuTempColorD);
    EXPECT_EQ(SettingsOfSwatch(kSwatchBlockA + 1).key[0], lighting::kLedGpuBlockColorB);
    EXPECT_EQ(SettingsOfSwatch(kSwatchNvCtrl).count, 0);
    EXPECT_EQ(LevelColour(200), 0xC8C8C8u);
}

TEST(LedPageValues, ResetTakesTheDriversDefaultZones)
{
    lighting::ZoneRecord record;
    record.Reset(1);
    record.SetZoneCount(2);
    record.SetTypeAndMode(0, lighting::kZoneRgbw, lighting::kZoneManual);
    for (size_t i = 0; i < 5; ++i) record.SetData(0, i, uint8_t(0x10 + i));   // r g b w, brightness 0x14
    record.SetTypeAndMode(1, lighting::kZoneSingleColour, lighting::kZoneManual);
    record.SetData(1, 0, 55);
    lighting::LedSettings s;
    s.SetLoadDefaults();
    TakeZoneDefaults(record, s);
    EXPECT_EQ(s[lighting::kLedColor], 0x13121110u);
    EXPECT_EQ(s[lighting::kLedBrightnessPct], 0x14u);
    EXPECT_EQ(s[lighting::kLedNVLogo], 55u);
}

uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

TEST(LedPageWheel, CentreRimAndHues)
{
    const ColourWheel wheel(201, 201);   // centre (100, 100), radius 100
    ASSERT_EQ(wheel.Centre(), (WheelPoint{100, 100}));
    struct Case {
        int x, y, v;
        uint32_t want;
    } cases[] = {
        {100, 100, 180, Rgb(180, 180, 180)},   // the centre is white at the value
        {200, 100, 255, Rgb(255, 0, 0)},       // rightmost: pure red
        {200, 100, 90, Rgb(90, 0, 0)},
        {100, 0, 255, Rgb(128, 255, 0)},       // top: hue 90
        {0, 100, 255, Rgb(0, 255, 255)},       // left: cyan
        {100, 200, 255, Rgb(128, 0, 255)},     // bottom: hue 270
        {250, 100, 255, Rgb(255, 0, 0)},       // beyond the rim: full saturation
        {150, 100, 255, Rgb(255, 128, 128)},   // half way: half saturation
    };
    for (const Case& c : cases)
        EXPECT_EQ(wheel.ColourAt(c.x, c.y, c.v), c.want) << c.x << "," << c.y;
    EXPECT_TRUE(wheel.Contains(200, 100));
    EXPECT_FALSE(wheel.Contains(200, 85));
    EXPECT_FALSE(wheel.Contains(0, 0));
}

TEST(LedPageWheel, ColoursFindTheirPoints)
{
    const ColourWheel wheel(201, 201);
    EXPECT_EQ(wheel.PointOf(Rgb(255, 0, 0)), (WheelPoint{200, 100}));
    EXPECT_EQ(wheel.PointOf(Rgb(0, 255, 255)), (WheelPoint{0, 100}));
    EXPECT_EQ(wheel.PointOf(Rgb(0, 0, 255)), (WheelPoint{50, 187}));   // hue 240, below the centre
    // Greys have no hue: white, black and the editor's 127 grey sit at the centre.
    for (uint32_t grey : {Rgb(255, 255, 255), Rgb(0, 0, 0), Rgb(127, 127, 127), 0xFF7F7F7Fu})
        EXPECT_EQ(wheel.PointOf(grey), wheel.Centre()) << std::hex << grey;
    // Round trip of a saturated colour.
    const WheelPoint p = wheel.PointOf(Rgb(0, 255, 0));
    EXPECT_EQ(p, (WheelPoint{50, 13}));
    EXPECT_EQ(wheel.ColourAt(p.x, p.y, 255), Rgb(0, 255, 0));
}

TEST(LedPageWheel, EditorOnAGreyKeepsAGrey)
{
    // Opened on the editor's 127 grey, a brightness move gives a brighter
    // grey, not a colour from an undefined wheel point.
    const ColourWheel wheel(201, 201);
    ColourEditor editor(wheel);
    editor.Open(Rgb(127, 127, 127), false, 100);
    EXPECT_EQ(editor.Value(), 127);
    EXPECT_EQ(editor.Point(), wheel.Centre());
    EXPECT_EQ(editor.MoveValue(200), Rgb(200, 200, 200));
}

TEST(LedPageWheel, EditorSlidersFollowEachOther)
{
    const ColourWheel wheel(201, 201);
    ColourEditor editor(wheel);
    editor.Open(0x01000000u | Rgb(10, 20, 30), false, 100);
    EXPECT_EQ(editor.ChannelValue(ColourEditor::kWhite), 1);
    // A channel moves: L follows the value, the point the hue.
    EXPECT_EQ(editor.MoveChannel(ColourEditor::kRed, 255), 0x01000000u | Rgb(255, 20, 30));
    EXPECT_EQ(editor.Value(), 255);
    // A pick at the rim takes the present value; the white byte stays.
    EXPECT_EQ(editor.PickAt(200, 100), 0x01000000u | Rgb(255, 0, 0));
    EXPECT_EQ(editor.MoveValue(100), 0x01000000u | Rgb(100, 0, 0));
    // Driver RGBW: L is the zone brightness; the wheel works at full value.
    editor.Open(Rgb(1, 2, 3), true, 40);
    EXPECT_EQ(editor.Value(), 40);
    EXPECT_EQ(editor.PickAt(100, 100), Rgb(255, 255, 255));
    editor.MoveChannel(ColourEditor::kBlue, 0);
    EXPECT_EQ(editor.Value(), 40);
}

} // namespace
} // namespace ledpage
