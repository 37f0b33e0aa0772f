// One copy of the panel: the mutex, and the messages a second start sends to
// the running copy's dialog window. Mutex and window title are this test's
// own; the "running copy" is a dialog on a thread of the test.
#include "single_instance.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

// The name is made from the process id, the kind and the current test's name, so parallel tests
// and processes never share a mutex or window title; it needs a running test, because
// current_test_info is null outside one.
std::wstring UniqueName(const wchar_t* kind)
{
    std::wstring name = L"KestrovanTest-" + std::to_wstring(GetCurrentProcessId()) + L"-" + kind + L"-";
    for (const char* c = ::testing::UnitTest::GetInstance()->current_test_info()->name(); *c; ++c)
        name.push_back(static_cast<wchar_t>(*c));
    return name;
}

// A top-level dialog (class "#32770") with a title, on its own thread, that
// counts WM_CLOSE and the show requests it receives. It closes on WM_CLOSE
// only when asked to.
class FakeRunningCopy {
public:
    // The constructor waits until Run sets ready_, so window_ and open_ are settled before the
    // test reads them; if dialog creation fails, ready_ is still set and open() stays false.
    FakeRunningCopy(const std::wstring& title, bool closes) : title_(title), closes_(closes)
    {
        thread_ = std::thread([this] { Run(); });
        while (!ready_)
            Sleep(1);
    }
    // WM_APP makes Proc destroy the window, WM_DESTROY posts the quit message, the message loop
    // ends, and join returns.
    ~FakeRunningCopy()
    {
        if (window_)
            PostMessageW(window_, WM_APP, 0, 0);   // ends the loop
        thread_.join();
    }
    FakeRunningCopy(const FakeRunningCopy&) = delete;
    FakeRunningCopy& operator=(const FakeRunningCopy&) = delete;

    int closeRequests() const { return closeRequests_; }
    int showRequests() const { return showRequests_; }
    bool open() const { return open_; }

private:
    static INT_PTR CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // DWLP_USER is still zero for messages that come before WM_INITDIALOG, hence the null
        // check below.
        auto* self = reinterpret_cast<FakeRunningCopy*>(GetWindowLongPtrW(window, DWLP_USER));
        if (message == WM_INITDIALOG) {
            SetWindowLongPtrW(window, DWLP_USER, lParam);
            return TRUE;
        }
        if (!self)
            return FALSE;
        switch (message) {
        case WM_CLOSE:
            ++self->closeRequests_;
            // When closes_ is false, WM_CLOSE is counted but the window stays, which the give-up
            // test relies on.
            if (self->closes_)
                DestroyWindow(window);
            return TRUE;
        case kShowPanelMessage:
            // Only a show message with wParam 0 and lParam kShowPanelParam is counted.
            if (wParam == 0 && lParam == kShowPanelParam)
                ++self->showRequests_;
            return TRUE;
        case WM_DESTROY:
            self->open_ = false;
            PostQuitMessage(0);
            return TRUE;
        case WM_APP:
            DestroyWindow(window);
            return TRUE;
        }
        return FALSE;
    }

    void Run()
    {
        // An empty dialog template; the title is set afterwards.
        alignas(4) WORD templ[32] = {};
        // The zeroed template means no menu, the default dialog class, an empty title and no
        // controls; a DLGTEMPLATE must be DWORD-aligned, hence the alignas.
        auto* dlg = reinterpret_cast<DLGTEMPLATE*>(templ);
        dlg->style = WS_POPUP | WS_CAPTION;
        dlg->cx = 100;
        dlg->cy = 50;
        // The dialog is created on this thread, so this thread's loop handles its messages; this
        // arrives as the WM_INITDIALOG lParam.
        window_ = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), dlg, nullptr, Proc,
                                             reinterpret_cast<LPARAM>(this));
        if (window_) {
            SetWindowTextW(window_, title_.c_str());
            open_ = true;
        }
        ready_ = true;
        MSG message;
        // GetMessageW returns 0 on WM_QUIT and -1 on error, and either one ends the loop.
        while (window_ && GetMessageW(&message, nullptr, 0, 0) > 0)
            DispatchMessageW(&message);
    }

    std::wstring title_;
    bool closes_;
    std::thread thread_;
    HWND window_ = nullptr;
    std::atomic<bool> ready_{false}, open_{false};
    std::atomic<int> closeRequests_{0}, showRequests_{0};
};

cmdline::PanelOptions Options(const char* line)
{
    return cmdline::ParsePanelCommandLine(line);
}

const RestartPacing kQuick{20, 10};

class SingleInstance : public ::testing::Test {
protected:
    InstanceNames Names() const { return {mutexName.c_str(), title.c_str()}; }
    // Takes the first copy's mutex.
    void StartFirstCopy()
    {
        // first lives in the fixture, so the first copy's mutex is held for the whole test.
        ASSERT_EQ(SettleSingleInstance(Options(""), Names(), kQuick, first), InstanceOutcome::Start);
    }
    std::wstring mutexName = UniqueName(L"mutex");
    std::wstring title = UniqueName(L"window");
    InstanceMutex first;
};

TEST_F(SingleInstance, FirstCopyStartsWhateverTheOptions)
{
    const char* lines[] = {"", "/A", "/R", "/A /R"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        // Each line gets its own mutex name, so no case can meet a mutex left by another case.
        const std::wstring own = mutexName + std::wstring(line, line + strlen(line));
        InstanceMutex mutex;
        EXPECT_EQ(SettleSingleInstance(Options(line), {own.c_str(), title.c_str()}, kQuick, mutex),
                  InstanceOutcome::Start);
    }
}

TEST_F(SingleInstance, SecondStartShowsTheRunningCopyAndExits)
{
    StartFirstCopy();
    FakeRunningCopy running(title, true);
    ASSERT_TRUE(running.open());
    InstanceMutex second;
    EXPECT_EQ(SettleSingleInstance(Options(""), Names(), kQuick, second), InstanceOutcome::Exit);
    // The pause lets the dialog's thread handle any message still queued before the counters are
    // read.
    Sleep(100);
    EXPECT_EQ(running.showRequests(), 1);
    EXPECT_EQ(running.closeRequests(), 0);
}

TEST_F(SingleInstance, SecondStartWithoutAWindowStarts)
{
    StartFirstCopy();
    InstanceMutex second;
    // The mutex is held but no window has the title, so the second start goes ahead.
    EXPECT_EQ(SettleSingleInstance(Options(""), Names(), kQuick, second), InstanceOutcome::Start);
}

TEST_F(SingleInstance, HiddenStartExitsSilentlyEvenWithRestart)
{
    StartFirstCopy();
    FakeRunningCopy running(title, true);
    const char* lines[] = {"/A", "/A /R", "/r /a"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        InstanceMutex second;
        EXPECT_EQ(SettleSingleInstance(Options(line), Names(), kQuick, second), InstanceOutcome::Exit);
    }
    Sleep(100);
    EXPECT_TRUE(running.open());
    EXPECT_EQ(running.showRequests(), 0);
    EXPECT_EQ(running.closeRequests(), 0);
}

TEST_F(SingleInstance, RestartClosesTheRunningCopyThenStarts)
{
    StartFirstCopy();
    FakeRunningCopy running(title, true);
    InstanceMutex second;
    EXPECT_EQ(SettleSingleInstance(Options("/R"), Names(), kQuick, second), InstanceOutcome::Start);
    EXPECT_EQ(running.closeRequests(), 1);
    EXPECT_FALSE(running.open());
}

TEST_F(SingleInstance, RestartGivesUpOnACopyThatStaysAfterTenAttempts)
{
    StartFirstCopy();
    FakeRunningCopy running(title, false);
    InstanceMutex second;
    EXPECT_EQ(SettleSingleInstance(Options("/R"), Names(), kQuick, second), InstanceOutcome::Start);
    Sleep(100);
    // Ten WM_CLOSE messages are sent and then the restart goes ahead anyway, with the old window
    // still open.
    EXPECT_EQ(running.closeRequests(), 10);
    EXPECT_TRUE(running.open());
}

} // namespace
