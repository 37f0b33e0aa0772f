// The logon task's run level: whether the user's everyday programs could
// change the panel's program, judged with their rights.
#include "protected_location.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>

#include <string>

namespace {

// This process's user, as text, for descriptors that name it.
std::wstring OwnUserSid()
{
    // Returns an empty string on any failure, which the test then stops on.
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return L"";
    // 256 bytes hold the TOKEN_USER header together with a SID of at most 68 bytes.
    BYTE buffer[256];
    DWORD length = 0;
    std::wstring text;
    LPWSTR sid = nullptr;
    if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &length) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &sid)) {
        text = sid;
        // ConvertSidToStringSidW allocates the text with LocalAlloc, so it must be released with
        // LocalFree.
        LocalFree(sid);
    }
    CloseHandle(token);
    return text;
}

} // namespace

TEST(ProtectedLocation, TheUsersOwnRightsDecide)
{
    const std::wstring user = OwnUserSid();
    ASSERT_FALSE(user.empty());
    // Rights that would let a user add, replace or remove entries in a folder.
    const ACCESS_MASK folderChange = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD | DELETE;
    // In the last case, the Creator Owner entry is inherit-only, so it grants nothing on the
    // folder itself, and only the Builtin Users entry applies.
    const struct {
        const char* what;
        std::wstring descriptor;
        bool changeable;
    } cases[] = {
        {"as under Program Files: users read", L"O:BAG:BAD:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x1200a9;;;BU)", false},
        {"users may add files", L"O:BAG:BAD:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x100116;;;BU)", true},
        {"everyone has full control", L"O:BAG:BAD:P(A;;FA;;;WD)", true},
        {"the user's own folder", L"O:" + user + L"G:BAD:P(A;;FA;;;SY)(A;;FA;;;" + user + L")", true},
        {"inherited by what users create only", L"O:BAG:BAD:P(A;;FA;;;BA)(A;OICIIO;FA;;;CO)(A;;0x1200a9;;;BU)",
         false},
    };
    // The token is compared against every descriptor and closed once at the end.
    HANDLE token = OpenStandardUserToken();
    ASSERT_NE(token, nullptr);
    for (const auto& c : cases) {
        PSECURITY_DESCRIPTOR sd = nullptr;
        ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(c.descriptor.c_str(), SDDL_REVISION_1, &sd,
                                                                         nullptr))
            << c.what;
        EXPECT_EQ(GrantsAnyOf(sd, token, folderChange), c.changeable) << c.what;
        LocalFree(sd);
    }
    CloseHandle(token);
}

TEST(ProtectedLocation, ACopyInTheUsersTemporaryFolderIsChangeable)
{
    wchar_t temp[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    // The process ID keeps concurrent runs apart; CreateDirectoryW fails if an earlier run left
    // the folder behind.
    const std::wstring folder = std::wstring(temp) + L"protected-location-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring exe = folder + L"\\Mirvale.exe";
    // CREATE_NEW fails when the file already exists, which stops the test.
    HANDLE file = CreateFileW(exe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    EXPECT_TRUE(IsChangeableByStandardUsers(exe));
    EXPECT_TRUE(IsChangeableByStandardUsers(folder + L"\\Absent.exe")) << "what cannot be checked counts as changeable";
    // The cleanup runs only when neither ASSERT above failed; EXPECT failures do not skip it.
    DeleteFileW(exe.c_str());
    RemoveDirectoryW(folder.c_str());
}
