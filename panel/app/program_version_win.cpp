#include "program_version.h"

#include "module_path.h"

#include <windows.h>

#include <cwchar>
#include <vector>

std::wstring RunningProgramVersion()
{
    const std::wstring path = RunningExecutablePath();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0)
        return {};
    std::vector<unsigned char> data(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data()))
        return {};
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length)
        || !fixed || length < sizeof(VS_FIXEDFILEINFO))
        return {};
    wchar_t text[32];
    std::swprintf(text, 32, L"%u.%u", HIWORD(fixed->dwProductVersionMS),
                  LOWORD(fixed->dwProductVersionMS));
    return text;
}
