#include "fv_trust_win.h"

#include <windows.h>
#include <softpub.h>
#include <wintrust.h>

FileTrust CheckFileSignature(const wchar_t* path) {
    WINTRUST_FILE_INFO file{};
    file.cbStruct = sizeof file;
    file.pcwszFilePath = path;

    WINTRUST_DATA data{};
    data.cbStruct = sizeof data;
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    data.dwStateAction = WTD_STATEACTION_VERIFY;

    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG result = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);

    if (result == ERROR_SUCCESS) return FileTrust::kSigned;
    if (result == static_cast<LONG>(TRUST_E_NOSIGNATURE) ||
        result == static_cast<LONG>(TRUST_E_SUBJECT_FORM_UNKNOWN) ||
        result == static_cast<LONG>(TRUST_E_PROVIDER_UNKNOWN))
        return FileTrust::kUnsigned;
    return FileTrust::kBadSignature;
}
