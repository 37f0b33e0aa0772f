/*
 * Ties each Wnd to its HWND through a window property holding the object pointer, so FromHandle
 * finds the object from any window procedure. Dispatch runs every message through OnMessage, which
 * cracks it into typed handlers and otherwise falls back to DefaultProc. A notification a control
 * sends its parent is first offered, through Reflect, to the control's own object. CustomWnd
 * registers its window class once, attaches its object at WM_NCCREATE and detaches it after
 * WM_NCDESTROY. Free helpers register shared messages and copy a parent's background, plus the
 * siblings under a child, into the child's DC.
 */
#include "wnd.h"

#include <windowsx.h>

namespace skin {
namespace {

const wchar_t kObjectProperty[] = L"Skin.Wnd";

POINT PointOf(LPARAM lParam)
{
    // GET_X_LPARAM and GET_Y_LPARAM sign-extend, so a captured pointer left of or above the client
    // area gives negative coordinates rather than values near 65535.
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

} // namespace

Wnd::~Wnd()
{
    // The object goes first: the window must not reach it any more.
    HWND hwnd = hwnd_;
    // Detach clears hwnd_, hence the local copy. Because the property is removed before
    // DestroyWindow, the WM_DESTROY and WM_NCDESTROY that follow find no object through
    // FromHandle.
    Detach();
    if (hwnd && ::IsWindow(hwnd)) DestroyWindow(hwnd);
}

Wnd* Wnd::FromHandle(HWND hwnd)
{
    // A window that never had the property gets null from GetPropW, so only attached windows give
    // an object.
    return hwnd ? static_cast<Wnd*>(GetPropW(hwnd, kObjectProperty)) : nullptr;
}

void Wnd::Attach(HWND hwnd)
{
    hwnd_ = hwnd;
    // A later Attach of another object to the same window overwrites the pointer. The earlier
    // object's Detach then leaves it alone, because of the == this test.
    SetPropW(hwnd, kObjectProperty, this);
}

void Wnd::Detach()
{
    // The property is removed only while it still points at this object, so a stale object cannot
    // cut another object's link.
    if (hwnd_ && ::IsWindow(hwnd_) && GetPropW(hwnd_, kObjectProperty) == this)
        RemovePropW(hwnd_, kObjectProperty);
    hwnd_ = nullptr;
}

bool Wnd::PreTranslateMessage(MSG*)
{
    return false;
}

RECT Wnd::ClientRect() const
{
    RECT rc{};
    if (hwnd_) GetClientRect(hwnd_, &rc);
    return rc;
}

RECT Wnd::WindowRectInParent() const
{
    RECT rc{};
    if (!hwnd_) return rc;
    GetWindowRect(hwnd_, &rc);
    // MapWindowPoints with a count of 2 converts both corners of the RECT. For example, screen
    // (300,200) with the parent's client origin at screen (100,50) becomes (200,150). A top-level
    // window keeps screen coordinates.
    if (HWND parent = GetParent(hwnd_))
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

bool Wnd::Destroy()
{
    return hwnd_ && DestroyWindow(hwnd_);
}

LRESULT Wnd::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Starts at 0, so a handler that returns true without writing *result answers 0.
    LRESULT result = 0;
    if (OnMessage(msg, wParam, lParam, &result)) return result;
    return DefaultProc(msg, wParam, lParam);
}

LRESULT Wnd::DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

bool Wnd::OnCommand(int id, int code)
{
    // Only BN_CLICKED goes on to OnClicked; every other notification code is reported unhandled.
    return code == BN_CLICKED && OnClicked(id);
}

bool Wnd::Reflect(HWND control, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    Wnd* target = FromHandle(control);
    // A control with no framework object, or a window notifying itself, is left to the parent's
    // own handlers.
    if (!target || target == this) return false;
    switch (msg) {
    case WM_COMMAND:
        // HIWORD(wParam) of WM_COMMAND is the control's notification code.
        if (!target->OnReflectCommand(HIWORD(wParam))) return false;
        *result = 0;
        return true;
    case WM_NOTIFY:
        return target->OnReflectNotify(reinterpret_cast<NMHDR*>(lParam), result);
    case WM_DRAWITEM:
        if (!target->OnReflectDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))) return false;
        *result = TRUE;
        return true;
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (!target->OnReflectScroll(LOWORD(wParam))) return false;
        *result = 0;
        return true;
    // OnMessage calls Reflect only for the five groups handled here, so this branch sees only
    // WM_CTLCOLOR* messages, whose wParam is the control's DC.
    default: {   // WM_CTLCOLOR*
        HBRUSH brush = target->OnReflectCtlColor(reinterpret_cast<HDC>(wParam));
        if (!brush) return false;
        *result = reinterpret_cast<LRESULT>(brush);
        return true;
    }
    }
}

bool Wnd::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (msg) {
    case WM_COMMAND: {
        HWND control = reinterpret_cast<HWND>(lParam);
        // lParam is null for menu and accelerator commands, and these go straight to OnCommand
        // with LOWORD as id and HIWORD as code.
        if (control && Reflect(control, msg, wParam, lParam, result)) return true;
        if (!OnCommand(LOWORD(wParam), HIWORD(wParam))) return false;
        *result = 0;
        return true;
    }
    case WM_NOTIFY: {
        NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
        if (!header) return false;
        if (Reflect(header->hwndFrom, msg, wParam, lParam, result)) return true;
        return OnNotify(static_cast<int>(header->idFrom), header, result);
    }
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // Owner-drawn menu items are never reflected, because their hwndItem names a menu rather
        // than a window. A draw item left unreflected gets no parent handler and falls to the
        // default.
        return item && item->CtlType != ODT_MENU && Reflect(item->hwndItem, msg, wParam, lParam, result);
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
        HWND control = reinterpret_cast<HWND>(lParam);
        // A window's own scroll bars send a null lParam, and these are left to the default
        // processing.
        if (!control) return false;
        if (Reflect(control, msg, wParam, lParam, result)) return true;
        if (!OnScroll(GetDlgCtrlID(control), LOWORD(wParam), msg == WM_VSCROLL)) return false;
        *result = 0;
        return true;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR: {
        HWND control = reinterpret_cast<HWND>(lParam);
        if (!control) return false;
        if (Reflect(control, msg, wParam, lParam, result)) return true;
        // The parent's fallback gets msg as well, so one handler can tell a static from an edit or
        // a button.
        HBRUSH brush = OnCtlColor(msg, reinterpret_cast<HDC>(wParam), control);
        if (!brush) return false;
        *result = reinterpret_cast<LRESULT>(brush);
        return true;
    }
    case WM_PAINT:
        if (!OnPaint()) return false;
        *result = 0;
        return true;
    case WM_ERASEBKGND: {
        // Defaults to true, so a handler that leaves it alone answers 1 (background erased).
        bool erased = true;
        if (!OnEraseBackground(reinterpret_cast<HDC>(wParam), &erased)) return false;
        *result = erased ? 1 : 0;
        return true;
    }
    case WM_PRINTCLIENT:
        if (!OnPrintClient(reinterpret_cast<HDC>(wParam))) return false;
        *result = 1;
        return true;
    case WM_LBUTTONDOWN: return OnLButtonDown(PointOf(lParam), static_cast<UINT>(wParam));
    case WM_LBUTTONUP: return OnLButtonUp(PointOf(lParam), static_cast<UINT>(wParam));
    case WM_LBUTTONDBLCLK: return OnLButtonDblClk(PointOf(lParam), static_cast<UINT>(wParam));
    case WM_RBUTTONUP: return OnRButtonUp(PointOf(lParam), static_cast<UINT>(wParam));
    case WM_MOUSEMOVE: return OnMouseMove(PointOf(lParam), static_cast<UINT>(wParam));
    case WM_MOUSEHOVER: return OnMouseHover(PointOf(lParam));
    case WM_MOUSELEAVE: return OnMouseLeave();
    case WM_TIMER: return OnTimer(static_cast<UINT_PTR>(wParam));
    case WM_SYSCOMMAND: return OnSysCommand(static_cast<UINT>(wParam), PointOf(lParam));
    case WM_SETTEXT: return OnSetText(reinterpret_cast<const wchar_t*>(lParam), result);
    case WM_SHOWWINDOW: return OnShowWindow(wParam != 0, static_cast<int>(lParam));
    case WM_WINDOWPOSCHANGED:
        return lParam && OnWindowPosChanged(*reinterpret_cast<const WINDOWPOS*>(lParam));
    case WM_HELP:
        if (!OnHelp()) return false;
        *result = TRUE;
        return true;
    case WM_CLOSE: return OnClose();
    case WM_SETFOCUS: return OnSetFocus(reinterpret_cast<HWND>(wParam));
    case WM_POWERBROADCAST: return OnPowerBroadcast(static_cast<UINT>(wParam), result);
    case WM_QUERYENDSESSION: return OnQueryEndSession(result);
    case WM_COPYDATA:
        return lParam &&
               OnCopyData(reinterpret_cast<HWND>(wParam), *reinterpret_cast<const COPYDATASTRUCT*>(lParam), result);
    case WM_HOTKEY: return OnHotKey(static_cast<int>(wParam));
    case WM_DESTROY:
        // OnDestroy runs before the default processing, while the window and hwnd_ are still
        // valid.
        OnDestroy();
        return false;   // the default processing still runs
    default:
        // WM_USER up to 0xBFFF covers both the WM_USER and WM_APP ranges, and 0xC000 to 0xFFFF are
        // the registered-string messages. Other messages without a case go unhandled.
        if (msg >= WM_USER && msg < 0xC000) return OnAppMessage(msg, wParam, lParam, result);
        if (msg >= 0xC000 && msg <= 0xFFFF) return OnRegisteredMessage(msg, wParam, lParam, result);
        return false;
    }
}

UINT TaskbarCreatedMessage()
{
    // A function-local static registers the string once, on the first call, and keeps the value
    // for the process.
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

namespace {

// The siblings below child in the z-order that it overlaps, drawn into dc
// (child's client coordinates) bottom first, each by its own WM_PRINTCLIENT:
// a transparent label over a tile shows the tile, not the page picture.
void DrawSiblingsBelow(HWND child, HDC dc)
{
    RECT mine{};
    GetWindowRect(child, &mine);
    // At most 32 siblings are collected; any further down the z-order are not drawn.
    HWND below[32];
    int count = 0;
    // GW_HWNDNEXT walks downward in the z-order, so below[0] is the sibling just under child.
    for (HWND s = GetWindow(child, GW_HWNDNEXT); s && count < 32; s = GetWindow(s, GW_HWNDNEXT)) {
        RECT theirs{}, common{};
        GetWindowRect(s, &theirs);
        if (IsWindowVisible(s) && IntersectRect(&common, &mine, &theirs)) below[count++] = s;
    }
    // Walking backwards paints the lowest sibling first, so each nearer one covers it as it does
    // on screen.
    for (int i = count - 1; i >= 0; --i) {
        POINT at{0, 0};
        // Maps the sibling's client origin into child's client coordinates. A sibling whose client
        // area starts 20 pixels left of child's gives at.x = -20, so its drawing at 0 lands at -20
        // in dc.
        MapWindowPoints(below[i], child, &at, 1);
        POINT previous{};
        SetViewportOrgEx(dc, at.x, at.y, &previous);
        SendMessageW(below[i], WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        SetViewportOrgEx(dc, previous.x, previous.y, nullptr);
    }
}

} // namespace

UINT BackgroundChangedMessage()
{
    // Same once-only registration as TaskbarCreatedMessage.
    static const UINT message = RegisterWindowMessageW(L"Skin.BackgroundChanged");
    return message;
}

void NotifySiblingsAbove(HWND control)
{
    RECT mine{};
    GetWindowRect(control, &mine);
    // GW_HWNDPREV walks upward in the z-order. SendMessageW delivers synchronously, so each
    // overlapping sibling above has handled the notice before this returns.
    for (HWND s = GetWindow(control, GW_HWNDPREV); s; s = GetWindow(s, GW_HWNDPREV)) {
        RECT theirs{}, common{};
        GetWindowRect(s, &theirs);
        if (IntersectRect(&common, &mine, &theirs))
            SendMessageW(s, BackgroundChangedMessage(), 0, 0);
    }
}

bool CopyParentBackground(HWND child, HDC dc)
{
    HWND parent = GetParent(child);
    if (!parent) return false;
    RECT client{};
    GetClientRect(child, &client);
    POINT origin{0, 0};
    // origin is child's client origin in the parent's client coordinates.
    MapWindowPoints(child, parent, &origin, 1);

    POINT previous{};
    // The negative viewport origin makes the parent's drawing at origin land at dc's (0,0). With
    // child at (100,60) in its parent, the parent's pixel (100,60) appears at (0,0).
    SetViewportOrgEx(dc, -origin.x, -origin.y, &previous);
    const bool printed = SendMessageW(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc),
                                      PRF_CLIENT) != 0;
    SetViewportOrgEx(dc, previous.x, previous.y, nullptr);
    if (printed) {
        // Siblings are layered only on this path; the screen fallback below already holds whatever
        // is visible.
        DrawSiblingsBelow(child, dc);
        return true;
    }

    // The fallback reads the parent's current on-screen pixels.
    HDC parentDc = GetDC(parent);
    if (!parentDc) return false;
    // client.right and client.bottom serve as width and height, because GetClientRect's rectangle
    // starts at (0,0).
    const bool copied = BitBlt(dc, 0, 0, client.right, client.bottom, parentDc,
                               origin.x, origin.y, SRCCOPY) != 0;
    ReleaseDC(parent, parentDc);
    return copied;
}

namespace {
const wchar_t kCustomClass[] = L"SkinCustomWnd";
}

bool CustomWnd::CreateCustom(DWORD exStyle, DWORD style, const RECT& rect, HWND parent, int id)
{
    // The class is registered lazily, on the first call only. A failed registration is kept too,
    // so every later call returns false.
    static const ATOM atom = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = &CustomWnd::WindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kCustomClass;
        return RegisterClassExW(&wc);
    }();
    if (!atom) return false;
    // this goes in as lpCreateParams so that WindowProc can attach the object at WM_NCCREATE; id
    // travels in the HMENU slot as the child's control id.
    HWND hwnd = CreateWindowExW(exStyle, kCustomClass, L"", style, rect.left, rect.top,
                                rect.right - rect.left, rect.bottom - rect.top, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                GetModuleHandleW(nullptr), this);
    return hwnd != nullptr;
}

LRESULT CustomWnd::DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

LRESULT CALLBACK CustomWnd::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        // The object is attached before Dispatch, so WM_NCCREATE itself already reaches its
        // handlers; messages that arrive before it go to DefWindowProcW below.
        if (auto* self = static_cast<CustomWnd*>(create->lpCreateParams)) self->Attach(hwnd);
    }
    Wnd* self = FromHandle(hwnd);
    if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
    const LRESULT result = self->Dispatch(msg, wParam, lParam);
    // Detach runs after dispatch, so handlers still see WM_NCDESTROY. Afterwards hwnd_ is null and
    // the destructor does not destroy the window again.
    if (msg == WM_NCDESTROY) static_cast<CustomWnd*>(self)->Detach();
    return result;
}

} // namespace skin
