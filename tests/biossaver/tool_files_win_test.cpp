// The run folder and the tool file: only this run's own files are made,
// locked while they matter, and removed again; the tool is run with a limit.
#include "admin_only_folder_win.h"
#include "display_adapters_win.h"
#include "held_file_win.h"
#include "run_folder_win.h"
#include "run_record_win.h"
#include "tool_file_win.h"
#include "tool_run_win.h"

#include <gtest/gtest.h>

#include "own_machine_win.h"

#include <windows.h>
#include <sddl.h>

#include <cstdlib>
#include <cstring>
#include <string>

using namespace tessaro;

namespace {

// Characters above 127 become '?'. The result is used only to label failures.
std::string Narrow(const wchar_t* path)
{
    std::string out;
    for (; *path; ++path)
        out += static_cast<char>(*path < 128 ? *path : '?');
    return out;
}

// Any readable attributes count as existing, whether the path is a file or a folder.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// CREATE_ALWAYS overwrites any existing file. ASSERT_NE in a void helper only returns from Put, so
// the calling test carries on after a failed create.
void Put(const std::wstring& path, const char* text)
{
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    WriteFile(f, text, static_cast<DWORD>(std::strlen(text)), &n, nullptr);
    CloseHandle(f);
}

// Reads at most 64 bytes, which is enough for the short texts compared here, and gives "<missing>"
// when the file cannot be opened.
std::string Get(const std::wstring& path)
{
    std::string text(64, '\0');
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return "<missing>";
    DWORD n = 0;
    ReadFile(f, &text[0], static_cast<DWORD>(text.size()), &n, nullptr);
    CloseHandle(f);
    text.resize(n);
    return text;
}

// Copies the text without its terminating zero, so `length` equals strlen.
ExpandedTool ToolOf(const char* text)
{
    ExpandedTool tool;
    tool.length = std::strlen(text);
    tool.bytes.reset(new uint8_t[tool.length]);
    std::memcpy(tool.bytes.get(), text, tool.length);
    return tool;
}

// The nvflash stand-in of this build, as a Windows path.
std::wstring StandIn() { return testsupport::OutputFolder() + L"\\sim\\nvflash.exe"; }

// Run folders of these tests go into a temporary folder of this process, so
// the end-to-end tests' check of Wine's temporary folder never sees them.
class RunFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
        privateTemp = std::wstring(temp) + L"tessaro-unit-" + std::to_wstring(GetCurrentProcessId());
        // An existing folder is accepted because the name depends only on the process ID.
        ASSERT_TRUE(CreateDirectoryW(privateTemp.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
        SetEnvironmentVariableW(L"TMP", (privateTemp + L"\\").c_str());
        SetEnvironmentVariableW(L"TEMP", (privateTemp + L"\\").c_str());
        ASSERT_TRUE(run.Create());
        folder = run.Path();
        ASSERT_FALSE(folder.empty());
        ASSERT_EQ(folder.compare(0, privateTemp.size(), privateTemp), 0);
    }
    // Release must come before deletion because a held folder cannot be removed. Some tests
    // release or delete the folder themselves, so a second Release and deleting an absent folder
    // must both succeed.
    void TearDown() override
    {
        run.Release();
        EXPECT_TRUE(DeleteFolderTree(folder)) << "the run leaves nothing behind";
        DeleteFolderTree(privateTemp);
    }
    std::wstring privateTemp;
    RunFolder run;
    std::wstring folder;
};

} // namespace

TEST_F(RunFolderTest, IsNewAndPrivateEachTimeAndGoesWithAllItHolds)
{
    // A second RunFolder gets a different path, which still has the run-folder name form.
    RunFolder second;
    ASSERT_TRUE(second.Create());
    const std::wstring other = second.Path();
    EXPECT_NE(other, folder);
    EXPECT_TRUE(IsRunFolderName(other));
    second.Release();
    EXPECT_TRUE(DeleteFolderTree(other));
    EXPECT_FALSE(Exists(other));

    // Once released, the whole tree goes, including a subfolder and a read-only file.
    run.Release(); // held, it cannot go
    ASSERT_TRUE(CreateDirectoryW((folder + L"\\sub").c_str(), nullptr));
    Put(folder + L"\\a.log", "a");
    Put(folder + L"\\sub\\b.rom", "b");
    SetFileAttributesW((folder + L"\\sub\\b.rom").c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(DeleteFolderTree(folder));
    EXPECT_FALSE(Exists(folder));
}

TEST_F(RunFolderTest, ToolFileIsWrittenAnewAndLockedWhileHeld)
{
    const std::wstring path = folder + L"\\nvflash64.exe";
    HANDLE lock = WriteLockedToolFile(path.c_str(), ToolOf("tool bytes"));
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Get(path), "tool bytes");
    // Nobody can change, replace or delete it while the lock is held.
    HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    // The handle is closed if the open unexpectedly succeeds, so a failing check leaks no handle.
    if (writer != INVALID_HANDLE_VALUE)
        CloseHandle(writer);
    EXPECT_FALSE(DeleteFileW(path.c_str()));
    EXPECT_FALSE(MoveFileW(path.c_str(), (folder + L"\\moved.exe").c_str()));
    CloseHandle(lock);
    EXPECT_TRUE(DeleteFileW(path.c_str()));
}

TEST_F(RunFolderTest, ToolFileNeverReplacesAFileThatIsThere)
{
    const std::wstring path = folder + L"\\nvflash64.exe";
    Put(path, "planted");
    // An existing file is refused and keeps its content. An ExpandedTool with no bytes is refused
    // as well.
    EXPECT_EQ(WriteLockedToolFile(path.c_str(), ToolOf("tool bytes")), INVALID_HANDLE_VALUE);
    EXPECT_EQ(Get(path), "planted");
    ExpandedTool none;
    EXPECT_EQ(WriteLockedToolFile((folder + L"\\x.exe").c_str(), none), INVALID_HANDLE_VALUE);
}

TEST(ToolPayload, MissingResourceExpandsToNothing)
{
    ExpandedTool tool;
    EXPECT_FALSE(ExpandToolPayload(GetModuleHandleW(nullptr), tool)); // the test has no RCDATA 130
    // On failure the bytes stay null.
    EXPECT_FALSE(tool.bytes);
}

TEST_F(RunFolderTest, ToolRunEndsOrIsEndedAtTheLimit)
{
    // A path that does not exist gives NotStarted rather than Exited.
    EXPECT_EQ(RunTool((folder + L"\\absent.exe").c_str(), L" --index=0", folder.c_str(), 1000),
              ToolRun::NotStarted);
    // The stand-in refuses a line without --save and exits at once.
    EXPECT_EQ(RunTool(StandIn().c_str(), L" --index=0", folder.c_str(), 30000), ToolRun::Exited);

    // The child inherits this variable, which makes it wait 60 s, against a limit of 300 ms.
    SetEnvironmentVariableW(L"NVFLASH_STANDIN_DELAY_MS", L"60000");
    const DWORD start = GetTickCount();
    const ToolRun run = RunTool(StandIn().c_str(), L" --index=0 --save --auto \"i.rom\"", folder.c_str(), 300);
    // Unsigned subtraction gives the right elapsed time even if GetTickCount wraps in between.
    const DWORD took = GetTickCount() - start;
    // Cleared at once so later runs do not inherit the delay.
    SetEnvironmentVariableW(L"NVFLASH_STANDIN_DELAY_MS", nullptr);
    EXPECT_EQ(run, ToolRun::TimedOut);
    // Finishing well under 20 s shows the process was ended at the limit, not waited for. No image
    // file shows it was ended before writing one.
    EXPECT_LT(took, 20000u) << "ended, not waited for";
    EXPECT_FALSE(Exists(folder + L"\\i.rom"));
}

TEST(DisplayAdapters, CallsSucceedWithoutNvidiaAdapters)
{
    // Wine has no NVIDIA adapter: the device set-up calls run and change
    // nothing, and nothing counts as refused rights; an ID that names no
    // adapter (a record of a card since removed) changes nothing either.
    EXPECT_TRUE(NvidiaAdapterIds().empty());
    const std::vector<std::wstring> gone = {L"PCI\\VEN_10DE&DEV_2684&SUBSYS_16751462&REV_A1\\4&1&0&0008"};
    // Disabling the empty list and enabling an ID that names no adapter must both report no change
    // and no refusal.
    for (const AdapterChange change : {DisableAdapters(NvidiaAdapterIds()), EnableAdapters(gone)}) {
        EXPECT_EQ(change.changed, 0);
        EXPECT_FALSE(change.rightsRefused);
    }
}

TEST_F(RunFolderTest, IsHeldAgainstRenameAndRemovalUntilReleased)
{
    const std::wstring moved = privateTemp + L"\\moved";
    EXPECT_FALSE(MoveFileW(folder.c_str(), moved.c_str())) << "a link could take its place";
    EXPECT_FALSE(RemoveDirectoryW(folder.c_str()));
    // The run's own files come and go inside it.
    Put(folder + L"\\~g01.log", "log");
    EXPECT_TRUE(DeleteFileW((folder + L"\\~g01.log").c_str()));
    run.Release();
    // The rename round trip ends with the folder back at its own path, where TearDown expects to
    // delete it.
    ASSERT_TRUE(MoveFileW(folder.c_str(), moved.c_str()));
    ASSERT_TRUE(MoveFileW(moved.c_str(), folder.c_str()));
}

TEST(AdminOnlyFolder, OnlySecurityWithoutChangeRightsForOthersPasses)
{
    // The descriptors themselves: Wine keeps no access list on its files
    // (it answers one made from the Unix mode), so the check of a folder on
    // disk can only be shown here.
    const struct {
        const char* what;
        const wchar_t* descriptor;
        bool passes;
    } cases[] = {
        {"the run folder's own", AdminOnlyFolderSecurity(), true},
        {"no list at all", L"O:BA", false},
        {"an empty list", L"O:BAD:P", true},
        {"everyone may change it", L"O:BAD:P(A;OICI;FA;;;WD)", false},
        {"users may add files", L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x100116;;;BU)", false},
        {"users may read", L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FR;;;BU)", true},
        {"users may change its security", L"O:BAD:P(A;OICI;FA;;;BA)(A;;WD;;;BU)", false},
        {"the owner, as Wine answers it", L"O:S-1-5-21-0-0-0-1000D:(A;OICI;FA;;;SY)(A;OICI;FA;;;S-1-5-21-0-0-0-1000)",
         true},
        {"a deny entry", L"O:BAD:P(D;;FA;;;WD)(A;OICI;FA;;;BA)", true},
    };
    // Each SDDL string is converted into a descriptor, and the conversion's buffer is freed with
    // LocalFree after the check. Missing access lists fail, while empty lists and deny entries
    // pass.
    for (const auto& c : cases) {
        PSECURITY_DESCRIPTOR sd = nullptr;
        ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(c.descriptor, SDDL_REVISION_1, &sd, nullptr))
            << c.what;
        EXPECT_EQ(GrantsChangeOnlyToAdmins(sd), c.passes) << c.what;
        LocalFree(sd);
    }
}

TEST_F(RunFolderTest, TheRunFolderPassesItsOwnCheck)
{
    const std::wstring path = folder + L"\\probe";
    ASSERT_TRUE(CreateAdminOnlyFolder(path));
    // Creation fails on a name that already exists instead of taking over that folder.
    EXPECT_FALSE(CreateAdminOnlyFolder(path)) << "an existing name is never taken";
    // FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder at all, FILE_FLAG_OPEN_REPARSE_POINT
    // opens a link itself rather than its target, and READ_CONTROL lets the check read the
    // security.
    HANDLE hold = CreateFileW(path.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    ASSERT_NE(hold, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(IsAdminOnlyFolder(hold));
    CloseHandle(hold);
    Put(folder + L"\\file", "x");
    // The same kind of handle on a plain file must fail the folder check.
    hold = CreateFileW((folder + L"\\file").c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                       OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    ASSERT_NE(hold, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(IsAdminOnlyFolder(hold)) << "a file is no folder";
    CloseHandle(hold);
}

TEST_F(RunFolderTest, HeldFileCannotBeChangedAndKeepsTheBytesRead)
{
    const std::wstring image = folder + L"\\~m0r.rom";
    Put(image, "genuine image");
    HeldFile held;
    // Hold reads the whole file, up to the given byte limit, while it keeps the file locked.
    ASSERT_TRUE(held.Hold(image.c_str(), 1024));
    EXPECT_EQ(std::string(held.Bytes().begin(), held.Bytes().end()), "genuine image");
    // No writer, no replacement, no removal while held.
    HANDLE writer = CreateFileW(image.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    if (writer != INVALID_HANDLE_VALUE)
        CloseHandle(writer);
    Put(folder + L"\\forged.rom", "forged image");
    EXPECT_FALSE(MoveFileExW((folder + L"\\forged.rom").c_str(), image.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(DeleteFileW(image.c_str()));

    const std::wstring saved = privateTemp + L"\\saved.rom";
    // The bytes read during the hold are what gets saved, not whatever the file holds later.
    ASSERT_TRUE(WriteWholeFile(saved.c_str(), held.Bytes()));
    EXPECT_EQ(Get(saved), "genuine image");
    DeleteFileW(saved.c_str());
    held.Release();
    // "genuine image" is 13 bytes, and they stay available after Release.
    EXPECT_TRUE(held.Bytes().size() == 13) << "the bytes outlive the hold";
    EXPECT_TRUE(DeleteFileW(image.c_str()));
}

TEST_F(RunFolderTest, HeldFileRefusesWhatItCannotTakeWhole)
{
    const std::wstring log = folder + L"\\~g01.log";
    Put(log, "0123456789");
    HeldFile held;
    // Ten bytes against a limit of 9 are refused, leaving nothing held and nothing read.
    EXPECT_FALSE(held.Hold(log.c_str(), 9)) << "longer than allowed";
    EXPECT_FALSE(held.IsHeld());
    EXPECT_TRUE(held.Bytes().empty());
    EXPECT_FALSE(held.Hold((folder + L"\\absent.log").c_str(), 1024));
    EXPECT_FALSE(held.Hold(folder.c_str(), 1024)) << "a folder is no file";
    // The limit is inclusive: a 10-byte file passes with a limit of 10.
    ASSERT_TRUE(held.Hold(log.c_str(), 10));
    EXPECT_EQ(held.Bytes().size(), 10u);
}

TEST(RunRecord, NotesWhatARunChangesUntilItIsForgotten)
{
    // Both parts are forgotten first, so records left from an earlier run cannot affect the reads
    // below.
    ASSERT_TRUE(ForgetAdapters());
    ASSERT_TRUE(ForgetRunFolder());
    EXPECT_TRUE(ReadRunLeftovers().adapters.empty());
    EXPECT_TRUE(ReadRunLeftovers().runFolder.empty());

    const std::vector<std::wstring> ids = {L"PCI\\VEN_10DE&DEV_2684\\a", L"PCI\\VEN_10DE&DEV_2704\\b"};
    ASSERT_TRUE(NoteRunFolder(L"C:\\Temp\\~tsr0123456789abcdef"));
    ASSERT_TRUE(NoteAdaptersOff(ids));
    RunLeftovers left = ReadRunLeftovers();
    EXPECT_EQ(left.adapters, ids);
    EXPECT_EQ(left.runFolder, L"C:\\Temp\\~tsr0123456789abcdef");

    ASSERT_TRUE(ForgetAdapters());
    left = ReadRunLeftovers();
    EXPECT_TRUE(left.adapters.empty());
    EXPECT_FALSE(left.runFolder.empty()) << "each part is forgotten on its own";
    ASSERT_TRUE(ForgetRunFolder());
    EXPECT_TRUE(ReadRunLeftovers().runFolder.empty());
}

TEST(RunRecord, OnlyRunFolderNamesAreTakenForOne)
{
    // A run folder's last component is exactly "~tsr" followed by 16 lowercase hex digits. A bare
    // name with no folder in front passes, and a trailing ".." fails.
    const struct {
        const wchar_t* path;
        bool isRunFolder;
    } cases[] = {
        {L"C:\\Temp\\~tsr0123456789abcdef", true},
        {L"~tsrffffffffffffffff", true},
        {L"C:\\Temp\\~tsr0123456789abcde", false},   // one digit short
        {L"C:\\Temp\\~tsr0123456789ABCDEF", false},  // not as made
        {L"C:\\Users\\me\\Documents", false},
        {L"C:\\Temp\\~tsr0123456789abcdef\\..", false},
        {L"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsRunFolderName(c.path), c.isRunFolder) << Narrow(c.path);
}
