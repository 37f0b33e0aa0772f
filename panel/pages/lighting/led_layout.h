// What the lighting page shows for a controller and a mode: the mode buttons
// a controller offers, where the packed buttons go, and the parameter
// controls of each mode. Portable: controller facts come in as a Caps.
#pragma once

#include "controller_code.h"
#include "led_settings.h"

#include <cstdint>
#include <vector>

namespace ledpage {

// The capabilities of one GPU's controller, asked once per layout.
struct Caps {
    int code = lighting::kNoController;
    bool has[int(lighting::Capability::DriverRgbw) + 1] = {};

    bool operator()(lighting::Capability c) const { return has[int(c)]; }
};
Caps CapsOfCode(int code, const lighting::CodeContext& context);

// Mode of each mode button 12461..12474, in identifier order.
int ModeOfButton(int buttonId);
// Button of a mode (LED ONOFF for mode 9), 0 for none.
int ButtonOfMode(int mode);

// Which buttons a controller offers; LED ONOFF is always there.
struct ModeButtons {
    bool shown[14] = {};          // by button 12461..12474
    bool autoArgb = false;        // Auto ARGB Sync (12475)
    bool none = false;            // no controller: LED ONOFF pressed, nothing else

    bool Shows(int buttonId) const;
};
ModeButtons OfferedButtons(const Caps& caps);

// The twelve packed buttons, in packing order.
constexpr int kPackedCount = 12;
extern const int kPackedButtons[kPackedCount];

struct Point {
    int x, y;
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};
// Where each packed button goes: the shown ones, in order, take the first of
// the skin's positions; the hidden ones keep their own.
void PackButtons(const ModeButtons& buttons, const Point skinPositions[kPackedCount],
                 Point out[kPackedCount]);

// The parameter controls of a mode (sliders, swatches, markers by their
// identifiers; a slider's caption goes with it), and whether Power on
// Default shows.
struct ParameterLayout {
    std::vector<int> controls;
    bool powerOnDefault = false;
};
ParameterLayout ParametersOf(int mode, const Caps& caps);

// Caption of a parameter slider.
inline int CaptionOfSlider(int sliderId) { return sliderId + 19; }

} // namespace ledpage
