/*
 * Formats the major and minor numbers of the product version from the program's own version
 * resource.
 */
#include "program_version.h"

#include "own_version_win.h"

#include <cwchar>

std::wstring RunningProgramVersion()
{
    VS_FIXEDFILEINFO fixed;
    if (!diag::ReadOwnVersion(fixed))
        return {};
    wchar_t text[32];
    // The high word is the major number and the low word the minor, so 11 and 13 give "11.13".
    std::swprintf(text, 32, L"%u.%u", HIWORD(fixed.dwProductVersionMS), LOWORD(fixed.dwProductVersionMS));
    return text;
}
