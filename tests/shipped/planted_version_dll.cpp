// A version.dll as another program of the user would plant it beside a
// portable copy of the suite: when any process loads it, it leaves a mark
// named after that process in its own folder. It exports the functions a
// program importing VERSION.dll asks for, so such a program starts.
#include <windows.h>

#include <string>

namespace {

void LeaveMark(HMODULE self)
{
    wchar_t dll[MAX_PATH] = {}, exe[MAX_PATH] = {};
    if (!GetModuleFileNameW(self, dll, MAX_PATH) || !GetModuleFileNameW(nullptr, exe, MAX_PATH))
        return;
    std::wstring folder(dll);
    folder.resize(folder.find_last_of(L"\\/") + 1);
    std::wstring program(exe);
    program = program.substr(program.find_last_of(L"\\/") + 1);
    HANDLE mark = CreateFileW((folder + L"loaded-into-" + program + L".txt").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, 0, nullptr);
    if (mark != INVALID_HANDLE_VALUE)
        CloseHandle(mark);
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*)
{
    if (reason == DLL_PROCESS_ATTACH)
        LeaveMark(instance);
    return TRUE;
}

extern "C" __declspec(dllexport) DWORD WINAPI GetFileVersionInfoSizeW(LPCWSTR, LPDWORD handle)
{
    if (handle)
        *handle = 0;
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return 0;
}

extern "C" __declspec(dllexport) BOOL WINAPI GetFileVersionInfoW(LPCWSTR, DWORD, DWORD, LPVOID)
{
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
}

extern "C" __declspec(dllexport) BOOL WINAPI VerQueryValueW(LPCVOID, LPCWSTR, LPVOID*, PUINT)
{
    return FALSE;
}
