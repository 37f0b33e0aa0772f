// CPolycurveCtrl: the fan-curve editor. A child window that draws a curve of
// fan speed over temperature on a grid and lets the user drag its inner
// points; the two end points never move. Points go in and out in whole
// percent of the plot (temperature across, speed up); the control knows
// nothing of fans or the driver.
//
// Use (the fan page):
//   CPolycurveCtrl curve;
//   curve.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, page, 12441, scale, fontOffset);
//   curve.SetAxisLabel(0, L"Temperature, (C')");
//   curve.SetAxisLabel(1, L"Fan Speed, (%)");
//   curve.SetSpeedLimit(0, minDuty);      // limits first: each resets the points
//   curve.SetSpeedLimit(1, maxDuty);
//   curve.SetInnerPoints(stored, 5);      // then the stored points
// The RPM (driver-curve) editor: SetPointCount(5), speed limits 0 and 100,
// SetAxisRange(0, minRpm, maxRpm, step), SetPins(skin::CurvePins::kTopEnd),
// SetRpmReadout(true). Its last inner point stays at full speed, so a curve
// sent to the driver always reaches full speed by its last point.
//
// What the page sends is what the editor shows: the duty and the RPM of a
// point both come from its speed percent through skin::AxisValueAt, and the
// panel-run curve's duty at a temperature is skin::EvaluateCurve of the
// points (polycurve_model.h). An RPM axis needs a step of at least 1, else
// SetAxisRange leaves the axis as it was.
//
// End of an edit: when a drag ends, the control posts its parent
// WM_LBUTTONUP with MK_LBUTTON and the pointer in the control's own client
// coordinates. A disabled editor gets no mouse input (its clicks reach the
// parent).
#pragma once

#include "polycurve_model.h"
#include "win_owners.h"
#include "wnd.h"

#include <string>

class CPolycurveCtrl : public skin::CustomWnd {
public:
    static constexpr COLORREF kBackgroundColour = RGB(0, 0, 0);
    static constexpr COLORREF kGridColour = RGB(64, 64, 64);
    static constexpr COLORREF kTitleColour = RGB(208, 208, 208);
    static constexpr COLORREF kAxisColour = RGB(192, 192, 192);
    static constexpr COLORREF kCurveColour = RGB(15, 192, 83);

    CPolycurveCtrl();

    // Creates the window at rect (parent's client coordinates), the font
    // (height fontOffset + round(17 * scale)) and the off-screen picture,
    // puts the points on the default curve and draws. False when the window
    // or the picture cannot be made (the control then draws nothing).
    bool Create(DWORD style, const RECT& rect, HWND parent, int id, double scale, int fontOffset);

    // which 0: the X label (under the plot), 1: the Y label (top left).
    void SetAxisLabel(int which, const wchar_t* text);
    // 3 ... 256 (else false); puts the points on the default curve.
    bool SetPointCount(int count);
    int GetPointCount() const { return model_.PointCount(); }
    // which 1: X axis, 0: Y axis; ignored unless min < max and step > 0.
    void SetAxisRange(int which, int min, int max, int step);
    // which 0: the lowest allowed speed, 1: the highest, in percent;
    // discards the points for the default curve between the limits.
    void SetSpeedLimit(int which, int percent);
    void ResetPoints();

    // One inner point i (1 ... n - 2; else 0 and nothing changes): 1.
    // Percents are clamped to 0 ... 100; a pinned point stays on its limit.
    int SetPoint(int i, int temperature, int speed);
    // All inner points as read from storage (count n - 2): clamped,
    // ordered by temperature, pinned points on their limits. Use this to
    // load a stored curve; false (nothing changes) for another count.
    bool SetInnerPoints(const skin::CurvePercent* points, int count);
    // Point i in percent: 1, or 0 and (0, 0) outside 0 ... n - 1.
    int GetPoint(int i, int* temperature, int* speed) const;
    // The point ResetPoints gives i, without changing the points.
    skin::CurvePercent GetDefaultPoint(int i) const { return model_.DefaultPoint(i); }

    // Pinned ends: kBothEnds (the default, the percent editor), kTopEnd (the
    // RPM editor), kNone. SetPinnedEnds(flag) is kBothEnds or kNone.
    void SetPins(skin::CurvePins pins) { model_.SetPins(pins); }
    void SetPinnedEnds(bool pinned) { SetPins(pinned ? skin::CurvePins::kBothEnds : skin::CurvePins::kNone); }
    // The readout shows Y-axis units (RPM) instead of percent.
    void SetRpmReadout(bool rpm);
    // Tick labels and readout in degree F; the points stay in degree C.
    void SetFahrenheit(bool fahrenheit);

    // The point last hovered or grabbed (0: none yet) and its readout text.
    int GetSelected() const { return model_.Selected(); }
    std::wstring GetReadout() const { return model_.Readout(rpmReadout_); }
    const skin::PolycurveModel& Model() const { return model_; }
    // The off-screen picture the window shows, to read back; null when blank.
    HDC PictureDc() const { return picture_.Get(); }

protected:
    bool OnPaint() override;
    bool OnEraseBackground(HDC dc, bool* erased) override;
    bool OnLButtonDown(POINT pt, UINT keys) override;
    bool OnLButtonDblClk(POINT pt, UINT keys) override { return OnLButtonDown(pt, keys); }
    bool OnMouseMove(POINT pt, UINT keys) override;
    bool OnLButtonUp(POINT pt, UINT keys) override;
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnDestroy() override;

private:
    void Redraw();
    void DrawGrid(HDC dc) const;
    void DrawAxes(HDC dc) const;
    void DrawTexts(HDC dc) const;
    void DrawCurve(HDC dc) const;
    void EndDrag(POINT pt);

    skin::PolycurveModel model_;
    skin::BitmapDc picture_;
    skin::Font font_;
    RECT client_{};
    std::wstring xLabel_;
    std::wstring yLabel_;
    bool rpmReadout_ = false;
    bool dragging_ = false;
};
