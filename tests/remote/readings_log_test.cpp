// The readings log on the virtual card: its rows follow the card over a
// minute of simulated time; a log is continued without a cut row, a foreign
// file is left alone, full files rotate, and a writer killed at any moment
// leaves only whole rows.
#include "readings_log.h"

#include "fans.h"
#include "gpu_table.h"
#include "own_machine_win.h"
#include "readings_refresh.h"
#include "sim/state/vgpu_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Registered while statics are initialised, so gtest sets the environment up before any test and
// tears it down after all of them. It is handed a lambda that calls ShutdownNvAPI.
const auto* const kMachine = ::testing::AddGlobalTestEnvironment(new testsupport::OwnMachine(
    L"readings-log", testsupport::OwnMachine::Scenarios::kBuild, [] { ShutdownNvAPI(); }));

std::string ReadAll(const std::wstring& path)
{
    // Binary mode keeps line ends as written, so sizes and '\n' checks see the file's own bytes.
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const std::wstring& path, const std::string& text)
{
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops the empty text after a final '\n', so a file ending in a line end gives no
    // extra empty line.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    // A trailing empty field is dropped by getline, which is why a comma is appended when the last
    // cells may be empty.
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    return fields;
}

bool FileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// An offset of 60 minutes prints as +01:00.
constexpr readingslog::LocalTime kNoon = {2026, 12, 17, 12, 0, 0, 60};

void Fill(int gpu, int32_t values[readingslog::kReadingCount])
{
    // gpu * 1000 + i makes each GPU's row differ from every other's.
    for (int i = 0; i < readingslog::kReadingCount; ++i) values[i] = gpu * 1000 + i;
}

class ReadingsLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        // The process ID and a running serial give each test its own folder, so no test sees
        // another's files.
        folder_ = std::wstring(temp) + L"readings-log-" + std::to_wstring(GetCurrentProcessId()) +
                  L"-" + std::to_wstring(++serial_);
        CreateDirectoryW(folder_.c_str(), nullptr);
        path_ = folder_ + L"\\log.csv";
    }
    void TearDown() override
    {
        // The log is stopped first so its file is closed before the folder is emptied.
        log_.Stop();
        WIN32_FIND_DATAW found{};
        HANDLE search = FindFirstFileW((folder_ + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            // Only files are deleted, so RemoveDirectoryW succeeds only if no subfolder was made.
            do DeleteFileW((folder_ + L"\\" + found.cFileName).c_str());
            while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(folder_.c_str());
    }
    void Tick(int gpuCount, const ReadingsLog::ReadGpu& read = Fill)
    {
        std::wstring error;
        ASSERT_TRUE(log_.WriteTick(kNoon, gpuCount, read, &error));
    }

    static int serial_;
    std::wstring folder_, path_;
    ReadingsLog log_;
};
int ReadingsLogTest::serial_ = 0;

TEST_F(ReadingsLogTest, RowsFollowTheCardOverAMinute)
{
    std::string error;
    // The "multi" scenario has 3 GPUs. Time is halted so that only AdvanceTime moves the card, one
    // second per tick.
    ASSERT_TRUE(vgpu::LoadScenario("multi", &error)) << error;
    vgpu::SetTimeRunning(false);
    const int gpuCount = static_cast<int>(InitializeNvAPI());
    ASSERT_EQ(gpuCount, 3);
    // A game starts on the first card: its clocks, load and heat move.
    ASSERT_TRUE(vgpu::SetKey("gpu0.load.target", "95", &error)) << error;

    std::wstring why;
    ASSERT_TRUE(log_.Start(path_, &why));
    std::vector<vgpu::GpuReadings> card;   // what the card had at each row
    for (int second = 0; second < 60; ++second) {
        ASSERT_TRUE(vgpu::AdvanceTime(1000));
        readingslog::LocalTime now = kNoon;
        now.minute = second / 60;
        now.second = second % 60;
        const auto read = [&](int gpu, int32_t values[readingslog::kReadingCount]) {
            // The card's own state is taken in the same callback as the row's values, so each row
            // is compared with the card at that moment.
            readings::RefreshReadingValues(gpu, readings::RefreshOptions{}, values);
            vgpu::GpuReadings truth{};
            ASSERT_TRUE(vgpu::ReadGpu(gpu, &truth));
            card.push_back(truth);
        };
        ASSERT_TRUE(log_.WriteTick(now, gpuCount, read, &why));
    }
    log_.Stop();

    const std::vector<std::string> lines = Lines(ReadAll(path_));
    // One header and one row per GPU for each of the 60 seconds. Row r belongs to GPU (r-1) % 3 at
    // second (r-1) / 3.
    ASSERT_EQ(lines.size(), 1u + 60 * 3);
    EXPECT_EQ(lines[0] + "\n", readingslog::HeaderLine());
    int firstTemperature = 0, lastTemperature = 0;
    for (size_t row = 1; row < lines.size(); ++row) {
        const std::vector<std::string> f = Fields(lines[row]);
        ASSERT_EQ(f.size(), 22u) << lines[row];
        const int gpu = static_cast<int>((row - 1) % 3);
        const int second = static_cast<int>((row - 1) / 3);
        char stamp[32];
        snprintf(stamp, sizeof stamp, "2026-12-17T12:00:%02d+01:00", second);
        EXPECT_EQ(f[0], stamp);
        EXPECT_EQ(f[1], std::to_string(gpu + 1));
        const vgpu::GpuReadings& truth = card[row - 1];
        const auto reading = [&](int i) { return std::stoi(f[2 + i]); };
        EXPECT_EQ(reading(0), static_cast<int>(truth.graphicsClockMHz)) << lines[row];
        EXPECT_EQ(reading(3), static_cast<int>(truth.memoryClockMHz)) << lines[row];
        // The temperature may differ from the card's by 1.
        EXPECT_LE(std::abs(reading(6) - static_cast<int>(truth.temperatureC)), 1) << lines[row];
        EXPECT_EQ(reading(7), static_cast<int>(truth.coreVoltageMV)) << lines[row];
        EXPECT_EQ(reading(9), static_cast<int>(truth.usagePercent)) << lines[row];
        if (truth.fanCount > 0) {
            EXPECT_EQ(reading(11), static_cast<int>(truth.fanDutyPercent[0])) << lines[row];
            EXPECT_EQ(reading(12), static_cast<int>(truth.fanRpm[0])) << lines[row];
        }
        if (gpu == 0 && second == 0) firstTemperature = reading(6);
        if (gpu == 0 && second == 59) lastTemperature = reading(6);
    }
    // Compares GPU 0's first and last rows. With a 95% load target its temperature must have risen
    // over the minute.
    EXPECT_GT(lastTemperature, firstTemperature) << "the loaded card warmed up in the log";
}

// The demo card has two fans: the log has columns for two, fan 1 is the fan
// page's fan 1 (fan ID 2), and board power, which only the frame-rate
// monitor gives, is an empty cell, not 0.
TEST_F(ReadingsLogTest, TwoFanCardLogsTwoFansInThePagesOrderAndNoBoardPower)
{
    std::string error;
    ASSERT_TRUE(vgpu::LoadScenario("default", &error)) << error;
    vgpu::SetTimeRunning(false);
    const int gpuCount = static_cast<int>(InitializeNvAPI());
    ASSERT_EQ(gpuCount, 1);
    // The two fans at different duties, so their order shows.
    SetFanSpeedNvAPI(0, 1, 2, 71);
    SetFanSpeedNvAPI(0, 1, 1, 37);
    ASSERT_TRUE(vgpu::AdvanceTime(1000));
    // Reading each fan back by its ID shows which value belongs to which fan ID.
    const int fanId2 = GetFanSpeedNvAPI(0, 2, 0), fanId1 = GetFanSpeedNvAPI(0, 1, 0);
    ASSERT_NE(fanId2, fanId1);

    const int fans = readings::MostFans(gpuCount);
    ASSERT_EQ(fans, 2);
    std::wstring why;
    ASSERT_TRUE(log_.Start(path_, fans, &why));
    const auto read = [](int gpu, int32_t values[readingslog::kReadingCount]) {
        readings::LogReadingValues(gpu, readings::RefreshOptions{}, values);
    };
    ASSERT_TRUE(log_.WriteTick(kNoon, gpuCount, read, &why));
    log_.Stop();

    const std::vector<std::string> lines = Lines(ReadAll(path_));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0] + "\n", readingslog::HeaderLine(2));
    EXPECT_NE(lines[0].find(",FAN DUTY (%),FAN RPM (RPM),FAN2 DUTY (%),FAN2 RPM (RPM),TGPWatts (Watt),"),
              std::string::npos)
        << lines[0];
    EXPECT_EQ(lines[0].find("FAN3"), std::string::npos) << lines[0];
    const std::vector<std::string> f = Fields(lines[1] + ",");   // the trailing cells may be empty
    // Time, GPU, readings 0..10, four cells for two fans and the three after them: 20 fields.
    ASSERT_EQ(f.size(), 2u + 11 + 4 + 3) << lines[1];
    // Field 2 + 11 is reading 11, the first fan column. It must hold fan ID 2's value.
    EXPECT_EQ(f[2 + 11], std::to_string(fanId2)) << "fan 1 is fan ID 2: " << lines[1];
    EXPECT_EQ(f[2 + 13], std::to_string(fanId1)) << "fan 2 is fan ID 1: " << lines[1];
    EXPECT_EQ(f[2 + 15], "") << "board power without the monitor: " << lines[1];
}

TEST_F(ReadingsLogTest, ContinuesItsOwnLogWithoutTheCutRow)
{
    int32_t values[readingslog::kReadingCount];
    Fill(0, values);
    const std::string row = readingslog::FormatRow(kNoon, 1, values);
    // Three whole rows follow the header, then the first 30 bytes of a fourth.
    WriteAll(path_, readingslog::HeaderLine() + row + row + row.substr(0, 30));

    std::wstring error;
    ASSERT_TRUE(log_.Start(path_, &error));
    Tick(2);
    log_.Stop();
    int32_t second[readingslog::kReadingCount];
    Fill(1, second);
    // The cut tail is dropped on Start, and Tick(2) then adds rows for GPUs 1 and 2. GPU 1's row
    // equals `row`, so three whole copies of it precede GPU 2's.
    EXPECT_EQ(ReadAll(path_), readingslog::HeaderLine() + row + row + row +
                                  readingslog::FormatRow(kNoon, 2, second));
}

TEST_F(ReadingsLogTest, LeavesAnyOtherFileAlone)
{
    // A CSV with another header, a single byte and 8000 bytes without a line end must each be
    // refused and left byte for byte as they were.
    const std::string cases[] = {"name,age\nAnn,7\n", "T", std::string(8000, 'x')};
    for (const std::string& text : cases) {
        WriteAll(path_, text);
        std::wstring error;
        EXPECT_FALSE(log_.Start(path_, &error));
        EXPECT_NE(error.find(L"is not a readings log"), std::wstring::npos);
        EXPECT_FALSE(log_.Running());
        EXPECT_EQ(ReadAll(path_), text);
    }
    // A header followed by 4 KB without a line end is no log of ours either.
    WriteAll(path_, readingslog::HeaderLine() + std::string(5000, '7'));
    std::wstring error;
    EXPECT_FALSE(log_.Start(path_, &error));
}

TEST_F(ReadingsLogTest, ReportsAFolderThatDoesNotExist)
{
    std::wstring error;
    EXPECT_FALSE(log_.Start(folder_ + L"\\missing\\log.csv", &error));
    EXPECT_NE(error.find(L"Cannot open"), std::wstring::npos);
}

// The limit holds the header and exactly three rows, so a third row fits and a fourth starts a new
// file. 20 rows make six files of 3 and a last one of 2. The current file keeps 2, the five newest
// full files are kept, and the oldest full file is dropped.
TEST_F(ReadingsLogTest, RotatesFullFilesAndKeepsFiveOld)
{
    int32_t values[readingslog::kReadingCount];
    Fill(0, values);
    const size_t header = readingslog::HeaderLine().size();
    const size_t row = readingslog::FormatRow(kNoon, 1, values).size();
    log_.SetRotateBytes(header + 3 * row);   // three rows a file
    std::wstring error;
    ASSERT_TRUE(log_.Start(path_, &error));
    for (int tick = 0; tick < 20; ++tick) Tick(1);   // 20 rows: six files of 3, the last of 2
    log_.Stop();

    EXPECT_EQ(Lines(ReadAll(path_)).size(), 1u + 2);
    for (int k = 1; k <= readingslog::kKeptOldFiles; ++k) {
        const std::wstring old = readingslog::RotatedPath(path_, k);
        const std::string text = ReadAll(old);
        EXPECT_EQ(text.rfind(readingslog::HeaderLine(), 0), 0u) << k;
        EXPECT_EQ(Lines(text).size(), 1u + 3) << k;
    }
    EXPECT_FALSE(FileExists(readingslog::RotatedPath(path_, readingslog::kKeptOldFiles + 1)));
}

TEST_F(ReadingsLogTest, AWriterKilledAtAnyMomentLeavesWholeRows)
{
    // The helper logs as fast as it can until it is ended from outside.
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring helper = self;
    // find_last_of + 1 keeps the trailing backslash, so the helper is looked for next to this
    // test's executable.
    helper = helper.substr(0, helper.find_last_of(L'\\') + 1) + L"readings_log_writer.exe";
    std::wstring command = L"\"" + helper + L"\" \"" + path_ + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into its command line, so it is given the string's own buffer
    // rather than a constant.
    ASSERT_TRUE(CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process))
        << "cannot start " << std::string(helper.begin(), helper.end());
    const DWORD start = GetTickCount();
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // Waits up to 20 s for the helper to write at least 300 KB before ending it.
    while (GetTickCount() - start < 20000 &&
           (!GetFileAttributesExW(path_.c_str(), GetFileExInfoStandard, &data) ||
            data.nFileSizeLow < 300 * 1024))
        Sleep(20);
    TerminateProcess(process.hProcess, 9);
    // Waits for the helper to end, so its file is closed before the file is read.
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    const std::string text = ReadAll(path_);
    ASSERT_GT(text.size(), 300u * 1024) << "the writer did not write";
    EXPECT_EQ(text.back(), '\n');
    const std::vector<std::string> lines = Lines(text);
    // Every line after the header must hold all 22 fields, so a kill never leaves a cut row
    // behind.
    for (size_t i = 1; i < lines.size(); ++i) ASSERT_EQ(Fields(lines[i]).size(), 22u) << i;

    // And the log goes on from there.
    std::wstring error;
    ASSERT_TRUE(log_.Start(path_, &error)) << std::string(error.begin(), error.end());
    Tick(1);
    log_.Stop();
    // Start continues the helper's file, and one tick adds exactly one row for the one GPU.
    EXPECT_EQ(Lines(ReadAll(path_)).size(), lines.size() + 1);
}

} // namespace
