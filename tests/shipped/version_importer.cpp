// The control of the planted-DLL test: a program that imports VERSION.dll
// as the suite's programs once did, so the emulated search order is seen to
// load a version.dll planted beside it.
#include <windows.h>

#include <cstdio>

int wmain()
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    DWORD ignored = 0;
    std::printf("%lu\n", GetFileVersionInfoSizeW(self, &ignored));
    return 0;
}
