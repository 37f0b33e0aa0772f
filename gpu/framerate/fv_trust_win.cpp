#include "fv_trust_win.h"

#include <windows.h>
#include <softpub.h>
#include <wintrust.h>

#include <cstdint>
#include <vector>

#include "dll_search_win.h"
#include "pe_signature.h"

namespace {

// The headers of a PE file lie within its first pages.
PeSignature ReadHeaders(const wchar_t* path) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return PeSignature::kNotPe64;
    std::vector<uint8_t> head(8192);
    DWORD got = 0;
    const BOOL ok = ReadFile(file, head.data(), static_cast<DWORD>(head.size()), &got, nullptr);
    CloseHandle(file);
    return ok ? ReadPeSignature(head.data(), got) : PeSignature::kNotPe64;
}

} // namespace

FileTrust CheckFileSignature(const wchar_t* path) {
    switch (ReadHeaders(path)) {
    case PeSignature::kNotPe64: return FileTrust::kNotPe64;
    case PeSignature::kUnsigned: return FileTrust::kUnsigned;
    case PeSignature::kSigned: break;
    }
    WINTRUST_FILE_INFO file{};
    file.cbStruct = sizeof file;
    file.pcwszFilePath = path;

    WINTRUST_DATA data{};
    data.cbStruct = sizeof data;
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwProvFlags = WTD_CACHE_ONLY_URL_RETRIEVAL | WTD_REVOCATION_CHECK_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    data.dwStateAction = WTD_STATEACTION_VERIFY;

    // WINTRUST.dll from the system folder only: the panel may run elevated
    // from a folder its user's programs can write.
    using WinVerifyTrustFn = LONG(WINAPI*)(HWND, GUID*, LPVOID);
    const diag::SystemDll wintrust(L"wintrust.dll");
    const auto verify = wintrust.Function<WinVerifyTrustFn>("WinVerifyTrust");
    if (!verify) return FileTrust::kBadSignature;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG result = verify(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    verify(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);

    // It carries a signature: anything short of a verified one is refused.
    return result == ERROR_SUCCESS ? FileTrust::kSigned : FileTrust::kBadSignature;
}
