// The process's logger over files in memory and a clock the test moves.
#include <gtest/gtest.h>

#include "memory_log_files.h"
#include "program_log.h"

#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Every stamp is identical, so each line begins with kPrefix; only MonotonicMs, which the repeat
// limit reads, follows the value the test sets.
struct TestClock : diag::LogClock {
    uint64_t* ms;
    explicit TestClock(uint64_t* now) : ms(now) {}
    diag::LogStamp Now() override
    {
        diag::LogStamp stamp;
        stamp.year = 2026;
        stamp.month = stamp.day = 1;
        stamp.processId = 7;
        stamp.threadId = 9;
        return stamp;
    }
    uint64_t MonotonicMs() override { return *ms; }
};

// The logger writes into files the test keeps looking at.
struct SharedFiles : diag::LogFiles {
    MemoryLogFiles* target;
    // Forwards every call to the fixture's files, because Open takes ownership of the LogFiles it
    // is given while the test still has to read their contents.
    explicit SharedFiles(MemoryLogFiles* files) : target(files) {}
    uint64_t Size(int g) override { return target->Size(g); }
    bool Append(const char* b, size_t n) override { return target->Append(b, n); }
    bool Move(int f, int t) override { return target->Move(f, t); }
    bool Remove(int g) override { return target->Remove(g); }
};

// Splits on LF only, so each line keeps its trailing CR, which the expectations include.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class ProgramLogTest : public ::testing::Test {
protected:
    // Each call hands the logger new forwarding files and a new clock, both pointing at this
    // fixture's members.
    void Open(const diag::LogLimits& limits = diag::LogLimits())
    {
        log.Open(std::make_unique<SharedFiles>(&files), std::make_unique<TestClock>(&now), limits);
    }
    diag::Logger log;
    MemoryLogFiles files;
    uint64_t now = 0;
};

const char kPrefix[] = "2026-01-01 00:00:00.000 7/9 ";

} // namespace

TEST_F(ProgramLogTest, WritesOnlyWhileOpen)
{
    // Writes before Open and after Close, the failure included, leave no trace; only the one line
    // in between reaches generation 0.
    log.Write("start", "before");
    Open();
    log.Write("start", "Mirvale 11.13.0.0");
    log.Close();
    log.Write("end", "after");
    log.WriteFailure("driver", "X", -1, "");
    EXPECT_EQ(files.files[0], std::string(kPrefix) + "start: Mirvale 11.13.0.0\r\n");
    EXPECT_FALSE(log.IsOpen());
}

TEST_F(ProgramLogTest, FailuresAreLimitedPerSourceAndStatusAndTheRestIsCounted)
{
    Open();
    log.WriteFailure("driver", "GetTachReadingNvAPI", -104, "not supported");
    // From 1 s to 30 s, the driver failure repeats once a second; the i2c failure is first written
    // at 1 s and then repeats 29 times.
    for (int i = 1; i <= 30; ++i) {
        now = i * 1000;
        log.WriteFailure("driver", "GetTachReadingNvAPI", -104, "not supported");
        log.WriteFailure("i2c", "I2CWriteNvAPI", -1, "GPU 0, device 0x92");
    }
    // At 61 s the driver failure is written again with the 30 repeats held back since its first
    // line; the -5 status is a new kind, so it is written at once.
    now = 61000;
    log.WriteFailure("driver", "GetTachReadingNvAPI", -104, "not supported");
    log.WriteFailure("driver", "GetTachReadingNvAPI", -5, nullptr);   // another status is another kind
    now = 70000;
    log.Close();
    const std::vector<std::string> lines = Lines(files.files[0]);
    // Five lines: three first occurrences, one written repeat with its count, and the i2c repeats
    // told at Close; the driver failure at 61 s has no later repeats to tell.
    ASSERT_EQ(lines.size(), 5u) << files.files[0];
    EXPECT_EQ(lines[0], std::string(kPrefix) + "driver: GetTachReadingNvAPI: status -104 (not supported)\r");
    EXPECT_EQ(lines[1], std::string(kPrefix) + "i2c: I2CWriteNvAPI: status -1 (GPU 0, device 0x92)\r");
    EXPECT_EQ(lines[2], std::string(kPrefix)
                            + "driver: GetTachReadingNvAPI: status -104 (not supported); 30 more times in the last "
                              "60 s\r");
    EXPECT_EQ(lines[3], std::string(kPrefix) + "driver: GetTachReadingNvAPI: status -5\r");
    // Repeats never written are told at the end.
    EXPECT_EQ(lines[4],
              std::string(kPrefix) + "repeated: i2c: I2CWriteNvAPI: status -1: 29 more times in the last 68 s\r");
    // Every failure is counted, written or not: 1 + 30 driver + 30 i2c + 1 at 61 s + 1 with status
    // -5 = 63.
    EXPECT_EQ(log.FailureCount(), 63u);
}

TEST_F(ProgramLogTest, LinesFromManyThreadsStayWholeAndUnderTheCap)
{
    // Four threads of 300 lines each against a 4096-byte cap force many rotations while they
    // write; the test expects exactly three generations afterwards.
    diag::LogLimits limits;
    limits.capBytes = 4096;
    Open(limits);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < 300; ++i) {
                const std::string text = "thread " + std::to_string(t) + " line " + std::to_string(i);
                log.Write("apply", text.c_str());
            }
        });
    for (std::thread& thread : threads) thread.join();
    log.Close();
    ASSERT_EQ(files.files.size(), 3u);
    for (const auto& file : files.files) {
        EXPECT_LE(file.second.size(), limits.capBytes);
        for (const std::string& line : Lines(file.second)) {
            // Every line in every generation must start with the full prefix and end with CR, so
            // no two threads' writes mix inside a line and no rotation splits a line between
            // files.
            EXPECT_EQ(line.rfind(std::string(kPrefix) + "apply: thread ", 0), 0u) << line;
            EXPECT_EQ(line.back(), '\r') << line;
        }
    }
    // The current file must hold the last line of at least one thread, so the newest lines survive
    // the rotations.
    EXPECT_NE(files.files[0].find("line 299\r\n"), std::string::npos);
}
