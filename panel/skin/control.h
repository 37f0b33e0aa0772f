// System controls wrapped by the framework (stand-ins for the framework's
// button, trackbar and static classes). A control is created from its system
// class and subclassed at once; its object then receives its own messages
// and the notifications its parent reflects back to it.
#pragma once

#include "wnd.h"

#include <commctrl.h>

namespace skin {

class Control : public Wnd {
public:
    ~Control() override;
    // Creates a window of a system class and subclasses it.
    bool CreateControl(const wchar_t* className, const wchar_t* text, DWORD style, DWORD exStyle,
                       const RECT& rect, HWND parent, int id);
    // Takes over an existing control (e.g. one from a dialog template).
    bool SubclassWindow(HWND hwnd);
    // Adds and removes style bits; true when the style changed.
    bool ModifyStyle(DWORD remove, DWORD add) const;
    bool ModifyStyleEx(DWORD remove, DWORD add) const;

protected:
    // Before the framework takes over the window: adjust its styles here.
    virtual void PreSubclassWindow() {}
    // Owner-drawn controls draw here (the parent's WM_DRAWITEM, reflected).
    virtual void DrawItem(const DRAWITEMSTRUCT& /*item*/) {}
    bool OnReflectDrawItem(const DRAWITEMSTRUCT& item) override
    {
        DrawItem(item);
        return true;
    }
    LRESULT DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR data);
};

class ButtonControl : public Control {
public:
    bool Create(const wchar_t* caption, DWORD style, const RECT& rect, HWND parent, int id)
    {
        return CreateControl(WC_BUTTONW, caption, style, 0, rect, parent, id);
    }
};

class StaticControl : public Control {
public:
    bool Create(const wchar_t* text, DWORD style, const RECT& rect, HWND parent, int id)
    {
        return CreateControl(WC_STATICW, text, style, 0, rect, parent, id);
    }
};

class TrackbarControl : public Control {
public:
    bool Create(DWORD style, const RECT& rect, HWND parent, int id)
    {
        return CreateControl(TRACKBAR_CLASSW, L"", style, 0, rect, parent, id);
    }
    int GetPos() const { return static_cast<int>(SendMessageW(hwnd_, TBM_GETPOS, 0, 0)); }
    void SetPos(int pos, bool redraw = true) const { SendMessageW(hwnd_, TBM_SETPOS, redraw, pos); }
    int GetRangeMin() const { return static_cast<int>(SendMessageW(hwnd_, TBM_GETRANGEMIN, 0, 0)); }
    int GetRangeMax() const { return static_cast<int>(SendMessageW(hwnd_, TBM_GETRANGEMAX, 0, 0)); }
    void SetRange(int minimum, int maximum, bool redraw = false) const
    {
        SendMessageW(hwnd_, TBM_SETRANGEMIN, FALSE, minimum);
        SendMessageW(hwnd_, TBM_SETRANGEMAX, redraw, maximum);
    }
    RECT GetThumbRect() const
    {
        RECT rc{};
        SendMessageW(hwnd_, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&rc));
        return rc;
    }
};

class ProgressControl : public Control {
public:
    bool Create(DWORD style, const RECT& rect, HWND parent, int id)
    {
        return CreateControl(PROGRESS_CLASSW, L"", style, 0, rect, parent, id);
    }
    int GetPos() const { return static_cast<int>(SendMessageW(hwnd_, PBM_GETPOS, 0, 0)); }
    void SetPos(int pos) const { SendMessageW(hwnd_, PBM_SETPOS, pos, 0); }
    void SetRange(int minimum, int maximum) const { SendMessageW(hwnd_, PBM_SETRANGE32, minimum, maximum); }
    PBRANGE GetRange() const
    {
        PBRANGE range{};
        SendMessageW(hwnd_, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
        return range;
    }
    void SetBarColour(COLORREF colour) const { SendMessageW(hwnd_, PBM_SETBARCOLOR, 0, colour); }
    void SetState(int state) const { SendMessageW(hwnd_, PBM_SETSTATE, state, 0); }
};

} // namespace skin
