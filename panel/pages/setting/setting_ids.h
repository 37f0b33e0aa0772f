// Control identifiers of the settings page.
//
// Portable: no Windows headers.
#pragma once

namespace setting {

// Option boxes, 12362..12372, and their labels.
constexpr int kFirstOptionId = 12362, kLastOptionId = 12372;
constexpr int kCheckStartup = 12362;
constexpr int kCheckToolTips = 12363;
constexpr int kCheckDesktopPanel = 12364;
constexpr int kCheckCurrentClock = 12365;   // "MeterMode" 1
constexpr int kCheckBaseClock = 12366;      // "MeterMode" 0
constexpr int kCheckBoostClock = 12367;     // "MeterMode" 2
constexpr int kCheckTempUnit = 12368;
constexpr int kCheckQuitRestore = 12369;
constexpr int kCheckWarnMsg = 12370;        // suppress temperature warnings
constexpr int kCheckWarnT75 = 12371;        // ... the 75 degree C warning with stopped fans
constexpr int kCheckWarnT85 = 12372;        // ... the 85 degree C warning
constexpr int kLabelDesktopPanel = 12352;
constexpr int kFirstMeterModeLabel = 12354, kLastMeterModeLabel = 12356;
constexpr int kLabelWarnT75 = 12360, kLabelWarnT85 = 12361;
constexpr int kHeadingMeterMode = 12353, kHeadingPhoto = 12373, kHeadingTopZone = 12374;

constexpr int kIntervalEdit = 12349;
constexpr int kSeparator1 = 12375, kSeparator2 = 12376;
constexpr int kPhotoAdd = 12377, kPhotoReset = 12378;
constexpr int kFirstGadgetButton = 12379, kLastGadgetButton = 12386;   // gadgets 1..8
constexpr int kApply = 12387;
constexpr int kTopZonePicture = 12388;
constexpr int kSizeLabel = 12389, kSizeValue = 12390, kSizeSlider = 12391;
constexpr int kFontLabel = 12392, kFontValue = 12393, kFontSlider = 12394;
// Options added later, 12800 on: identifiers no other page or menu uses (the
// GPU menu takes 12639..12737, the readings menu 12738 on), so the test
// channel finds each control by its identifier alone.
// Profile hot keys Ctrl+Alt+1..6 ("ProfileHotkeys").
constexpr int kCheckProfileHotkeys = 12800, kLabelProfileHotkeys = 12801;
// Try before keep: after a Save on the overclock page, its settings stay
// only with a yes ("TryOverclock").
constexpr int kCheckTryOverclock = 12802, kLabelTryOverclock = 12803;
// Profiles for programs: the rule list's button and what the rules do now.
constexpr int kProgramRules = 12804, kLabelProgramRules = 12805;

} // namespace setting
