// The panel's test twin: the channel opens when the test asks for it.
#include "test_channel.h"

bool TestChannelWanted()
{
    wchar_t value[8] = {};
    const DWORD length = GetEnvironmentVariableW(L"MIRVALE_TEST_CHANNEL", value, 8);
    return length == 1 && value[0] == L'1';
}
