#include "protected_location.h"

#include <aclapi.h>

namespace {

// Changing the file: its bytes, its name, its security.
constexpr ACCESS_MASK kFileChange = FILE_WRITE_DATA | FILE_APPEND_DATA | DELETE | WRITE_DAC | WRITE_OWNER;
// Adding files (a DLL, a skin picture) or folders beside it, or removing or
// renaming what it holds.
constexpr ACCESS_MASK kFolderChange =
    FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER;
// Renaming a folder below (which swaps the whole path) or taking it over.
constexpr ACCESS_MASK kAncestorChange = FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER;

bool PathGrantsAnyOf(const std::wstring& path, HANDLE token, ACCESS_MASK rights)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT,
                              OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return true;
    const bool grants = GrantsAnyOf(descriptor, token, rights);
    LocalFree(descriptor);
    return grants;
}

} // namespace

HANDLE OpenStandardUserToken()
{
    HANDLE own = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, &own))
        return nullptr;
    // Elevated: the filtered token of the same logon is what the user's
    // other programs run with.
    HANDLE base = own;
    TOKEN_ELEVATION_TYPE type = TokenElevationTypeDefault;
    DWORD length = 0;
    TOKEN_LINKED_TOKEN linked = {};
    if (GetTokenInformation(own, TokenElevationType, &type, sizeof type, &length) &&
        type == TokenElevationTypeFull &&
        GetTokenInformation(own, TokenLinkedToken, &linked, sizeof linked, &length) && linked.LinkedToken)
        base = linked.LinkedToken;
    // Administrators made deny-only as well: an administrator without UAC
    // has no filtered token, and a check must not pass on their rights.
    BYTE admins[SECURITY_MAX_SID_SIZE];
    DWORD adminsSize = sizeof admins;
    HANDLE restricted = nullptr;
    if (CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, admins, &adminsSize)) {
        SID_AND_ATTRIBUTES disable = {admins, 0};
        CreateRestrictedToken(base, 0, 1, &disable, 0, nullptr, 0, nullptr, &restricted);
    }
    HANDLE check = nullptr;
    if (!DuplicateToken(restricted ? restricted : base, SecurityIdentification, &check))
        check = nullptr;
    if (restricted)
        CloseHandle(restricted);
    if (base != own)
        CloseHandle(base);
    CloseHandle(own);
    return check;
}

bool GrantsAnyOf(PSECURITY_DESCRIPTOR descriptor, HANDLE token, ACCESS_MASK rights)
{
    GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    PRIVILEGE_SET privileges;
    DWORD privilegesLength = sizeof privileges;
    DWORD granted = 0;
    BOOL status = FALSE;
    if (!AccessCheck(descriptor, token, MAXIMUM_ALLOWED, &mapping, &privileges, &privilegesLength, &granted,
                     &status))
        return true;
    return status && (granted & rights) != 0;
}

bool IsChangeableByStandardUsers(const std::wstring& exePath)
{
    HANDLE token = OpenStandardUserToken();
    if (!token)
        return true;
    bool changeable = PathGrantsAnyOf(exePath, token, kFileChange);
    std::wstring folder = exePath;
    for (bool first = true; !changeable; first = false) {
        const size_t slash = folder.find_last_of(L"\\/");
        if (slash == std::wstring::npos || slash < 3) // stop at the drive's root ("C:\")
            break;
        folder.resize(slash);
        changeable = PathGrantsAnyOf(folder, token, first ? kFolderChange : kAncestorChange);
    }
    CloseHandle(token);
    return changeable;
}
