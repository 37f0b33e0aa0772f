/*
 * Switches the test channel on when TestChannelWanted allows it. Also counts the process's windows
 * for the kWindows answer: each top-level window of this process and every descendant of it.
 */
#include "test_channel.h"

void TestChannel::Init()
{
    on_ = TestChannelWanted();
    if (on_) {
        // A process of lower integrity (the test helper) may send it too.
        ChangeWindowMessageFilter(Message(), MSGFLT_ADD);
    }
}

namespace {

BOOL CALLBACK CountChild(HWND, LPARAM count)
{
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND hwnd, LPARAM count)
{
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    if (process != GetCurrentProcessId()) return TRUE;
    ++*reinterpret_cast<int*>(count);
    // EnumChildWindows visits descendants at every depth, not only direct children.
    EnumChildWindows(hwnd, CountChild, count);
    return TRUE;
}

} // namespace

int TestChannel::CountProcessWindows()
{
    int count = 0;
    EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&count));
    return count;
}
