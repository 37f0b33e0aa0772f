// The settings page's value rules: which boxes a stored value checks, what
// a click stores, the interval typed by the user, and the positions of the
// window-size and font-size sliders.
//
// Portable: no Windows headers.
#pragma once

#include "setting_ids.h"

namespace setting {

// The warning box and its two sub-options. subShown: the sub-options and
// their labels are visible.
struct WarnBoxes {
    bool warn = false, t75 = false, t85 = false, subShown = false;
};
bool operator==(const WarnBoxes& a, const WarnBoxes& b);

// The boxes for a stored "WarnMsg" (1 the 85 degree warning off, 2 the 75
// degree one, 3 both; anything else none).
WarnBoxes WarnBoxesFromSetting(int warnMsg);
// The boxes after the user clicked box id (its new check state already in
// boxes): checking the warning box checks both sub-options; a warning box
// left without a sub-option is unchecked; an unchecked warning box hides
// them.
WarnBoxes AfterWarnClick(int id, WarnBoxes boxes);
// What is stored for the boxes: 3, 2, 1 or 0.
int WarnMsgFromBoxes(const WarnBoxes& boxes);

// The clock box checked for a stored "MeterMode", and the mode a box stores.
int MeterModeBox(int meterMode);
int MeterModeFromBox(int boxId);

// The refresh period in use for the interval text the user typed: 0, less
// or unreadable gives 1 second, anything from 100 up 99.
int IntervalInUse(const wchar_t* text);

// Window sizes the size slider offers, left to right.
constexpr int kShrinkChoiceCount = 5;
constexpr int kShrinkChoices[kShrinkChoiceCount] = {1024, 1280, 1366, 1600, 1920};
// Slider position of a window width; a width not offered (written by hand)
// shows as the last position.
int ShrinkSliderPosition(int shrink);
int ShrinkFromSliderPosition(int position);

// Font offsets: the slider's position is the offset itself (0-8; anything
// else counts as 8). The slider offers 0-3 and shows larger ones at its end.
constexpr int kFontSliderMax = 3;
int FontSliderPosition(int fontOffset);
int FontOffsetFromSliderPosition(int position);

} // namespace setting
