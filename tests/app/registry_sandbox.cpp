/*
 * Gives each test its own HKEY_CURRENT_USER\Software subkey, named from the process ID and the
 * running gtest test's name. The subkey is deleted both on construction and on destruction. Path
 * builds the names under it, which KeyExists and RawValue open for reading.
 */
#include "registry_sandbox.h"

#include <gtest/gtest.h>

#include <vector>

RegistrySandbox::RegistrySandbox()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    company_ = L"KestrovanTest-" + std::to_wstring(GetCurrentProcessId()) + L"-";
    // The test name is widened one char at a time; outside a running test, the name is just the
    // prefix.
    if (info)
        for (const char* c = info->name(); *c; ++c)
            company_.push_back(static_cast<wchar_t>(*c));
    // Clears what an earlier run with the same process ID and test name may have left behind.
    RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\" + company_).c_str());
}

RegistrySandbox::~RegistrySandbox()
{
    RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\" + company_).c_str());
}

std::wstring RegistrySandbox::Path(const std::wstring& below) const
{
    return L"Software\\" + company_ + (below.empty() ? L"" : L"\\" + below);
}

bool RegistrySandbox::KeyExists(const std::wstring& below) const
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Path(below).c_str(), 0, KEY_READ, &key)
        != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

bool RegistrySandbox::RawValue(const std::wstring& key, const wchar_t* name, DWORD& type,
                               std::wstring& bytesAsText, DWORD& byteCount) const
{
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Path(key).c_str(), 0, KEY_READ, &handle)
        != ERROR_SUCCESS)
        return false;
    // 4096 characters is 8192 bytes; a larger value makes the query fail, and RawValue returns
    // false.
    std::vector<wchar_t> data(4096);
    byteCount = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    const LSTATUS status = RegQueryValueExW(handle, name, nullptr, &type,
                                            reinterpret_cast<BYTE*>(data.data()), &byteCount);
    RegCloseKey(handle);
    if (status != ERROR_SUCCESS)
        return false;
    // The byte count is divided down to whole characters, so an odd trailing byte is dropped.
    bytesAsText.assign(data.data(), byteCount / sizeof(wchar_t));
    return true;
}

uintptr_t NextHandleSlot()
{
    // Creates and closes an event, so the returned value is the handle number that was just freed,
    // or 0 if creation failed.
    HANDLE probe = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const uintptr_t slot = reinterpret_cast<uintptr_t>(probe);
    if (probe)
        CloseHandle(probe);
    return slot;
}
