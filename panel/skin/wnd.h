// The window framework's base: one C++ object per window, found from its
// HWND by every window procedure of the framework, with messages cracked
// into typed handlers. Notifications a control sends its parent (WM_COMMAND,
// WM_NOTIFY, WM_DRAWITEM, WM_HSCROLL/WM_VSCROLL, WM_CTLCOLOR*) are first
// reflected to the control's own object; what it leaves unhandled reaches
// the parent's typed handler.
//
// Three base classes, each with one window procedure:
//   Wnd subclasses built on CustomWnd  - windows of a class registered here
//   Dialog (dialog.h)                  - dialogs from a template
//   Control (control.h)                - system controls, subclassed
//
// Handlers return true when they handled the message; false lets the
// default processing of the window's kind run.
#pragma once

#include <windows.h>

namespace skin {

class Wnd {
public:
    Wnd() = default;
    virtual ~Wnd();
    Wnd(const Wnd&) = delete;
    Wnd& operator=(const Wnd&) = delete;

    HWND GetSafeHwnd() const { return hwnd_; }
    bool IsWindow() const { return hwnd_ && ::IsWindow(hwnd_); }

    // The object of a window made by this framework, or null.
    static Wnd* FromHandle(HWND hwnd);

    // Called by the message loop before a message is dispatched; true
    // means it was handled and must not be dispatched.
    virtual bool PreTranslateMessage(MSG* msg);

    // Convenience wrappers, one call each.
    void Invalidate(bool erase = true) const { if (hwnd_) InvalidateRect(hwnd_, nullptr, erase); }
    bool Show(int command) const { return hwnd_ && ShowWindow(hwnd_, command); }
    bool Enable(bool enable) const { return hwnd_ && EnableWindow(hwnd_, enable); }
    bool IsVisible() const { return hwnd_ && IsWindowVisible(hwnd_); }
    bool SetText(const wchar_t* text) const { return hwnd_ && SetWindowTextW(hwnd_, text); }
    int Id() const { return hwnd_ ? GetDlgCtrlID(hwnd_) : 0; }
    RECT ClientRect() const;
    RECT WindowRectInParent() const;   // window rectangle in the parent's client coordinates
    bool Destroy();

    // Runs the message through this object: typed handlers first, then the
    // default processing of the window's kind. Used by the procedures.
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam);

protected:
    // Every message arrives here first. The default cracks it into the
    // typed handlers below; override only for messages without one.
    virtual bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);

    // Default processing of the window's kind (DefWindowProc,
    // DefSubclassProc, or the dialog manager's).
    virtual LRESULT DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam);

    // Reflected notifications, on the control that raised them.
    virtual bool OnReflectCommand(int /*code*/) { return false; }
    virtual bool OnReflectNotify(NMHDR* /*header*/, LRESULT* /*result*/) { return false; }
    virtual bool OnReflectDrawItem(const DRAWITEMSTRUCT& /*item*/) { return false; }
    virtual bool OnReflectScroll(int /*code*/) { return false; }
    virtual HBRUSH OnReflectCtlColor(HDC /*dc*/) { return nullptr; }

    // WM_CTLCOLOR* of a child the framework does not own (a system check box
    // on a page): the brush for it, or null for the default colours. msg
    // tells which kind of control asks (WM_CTLCOLORSTATIC, ...).
    virtual HBRUSH OnCtlColor(UINT /*msg*/, HDC /*dc*/, HWND /*control*/) { return nullptr; }

    // Typed handlers: coordinates are client coordinates of this window.
    virtual bool OnCommand(int id, int code);          // BN_CLICKED goes on to OnClicked
    virtual bool OnClicked(int /*id*/) { return false; }
    virtual bool OnNotify(int /*id*/, NMHDR* /*header*/, LRESULT* /*result*/) { return false; }
    virtual bool OnScroll(int /*id*/, int /*code*/, bool /*vertical*/) { return false; }
    virtual bool OnPaint() { return false; }
    virtual bool OnEraseBackground(HDC /*dc*/, bool* /*erased*/) { return false; }
    virtual bool OnPrintClient(HDC /*dc*/) { return false; }
    virtual bool OnLButtonDown(POINT /*pt*/, UINT /*keys*/) { return false; }
    virtual bool OnLButtonUp(POINT /*pt*/, UINT /*keys*/) { return false; }
    virtual bool OnLButtonDblClk(POINT /*pt*/, UINT /*keys*/) { return false; }
    virtual bool OnRButtonUp(POINT /*pt*/, UINT /*keys*/) { return false; }
    virtual bool OnMouseMove(POINT /*pt*/, UINT /*keys*/) { return false; }
    virtual bool OnMouseHover(POINT /*pt*/) { return false; }
    virtual bool OnMouseLeave() { return false; }
    virtual bool OnTimer(UINT_PTR /*id*/) { return false; }
    virtual bool OnSysCommand(UINT /*command*/, POINT /*pt*/) { return false; }
    virtual bool OnSetText(const wchar_t* /*text*/, LRESULT* /*result*/) { return false; }
    virtual bool OnShowWindow(bool /*show*/, int /*status*/) { return false; }
    virtual bool OnWindowPosChanged(const WINDOWPOS& /*pos*/) { return false; }
    virtual bool OnHelp() { return false; }
    virtual bool OnClose() { return false; }
    virtual bool OnSetFocus(HWND /*lost*/) { return false; }
    virtual void OnDestroy() {}
    // Program-defined messages (WM_USER and up, WM_APP and up).
    virtual bool OnAppMessage(UINT /*msg*/, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT* /*result*/) { return false; }
    // Messages from RegisterWindowMessage (0xC000 and up), such as the
    // taskbar's restart notice (TaskbarCreatedMessage()).
    virtual bool OnRegisteredMessage(UINT /*msg*/, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT* /*result*/) { return false; }
    // WM_POWERBROADCAST (event: PBT_*); *result is the answer (TRUE).
    virtual bool OnPowerBroadcast(UINT /*event*/, LRESULT* /*result*/) { return false; }
    // WM_QUERYENDSESSION; *result is the answer: TRUE lets the session end.
    virtual bool OnQueryEndSession(LRESULT* /*result*/) { return false; }
    // WM_COPYDATA from another process (sender as it names itself in
    // wParam); *result is the answer the sender receives.
    virtual bool OnCopyData(HWND /*sender*/, const COPYDATASTRUCT& /*data*/, LRESULT* /*result*/) { return false; }
    // WM_HOTKEY of a hot key this window registered.
    virtual bool OnHotKey(int /*id*/) { return false; }

    // Runs the default processing of the current message now (for handlers
    // that work after it) and gives its result; the handler then reports the
    // message as handled. Works in dialogs too (the dialog manager's).
    LRESULT CallDefault(UINT msg, WPARAM wParam, LPARAM lParam) { return DefaultProc(msg, wParam, lParam); }

    // Framework plumbing for the three procedures.
    void Attach(HWND hwnd);
    void Detach();
    HWND hwnd_ = nullptr;

private:
    bool Reflect(HWND control, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
};

// The taskbar's restart notice ("TaskbarCreated"): tray icons are added again.
UINT TaskbarCreatedMessage();

// Copies what parent paints behind child into dc (child's client
// coordinates): asks the parent with WM_PRINTCLIENT first, which works even
// while windows overlap; falls back to the parent's pixels on screen.
// Siblings below child in the z-order that it overlaps (tiles under a
// label) are drawn over the parent's background, each by its WM_PRINTCLIENT.
bool CopyParentBackground(HWND child, HDC dc);

// A control whose look changed tells the siblings above it that overlap it
// (labels caching what lies behind them) with BackgroundChangedMessage().
UINT BackgroundChangedMessage();
void NotifySiblingsAbove(HWND control);

// A window of a class registered by the framework (for controls of our own
// such as tiles): CreateWindowEx with this object attached from the start.
class CustomWnd : public Wnd {
public:
    // Class with double-click support and redraw on resize.
    bool CreateCustom(DWORD exStyle, DWORD style, const RECT& rect, HWND parent, int id);

protected:
    LRESULT DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
};

} // namespace skin
