// What the overclock page shows and sends, without any window: the six
// sliders and two check buttons as plain values, filled from the card,
// changed by the user and sent back. The page (OCDlg) copies this state to
// and from its controls; the card and the panel are reached through the two
// interfaces below, so the whole of it is tested natively on a fake card.
// Portable: no Windows headers.
#pragma once

#include <optional>
#include <string>

#include "oc_texts.h"

namespace ocpage {

// The six quantities, in the order of the page's slider IDs 12395..12400.
enum Quantity { kGpuClk, kMemClk, kGpuVolt, kFrameRate, kTempTarget, kPwrTarget, kQuantityCount };

constexpr int kGraphicsDomain = 0;
constexpr int kMemoryDomain = 4;

struct Slider {
    int minimum = 0;
    int maximum = 0;
    int position = 0;
    bool enabled = true;
    // The last refresh could not read the card: range and position are the
    // earlier ones, and a Save sends the value only once the user moves it.
    bool unread = false;
    int readPosition = 0;            // the position the last refresh left

    bool MovedByUser() const { return position != readPosition; }

    // Like the trackbar: the position stays inside the range.
    void SetRange(int lo, int hi);
    void SetPosition(int value);
};

struct PageState {
    Slider slider[kQuantityCount];
    bool linked = false;
    bool prioritize = false;
    bool fahrenheit = false;             // the panel's temperature unit is degree F
    bool voltageInMillivolts = false;    // the card's voltage control is a delta in mV, not a percent
    // The card holds a graphics curve of the user's own (points with
    // different offsets): the slider shows "Curve", and a Save leaves the
    // curve alone unless the slider was moved.
    bool graphicsCurve = false;

    bool ShowsGraphicsCurve() const { return graphicsCurve && !slider[kGpuClk].MovedByUser(); }

    Slider& operator[](Quantity q) { return slider[q]; }
    const Slider& operator[](Quantity q) const { return slider[q]; }
};

// The sliders as the page creates them: clocks -10..10 at 0, voltage 0..100
// at 0, frame rate 20..1001 at 1001 (no limit), temperature 0..88 at 84,
// power 0..110 at 100.
PageState InitialPageState();

// The value and unit texts of a quantity, from its slider position.
std::wstring ValueText(const PageState& state, Quantity q);
std::wstring UnitText(const PageState& state, Quantity q);

// A read of the card: empty when the read failed (a card without the
// control reads 0, or -1 where noted).
using Read = std::optional<int>;

// The GPU layer's calls for the selected GPU, as the page uses them.
class Card {
public:
    virtual ~Card() = default;
    virtual Read ClockInfo(int domain, int kind) = 0;         // clientClkInfo(g, domain, 0, kind)
    virtual Read ClockControl(int point) = 0;                 // clientClkControl
    virtual Read Pstates20(int domain, int kind) = 0;         // GetPstates20NvAPI(g, domain, 0, kind)
    virtual int SetPstates20(int domain, int mhz) = 0;        // SetPstates20NvAPI(g, domain, 0, mhz)
    virtual Read PercentOV() = 0;                             // getPercentOV; -1 without the control
    virtual int SetPercentOV(int percent) = 0;                // modify_pctov
    virtual Read Pstates20Voltage(int kind) = 0;              // GetPstates20VoltageNvAPI(g, 0, 0, kind)
    virtual int SetPstates20Voltage(int mv) = 0;              // SetPstates20VoltageNvAPI(g, 0, 0, mv)
    virtual Read PowerInfo(int kind) = 0;                     // ClientPowerPoliciesGetInfoNvAPI(g, 0, 0, kind)
    virtual Read PowerTarget() = 0;                           // ClientPowerPoliciesGetStatusNvAPI(g, 0)
    virtual int SetPowerTarget(int percent) = 0;              // ClientPowerPoliciesSetStatusNvAPI(g, 0, pct)
    virtual Read ThermalInfo(int kind) = 0;                   // ClientThermalPoliciesGetInfo(g, 1, 0, kind)
    virtual int SetThermalTarget(float celsius) = 0;          // ClientThermalPoliciesSetStatus(g, 1, c)
    virtual int SetThermalPriority(int flag) = 0;             // ClientThermalPoliciesSetPrioritize(g, 1, f)
    virtual bool PowerTempLink(float percent, float* celsius) = 0;  // GetPowerTempLink(g, 0, 1, ...)
    virtual int FrameRateLimit() = 0;                         // dump_frl
    virtual int SetFrameRateLimit(int fps) = 0;               // modify_frl
    virtual void ArmDebugModeWarning() = 0;                   // ArmDebugModeWarning(1)
    // 1 when the domain's VF points hold different offsets, 0 when one
    // offset (or no curve); a card without the reading holds none.
    virtual Read CustomCurve(int /*domain*/) { return 0; }
};

// What the page asks of the panel while it applies.
class Panel {
public:
    virtual ~Panel() = default;
    // Wait cursor and the busy-begin notice to the main window.
    virtual void BeginBusy() = 0;
    // The main window's clock-offset operation for the selected GPU (a worker
    // writes every VF point of the domain; the profile is saved at the end).
    virtual void ApplyClockOffset(int domain, int offsetMHz) = 0;
    // The GPU's stored "Linked" value.
    virtual void StoreLinked(bool linked) = 0;
};

// Reloads every slider and check from the card. Quantities the card does not
// report, or whose read failed, keep their range and position (a failed one
// is marked unread). storedLinked is the GPU's "Linked".
void RefreshFromCard(Card& card, bool storedLinked, bool fahrenheit, PageState* state);

// A slider moved: the temperature slider follows the power slider while
// Linked is checked (and is disabled), and is enabled otherwise.
void FollowSliders(Card& card, PageState* state);

// Reset: clocks and voltage 0, no frame-rate limit, the card's default power
// and temperature targets, Linked and Prioritize cleared.
void ResetToDefaults(Card& card, PageState* state);

// Sends what the page shows to the card, in the driver's order: voltage,
// power, temperature (or its link), priority, frame-rate limit, graphics and
// memory clock, then re-arms the debug-mode warning. A quantity whose last
// read failed and which the user did not move is not sent, nor is one whose
// control cannot be read now. Returns how many clock-offset operations were
// started (their busy units end later).
int ApplySettings(Card& card, Panel& panel, PageState* state);

} // namespace ocpage
