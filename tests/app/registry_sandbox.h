// A company key of its own for one test (HKCU\Software\<unique name>), so
// tests can run in parallel in one Wine prefix; deleted again at the end.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

class RegistrySandbox {
public:
    RegistrySandbox();
    ~RegistrySandbox();
    RegistrySandbox(const RegistrySandbox&) = delete;
    RegistrySandbox& operator=(const RegistrySandbox&) = delete;

    const wchar_t* Company() const { return company_.c_str(); }
    // Path below HKCU of a key inside the sandbox, e.g. Path(L"Mirvale\\X").
    std::wstring Path(const std::wstring& below) const;
    bool KeyExists(const std::wstring& below) const;
    // Raw type and bytes of one value; false when it cannot be read.
    bool RawValue(const std::wstring& key, const wchar_t* name, DWORD& type,
                  std::wstring& bytesAsText, DWORD& byteCount) const;

private:
    std::wstring company_;
};

// The handle value a new handle receives now. Handles are given out from the
// lowest free slot, so the value changes when a handle (a registry key among
// them) is left open between two probes. (GetProcessHandleCount answers 0
// under Wine.)
uintptr_t NextHandleSlot();
