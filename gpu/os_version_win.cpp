// The Windows version text, from the system's own version tests.
#include <windows.h>

#include "gpu_info.h"
#include "info_records.h"

namespace {
// True when the running system is at least major.minor and, when build is 0, the given service
// pack, otherwise the given build; the first argument is ignored.
bool VersionAtLeast(void*, uint32_t major, uint32_t minor, uint32_t servicePack, uint32_t build) {
    OSVERSIONINFOEXW want = {};
    want.dwOSVersionInfoSize = sizeof want;
    want.dwMajorVersion = major;
    want.dwMinorVersion = minor;
    want.wServicePackMajor = static_cast<WORD>(servicePack);
    want.dwBuildNumber = build;
    // A nonzero build is tested in place of the service pack, and the same choice is made for the
    // condition mask below.
    DWORD mask = VER_MAJORVERSION | VER_MINORVERSION | (build ? VER_BUILDNUMBER : VER_SERVICEPACKMAJOR);
    DWORDLONG cond = 0;
    cond = VerSetConditionMask(cond, VER_MAJORVERSION, VER_GREATER_EQUAL);
    cond = VerSetConditionMask(cond, VER_MINORVERSION, VER_GREATER_EQUAL);
    cond = VerSetConditionMask(cond, build ? VER_BUILDNUMBER : VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
    return VerifyVersionInfoW(&want, mask, cond) != FALSE;
}
} // namespace

// Returns 1 whatever text OSVersionText produced.
int GetOSVersionText(wchar_t* text, int textCount) {
    gpurec::CopyToWide(gpurec::OSVersionText(&VersionAtLeast, nullptr), text, textCount);
    return 1;
}

bool IsWindows11OrLater() { return gpurec::IsWindows11OrLater(&VersionAtLeast, nullptr); }
