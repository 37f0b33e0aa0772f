// Our client of the driver's frame-rate SDK: finds FvSDK_x64.dll in the
// system directory only, checks it, loads it and resolves its functions.
// The header needs no Windows headers; the client itself is Windows-only.
#pragma once

#include "fv_functions.h"

class FvSdkLibrary {
public:
    static constexpr int kLoaded = 0;
    static constexpr int kCannotLoad = 6;   // not installed, or the loader refused it
    static constexpr int kRejected = -1;    // failed a check, or not the SDK we speak

    FvSdkLibrary() = default;
    ~FvSdkLibrary() { Unload(); }
    FvSdkLibrary(const FvSdkLibrary&) = delete;
    FvSdkLibrary& operator=(const FvSdkLibrary&) = delete;

    // Checks, in this order: the file is in the system directory; it is a
    // 64-bit image whose Authenticode signature, when it carries one,
    // verifies (an unsigned file is accepted: the virtual card's SDK is not
    // signed); the loaded module is that very file; it exports
    // fv_QueryInterface, which hands out all sixteen functions; it speaks
    // major version 1.
    int Load();
    void Unload();

    bool IsLoaded() const { return module_ != nullptr; }
    const FvFunctions& functions() const { return functions_; }

private:
    void* module_ = nullptr;   // HMODULE
    FvFunctions functions_{};
};
