/*
 * Wraps system controls so that a C++ object receives their messages. CreateControl registers the
 * common control classes once, creates the window and hands it to SubclassWindow. SubclassWindow
 * attaches the window, lets PreSubclassWindow adjust its styles, then installs SubclassProc with
 * the object as its reference data. SubclassProc sends each message to Dispatch; on WM_NCDESTROY
 * it unhooks and detaches the window, and the destructor unhooks it when the object goes first.
 */
#include "control.h"

namespace skin {

Control::~Control()
{
    // The object goes before its window: unhook so nothing reaches it.
    if (hwnd_ && ::IsWindow(hwnd_)) RemoveWindowSubclass(hwnd_, &Control::SubclassProc, 1);
}

bool Control::CreateControl(const wchar_t* className, const wchar_t* text, DWORD style,
                            DWORD exStyle, const RECT& rect, HWND parent, int id)
{
    // Each object wraps at most one window.
    if (hwnd_) return false;
    // The trackbar and friends exist only once registered (Windows does not
    // register them on its own for every program).
    static const bool registered = [] {
        INITCOMMONCONTROLSEX init{sizeof init, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
        return InitCommonControlsEx(&init) != FALSE;
    }();
    (void)registered;
    HWND hwnd = CreateWindowExW(exStyle, className, text, style, rect.left, rect.top,
                                rect.right - rect.left, rect.bottom - rect.top, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                GetModuleHandleW(nullptr), nullptr);
    if (!hwnd) return false;
    if (!SubclassWindow(hwnd)) {
        // If the subclassing fails, the new window is destroyed so no unowned window is left.
        DestroyWindow(hwnd);
        return false;
    }
    return true;
}

bool Control::SubclassWindow(HWND hwnd)
{
    if (hwnd_ || !hwnd) return false;
    Attach(hwnd);
    // This runs before the subclass procedure is installed, so the style changes made here are in
    // place before the object sees any messages.
    PreSubclassWindow();
    if (!SetWindowSubclass(hwnd, &Control::SubclassProc, 1, reinterpret_cast<DWORD_PTR>(this))) {
        // Detaching leaves hwnd_ null, so a later attempt is not refused.
        Detach();
        return false;
    }
    return true;
}

bool Control::ModifyStyle(DWORD remove, DWORD add) const
{
    if (!hwnd_) return false;
    const LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
    const LONG_PTR changed = (style & ~static_cast<LONG_PTR>(remove)) | add;
    // When nothing changes, the style is not written and false is returned.
    if (changed == style) return false;
    SetWindowLongPtrW(hwnd_, GWL_STYLE, changed);
    return true;
}

bool Control::ModifyStyleEx(DWORD remove, DWORD add) const
{
    if (!hwnd_) return false;
    const LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
    const LONG_PTR changed = (style & ~static_cast<LONG_PTR>(remove)) | add;
    if (changed == style) return false;
    SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, changed);
    return true;
}

LRESULT Control::DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefSubclassProc(hwnd_, msg, wParam, lParam);
}

LRESULT CALLBACK Control::SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR, DWORD_PTR data)
{
    auto* self = reinterpret_cast<Control*>(data);
    // Messages for any other window, or with no object, get default handling only.
    if (!self || self->hwnd_ != hwnd) return DefSubclassProc(hwnd, msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, &Control::SubclassProc, 1);
        self->Detach();
        return DefSubclassProc(hwnd, msg, wParam, lParam);
    }
    return self->Dispatch(msg, wParam, lParam);
}

} // namespace skin
