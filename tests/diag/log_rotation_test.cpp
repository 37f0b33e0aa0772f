// The rotation rule over files in memory, and the names of logs and dumps.
#include <gtest/gtest.h>

#include "log_rotation.h"
#include "memory_log_files.h"

#include <string>

using diag::AppendRotating;
using diag::LogLimits;

namespace {

std::string NumberedLine(int n) { return "line " + std::to_string(n) + " " + std::string(n % 37, '.') + "\r\n"; }

} // namespace

TEST(LogRotation, NoFileEverPassesTheCapAndTheNewestLinesStay)
{
    // oldFiles 0 checks that generation 1 never appears at all; 1 and 2 check that exactly that
    // many old generations are kept.
    for (int oldFiles : {0, 1, 2}) {
        MemoryLogFiles files;
        LogLimits limits;
        limits.capBytes = 300;
        limits.oldFiles = oldFiles;
        for (int n = 0; n < 500; ++n) {
            const std::string line = NumberedLine(n);
            ASSERT_TRUE(AppendRotating(files, line.data(), line.size(), limits)) << n;
            // The cap is checked on every generation after every append, not only at the end.
            for (const auto& file : files.files) ASSERT_LE(file.second.size(), limits.capBytes) << n;
        }
        // No generation beyond the old files kept.
        EXPECT_EQ(files.files.count(oldFiles + 1), 0u) << oldFiles;
        // The current file ends with the last line, the older ones hold the
        // lines just before it, in order.
        std::string all;
        for (int g = oldFiles; g >= 0; --g) all += files.files[g];
        EXPECT_EQ(all.substr(all.size() - NumberedLine(499).size()), NumberedLine(499));
        EXPECT_NE(all.find(NumberedLine(498) + NumberedLine(499)), std::string::npos);
        for (int g = 1; g <= oldFiles; ++g) EXPECT_GT(files.files[g].size(), 250u) << "a full file moved down";
    }
}

TEST(LogRotation, ALineThatCanNeverFitOrAFileThatCannotMoveIsNotWritten)
{
    MemoryLogFiles files;
    LogLimits limits;
    limits.capBytes = 100;
    const std::string huge(101, 'x');
    // A 101-byte line is over the 100-byte cap even in an empty file, so it is refused and no file
    // is created.
    EXPECT_FALSE(AppendRotating(files, huge.data(), huge.size(), limits));
    EXPECT_TRUE(files.files.empty());

    const std::string line(60, 'y');
    EXPECT_TRUE(AppendRotating(files, line.data(), line.size(), limits));
    files.refuseMoves = true;   // another program holds the file without sharing
    // With moves and removals refused, 60 + 60 bytes would exceed the cap and the file cannot
    // rotate, so the second line is dropped and the first stays as it was.
    EXPECT_FALSE(AppendRotating(files, line.data(), line.size(), limits));
    EXPECT_EQ(files.files[0].size(), 60u);
    // Exactly at the cap is allowed.
    const std::string rest(40, 'z');
    // 60 + 40 equals the cap exactly and is appended without any rotation.
    EXPECT_TRUE(AppendRotating(files, rest.data(), rest.size(), limits));
    EXPECT_EQ(files.files[0].size(), 100u);
}

TEST(LogRotation, FileNames)
{
    // Generation 0 is the bare name plus ".log"; any other generation puts its number before
    // ".log".
    EXPECT_EQ(diag::LogFileName(L"Mirvale", 0), L"Mirvale.log");
    EXPECT_EQ(diag::LogFileName(L"Halvex", 2), L"Halvex.2.log");

    wchar_t name[64];
    // Dump names add the time as yyyymmdd-hhmmss, zero-padded, making 27 characters here; a
    // 20-character buffer cannot hold them with the NUL, so the call fails and leaves an empty
    // string.
    ASSERT_TRUE(diag::DumpFileName(name, 64, L"zentrac", 2026, 1, 2, 3, 4, 5));
    EXPECT_STREQ(name, L"zentrac-20260102-030405.dmp");
    EXPECT_FALSE(diag::DumpFileName(name, 20, L"zentrac", 2026, 1, 2, 3, 4, 5));
    EXPECT_STREQ(name, L"");
}

TEST(LogRotation, OnlyTheProgramsOldestDumpsAreRemoved)
{
    // Only four of these names count as this program's dumps: the name is matched without regard
    // to case and must be followed by a dash, eight digits, a dash, six digits and ".dmp". Logs,
    // another program's dump, a seven-digit date, a time with a letter in it and a longer name are
    // all ignored.
    const std::vector<std::wstring> names = {
        L"Mirvale-20261217-101500.dmp", L"Mirvale-20251231-235959.dmp", L"MIRVALE-20261101-000000.DMP",
        L"Mirvale.log", L"Mirvale.1.log", L"Halvex-20200101-000000.dmp", L"Mirvale-2026121-101500.dmp",
        L"Mirvale-20261217-10150x.dmp", L"Mirvale-20261218-090000.dmp", L"MirvaleX-20200101-000000.dmp"};
    // Keeping 2 of the four removes the two oldest, ordered oldest first by the stamp in the name
    // rather than by their place in the list; keeping 4 removes none and keeping 0 removes all
    // four.
    const std::vector<std::wstring> removed = diag::DumpsToRemove(names, L"Mirvale", 2);
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[0], L"Mirvale-20251231-235959.dmp");
    EXPECT_EQ(removed[1], L"MIRVALE-20261101-000000.DMP");
    EXPECT_TRUE(diag::DumpsToRemove(names, L"Mirvale", 4).empty());
    EXPECT_EQ(diag::DumpsToRemove(names, L"Mirvale", 0).size(), 4u);
}
