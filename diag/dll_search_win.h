// Where the program's DLLs may come from. Called first thing in every
// program: a copy of the suite may sit in a folder the user's everyday
// programs can write, and a DLL planted there must never run inside a
// program that was started with administrator rights.
#pragma once

#include <windows.h>

namespace diag {

// From now on DLLs the program or the system loads for it are searched in
// the system folder only, never in the program's own folder or the current
// one. False when the system refused (the program goes on regardless).
bool LoadDllsFromSystemOnly();

// A DLL of the system folder, loaded for the owner's lifetime: for the few
// system functions a program calls from a DLL that Windows does not protect
// from a copy planted beside it (it is not imported, so it never loads from
// the program's folder, whatever the search order).
class SystemDll {
public:
    explicit SystemDll(const wchar_t* name) : module_(LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {}
    ~SystemDll()
    {
        if (module_) FreeLibrary(module_);
    }
    SystemDll(const SystemDll&) = delete;
    SystemDll& operator=(const SystemDll&) = delete;

    // The function as type F; null when the DLL or the function is missing.
    template <typename F>
    F Function(const char* name) const
    {
        FARPROC found = module_ ? GetProcAddress(module_, name) : nullptr;
        return reinterpret_cast<F>(reinterpret_cast<void*>(found));
    }

private:
    HMODULE module_;
};

} // namespace diag
