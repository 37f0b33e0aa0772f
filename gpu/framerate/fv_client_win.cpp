/*
 * Implements FvSdkLibrary's load and unload. Load builds the SDK's full path from the system
 * directory and rejects files whose headers or signature fail the check. It loads the module and
 * confirms the loaded file is that path, then resolves the function table and checks the major
 * version. Any failure after loading frees the module, so module_ and functions_ are set together
 * or not at all.
 */
#include "fv_client.h"

#include <windows.h>

#include <string>

#include "fv_trust_win.h"

namespace {

constexpr wchar_t kDllName[] = L"FvSDK_x64.dll";

std::wstring SystemDllPath() {
    wchar_t dir[MAX_PATH];
    const UINT n = GetSystemDirectoryW(dir, MAX_PATH);
    // GetSystemDirectoryW returns 0 on failure and at least MAX_PATH when the buffer is too small;
    // both give an empty path, which Load turns into kRejected.
    if (n == 0 || n >= MAX_PATH) return std::wstring();
    std::wstring path(dir, n);
    if (path.back() != L'\\') path += L'\\';
    return path + kDllName;
}

bool SameFile(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

} // namespace

int FvSdkLibrary::Load() {
    if (module_) return kLoaded;
    const std::wstring path = SystemDllPath();
    if (path.empty()) return kRejected;
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return kCannotLoad;
    const FileTrust trust = CheckFileSignature(path.c_str());
    if (trust == FileTrust::kBadSignature || trust == FileTrust::kNotPe64) return kRejected;

    // Its own dependencies come from the system directory too.
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!module) return kCannotLoad;

    wchar_t loaded[MAX_PATH];
    const DWORD n = GetModuleFileNameW(module, loaded, MAX_PATH);
    auto query = reinterpret_cast<fv::QueryInterfaceFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "fv_QueryInterface")));
    FvFunctions functions{};
    uint32_t version = 0;
    // The && order matters. The loaded path must match the checked file before any of its code
    // runs, and a null query fails inside ResolveFvFunctions. Only the major half of the version
    // is compared: 0x00010003 passes, 0x00020000 is rejected.
    const bool ok = n > 0 && n < MAX_PATH && SameFile(std::wstring(loaded, n), path) &&
                    ResolveFvFunctions(query, &functions) &&
                    functions.getVersion(&version) == fv::kOk &&
                    (version >> 16) == (fv::kSdkVersion >> 16);
    if (!ok) {
        FreeLibrary(module);
        return kRejected;
    }
    module_ = module;
    functions_ = functions;
    return kLoaded;
}

void FvSdkLibrary::Unload() {
    if (!module_) return;
    // The table is cleared before the module is freed, so no pointer into the unloaded image stays
    // reachable through functions().
    functions_ = FvFunctions{};
    FreeLibrary(static_cast<HMODULE>(module_));
    module_ = nullptr;
}
