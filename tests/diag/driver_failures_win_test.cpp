// The GPU layer's failed calls in the program's log, on the virtual card:
// the wrapper's name, the status and, for the bus, the transfer.
#include <gtest/gtest.h>

#include "diag_test_files.h"
#include "gpu_info.h"
#include "gpu_table.h"
#include "i2c.h"
#include "program_log_win.h"
#include "virtual_card.h"

namespace {

int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

} // namespace

TEST(DriverFailures, EachFailedCallIsLoggedOnceAMinuteWithItsStatus)
{
    ASSERT_EQ(StartMachine(1), 1u);
    Set("gpu0.led.kind", "current");
    const std::wstring folder = FreshLogFolder(L"driver");
    diag::LogLimits limits;
    {
        diag::ProgramLog log(L"T", L"", folder, limits, diag::ProgramLog::CrashDumps::kOff);
        ASSERT_EQ(InitializeNvAPI(), 1u);

        Set("fault.status.CEEE8E9F", -5);   // GetFullName
        wchar_t name[64];
        for (int i = 0; i < 10; ++i) EXPECT_EQ(GetFullNameNvAPI(0, name), 0);
        Set("fault.status.CEEE8E9F", -104);
        EXPECT_EQ(GetFullNameNvAPI(0, name), 0);
        Set("fault.status.CEEE8E9F", "off");
        EXPECT_EQ(GetFullNameNvAPI(0, name), 1);

        Set("fault.i2c.address", "0x92");
        const uint8_t colour[3] = {1, 2, 3};
        const uint64_t before = diag::LogFailureCount();
        for (int i = 0; i < 5; ++i) EXPECT_EQ(I2CWriteNvAPI(0, colour, 0x92, 0x6C, 1, 3, 1), 0);
        EXPECT_EQ(diag::LogFailureCount() - before, 5u);
        Set("fault.i2c.address", 0);
        EXPECT_EQ(I2CWriteNvAPI(0, colour, 0x92, 0x6C, 1, 3, 1), 1);
    }
    const std::string text = ReadWhole(folder + L"\\T.log");
    EXPECT_EQ(Count(text, " driver: started, 1 GPU(s)\r\n"), 1) << text;
    EXPECT_EQ(Count(text, " driver: GetFullNameNvAPI: status -5\r\n"), 1) << text;
    EXPECT_EQ(Count(text, " driver: GetFullNameNvAPI: status -104 (not supported)\r\n"), 1) << text;
    // Once as it happened, once for its repeats at the end.
    EXPECT_EQ(Count(text, "i2c: I2CWriteNvAPI: status "), 2) << text;
    EXPECT_NE(text.find("GPU 0, device 0x92, register 0x6C, 3 bytes, port 1)\r\n"), std::string::npos) << text;
    // The repeats held back are told when the log ends.
    EXPECT_NE(text.find(" repeated: driver: GetFullNameNvAPI: status -5: 9 more times in the last 0 s\r\n"),
              std::string::npos) << text;
    EXPECT_NE(text.find(" repeated: i2c: I2CWriteNvAPI: status "), std::string::npos) << text;
}
