// Typed handlers a dialog gets beyond the common ones: session end with the
// dialog manager's default answer, power notices, registered messages, and
// the control colours of a system control the framework does not own.
#include "dialog.h"

#include <gtest/gtest.h>

namespace {

class HandlerDialog : public skin::Dialog {
public:
    LRESULT endSessionDefault = -1;
    UINT powerEvent = 0;
    UINT registered = 0;
    HWND colourAskedBy = nullptr;
    HWND checkBox = nullptr;
    HBRUSH brush = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));

protected:
    bool OnInitDialog() override
    {
        checkBox = CreateWindowExW(0, L"BUTTON", L"box", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                                   5, 5, 80, 20, hwnd_, reinterpret_cast<HMENU>(700),
                                   GetModuleHandleW(nullptr), nullptr);
        return true;
    }
    bool OnQueryEndSession(LRESULT* result) override
    {
        endSessionDefault = CallDefault(WM_QUERYENDSESSION, 0, 0);
        *result = TRUE;
        return true;
    }
    bool OnPowerBroadcast(UINT event, LRESULT* result) override
    {
        powerEvent = event;
        *result = TRUE;
        return true;
    }
    bool OnRegisteredMessage(UINT msg, WPARAM, LPARAM, LRESULT* result) override
    {
        registered = msg;
        *result = 42;
        return true;
    }
    HBRUSH OnCtlColor(UINT, HDC, HWND control) override
    {
        colourAskedBy = control;
        return brush;
    }
    // Works after the default: the dialog manager stores the text first.
    bool OnSetText(const wchar_t* text, LRESULT* result) override
    {
        *result = CallDefault(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
        return true;
    }
};

TEST(DialogHandlers, DefaultProcessingRunsInDialogs)
{
    HandlerDialog dialog;
    ASSERT_TRUE(dialog.Create(139, nullptr));
    HWND hwnd = dialog.GetSafeHwnd();
    // The handler ran after the default, which really set the text.
    EXPECT_TRUE(SetWindowTextW(hwnd, L"After the default"));
    wchar_t text[64] = {};
    GetWindowTextW(hwnd, text, 64);
    EXPECT_STREQ(text, L"After the default");
    // The default answer to a session end is "yes" (not the 0 of a no-op).
    EXPECT_EQ(SendMessageW(hwnd, WM_QUERYENDSESSION, 0, 0), TRUE);
    EXPECT_EQ(dialog.endSessionDefault, TRUE);
    dialog.Destroy();
}

TEST(DialogHandlers, PowerRegisteredAndControlColourReachTheirHandlers)
{
    HandlerDialog dialog;
    ASSERT_TRUE(dialog.Create(139, nullptr));
    HWND hwnd = dialog.GetSafeHwnd();

    EXPECT_EQ(SendMessageW(hwnd, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0), TRUE);
    EXPECT_EQ(dialog.powerEvent, static_cast<UINT>(PBT_APMRESUMEAUTOMATIC));

    const UINT message = RegisterWindowMessageW(L"SkinTest.Registered");
    EXPECT_EQ(SendMessageW(hwnd, message, 0, 0), 42);
    EXPECT_EQ(dialog.registered, message);
    EXPECT_EQ(SendMessageW(hwnd, skin::TaskbarCreatedMessage(), 0, 0), 42);

    HDC dc = GetDC(dialog.checkBox);
    const LRESULT brush = SendMessageW(hwnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                       reinterpret_cast<LPARAM>(dialog.checkBox));
    ReleaseDC(dialog.checkBox, dc);
    EXPECT_EQ(brush, reinterpret_cast<LRESULT>(dialog.brush));
    EXPECT_EQ(dialog.colourAskedBy, dialog.checkBox);
    dialog.Destroy();
}

} // namespace
