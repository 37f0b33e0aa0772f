#include "test_channel.h"

void TestChannel::Init()
{
    wchar_t value[8] = {};
    const DWORD length = GetEnvironmentVariableW(L"MIRVALE_TEST_CHANNEL", value, 8);
    on_ = length == 1 && value[0] == L'1';
    if (on_) {
        // A process of lower integrity (the test helper) may send it too.
        ChangeWindowMessageFilter(Message(), MSGFLT_ADD);
    }
}
