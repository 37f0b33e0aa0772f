/*
 * Converts between stored setting values and the page's box, interval and slider states, with no
 * window calls. Warning messages are a two-bit value, meter modes map to one of three box
 * identifiers, and out-of-range input falls back to a fixed choice.
 */
#include "setting_rules.h"

#include <cwchar>
#include <cwctype>

namespace setting {

bool operator==(const WarnBoxes& a, const WarnBoxes& b)
{
    return a.warn == b.warn && a.t75 == b.t75 && a.t85 == b.t85 && a.subShown == b.subShown;
}

WarnBoxes WarnBoxesFromSetting(int warnMsg)
{
    WarnBoxes boxes;
    // E.g. 0, 4 or -1 leaves all four flags false.
    if (warnMsg < 1 || warnMsg > 3)
        return boxes;
    boxes.warn = true;
    boxes.subShown = true;
    // 3 sets both sub-options; 1 sets only t85 and 2 only t75.
    boxes.t85 = (warnMsg & 1) != 0;
    boxes.t75 = (warnMsg & 2) != 0;
    return boxes;
}

WarnBoxes AfterWarnClick(int id, WarnBoxes boxes)
{
    if (id == kCheckWarnMsg) {
        // Unchecking the warning box hides the sub-options but keeps their flags; WarnMsgFromBoxes
        // still stores 0 for it.
        boxes.subShown = boxes.warn;
        if (boxes.warn)
            boxes.t75 = boxes.t85 = true;
    }
    // E.g. with warn and only t75 checked, unchecking t75 clears the warning box too, which stores
    // 0.
    if (boxes.warn && !boxes.t75 && !boxes.t85) {
        boxes.warn = false;
        boxes.subShown = false;
    }
    return boxes;
}

int WarnMsgFromBoxes(const WarnBoxes& boxes)
{
    if (!boxes.warn)
        return 0;
    return (boxes.t85 ? 1 : 0) | (boxes.t75 ? 2 : 0);
}

int MeterModeBox(int meterMode)
{
    return meterMode == 1 ? kCheckCurrentClock : meterMode == 2 ? kCheckBoostClock
                                                                : kCheckBaseClock;
}

int MeterModeFromBox(int boxId)
{
    return boxId == kCheckBoostClock ? 2 : boxId == kCheckCurrentClock ? 1 : 0;
}

int IntervalInUse(const wchar_t* text)
{
    if (!text)
        return 1;
    while (std::iswspace(static_cast<wint_t>(*text)))
        ++text;
    bool negative = *text == L'-';
    if (*text == L'-' || *text == L'+')
        ++text;
    long value = 0;
    bool digits = false;
    // Digits are added only while value is below 100, so long input cannot overflow: "250x"
    // reaches 250 and returns 99, "-5" and "0" give 1, and "+42" gives 42.
    for (; *text >= L'0' && *text <= L'9'; ++text) {
        digits = true;
        if (value < 100)
            value = value * 10 + (*text - L'0');
    }
    if (!digits || negative || value < 1)
        return 1;
    return value >= 100 ? 99 : static_cast<int>(value);
}

int ShrinkSliderPosition(int shrink)
{
    for (int i = 0; i < kShrinkChoiceCount; ++i)
        if (kShrinkChoices[i] == shrink)
            return i;
    return kShrinkChoiceCount - 1;
}

int ShrinkFromSliderPosition(int position)
{
    if (position < 0)
        position = 0;
    if (position >= kShrinkChoiceCount)
        position = kShrinkChoiceCount - 1;
    return kShrinkChoices[position];
}

int FontSliderPosition(int fontOffset)
{
    return fontOffset >= 0 && fontOffset <= 8 ? fontOffset : 8;
}

int FontOffsetFromSliderPosition(int position)
{
    return position < 0 ? 0 : position > 8 ? 8 : position;
}

} // namespace setting
