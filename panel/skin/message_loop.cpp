#include "message_loop.h"

#include "wnd.h"

namespace skin {

bool PreTranslate(MSG* msg)
{
    // From the window the message is for up through its parents; owned
    // top-level windows (pages) answer for themselves.
    for (HWND hwnd = msg->hwnd; hwnd; ) {
        if (Wnd* wnd = Wnd::FromHandle(hwnd)) {
            if (wnd->PreTranslateMessage(msg)) return true;
        }
        if (!(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD)) break;
        hwnd = GetParent(hwnd);
    }
    return false;
}

static bool PumpOne(MSG* msg)
{
    if (GetMessageW(msg, nullptr, 0, 0) <= 0) return false;
    if (!PreTranslate(msg)) {
        TranslateMessage(msg);
        DispatchMessageW(msg);
    }
    return true;
}

int RunMessageLoop()
{
    MSG msg{};
    while (PumpOne(&msg)) {
    }
    return static_cast<int>(msg.wParam);
}

bool RunLoopUntil(const bool* done)
{
    MSG msg{};
    while (!*done) {
        if (!PumpOne(&msg)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
    }
    return true;
}

} // namespace skin
