// Linked only into the crash twins of the programs (tests/diag), never into
// what ships. With KESTROVAN_TEST_CRASH set, the program crashes on a thread
// of its own soon after its log has opened: "1" by an access violation,
// "abort" through abort().
#include "program_log.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

void CrashOnceLogged(bool viaAbort)
{
    for (int i = 0; i < 3000 && !diag::ProcessLog().IsOpen(); ++i) Sleep(10);
    Sleep(300);   // the program's start goes on meanwhile, as a real crash would find it
    if (viaAbort) std::abort();
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

struct CrashSwitch {
    CrashSwitch()
    {
        char how[16] = {};
        const DWORD length = GetEnvironmentVariableA("KESTROVAN_TEST_CRASH", how, sizeof how);
        if (length == 0 || length >= sizeof how) return;
        std::thread(CrashOnceLogged, std::strcmp(how, "abort") == 0).detach();
    }
} g_crashSwitch;

} // namespace
