// CColourWheelCtrl: the lighting page's colour wheel, a skin picture cut to
// its circle. A cross cursor over it; the left button picks a point and
// dragging keeps picking until the button is released. The page hears of
// each pick through a callback; the colours themselves are ColourEditor's.
#pragma once

#include "colour_wheel.h"
#include "control_static.h"

#include <functional>

class CColourWheelCtrl : public CControlStatic {
public:
    // pressed: true for the button down that starts a drag.
    using PickHandler = std::function<void(int x, int y, bool pressed)>;

    bool CreateFromSkin(HWND parent, int id, const wchar_t* section, const wchar_t* key, double scale);
    void SetPickHandler(PickHandler handler) { onPick_ = std::move(handler); }

    const ledpage::ColourWheel& Wheel() const { return wheel_; }
    bool Dragging() const { return dragging_; }

protected:
    bool OnLButtonDown(POINT pt, UINT keys) override;
    bool OnMouseMove(POINT pt, UINT keys) override;
    bool OnLButtonUp(POINT pt, UINT keys) override;
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void ClipToCircle();

    ledpage::ColourWheel wheel_{1, 1};
    PickHandler onPick_;
    bool dragging_ = false;
};
