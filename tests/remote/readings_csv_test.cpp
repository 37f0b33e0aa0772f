// The readings log's rows, its cut-row rule and its rotation rule.
#include "readings_csv.h"
#include "gadget_readings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using namespace readingslog;

// Time and GPU come first, then one column per reading. kReadingCount + 1 commas means
// kReadingCount + 2 columns. The header must contain no apostrophe.
TEST(ReadingsCsv, HeaderNamesEveryReadingWithItsUnit)
{
    const std::string header = HeaderLine();
    EXPECT_EQ(header.rfind("Time,GPU,GPU CLK (MHz),GPU BASE CLK (MHz),", 0), 0u) << header;
    EXPECT_NE(header.find(",GPU TEMPERATURE (C),CORE VOLTAGE (mV),POWER USAGE (%),"), std::string::npos);
    EXPECT_NE(header.find(",FAN3 RPM (RPM),TGPWatts (Watt),AvgFPS (fps),FPS99 (fps)\n"), std::string::npos);
    EXPECT_EQ(std::count(header.begin(), header.end(), ','), kReadingCount + 1);
    EXPECT_EQ(header.find('\''), std::string::npos);
}

// The last field is the offset in minutes east of UTC: 60 gives +01:00, -210 gives -03:30 and 345
// gives +05:45. Single-digit fields are zero-padded.
TEST(ReadingsCsv, TimestampsAreIsoWithTheirOffset)
{
    struct Case {
        LocalTime time;
        const char* text;
    };
    const Case cases[] = {
        {{2026, 12, 17, 18, 2, 3, 60}, "2026-12-17T18:02:03+01:00"},
        {{2026, 1, 5, 0, 0, 0, 0}, "2026-01-05T00:00:00+00:00"},
        {{2026, 7, 1, 23, 59, 59, -210}, "2026-07-01T23:59:59-03:30"},
        {{2026, 7, 1, 9, 8, 7, 345}, "2026-07-01T09:08:07+05:45"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatTimestamp(c.time), c.text);
}

TEST(ReadingsCsv, RowHoldsTheGpuNumberAndTheTwentyReadings)
{
    int32_t values[kReadingCount];
    // i * 100 - 1 makes reading 0 equal to -1, which must print as "-1". Only the not-read marker
    // gives an empty cell.
    for (int i = 0; i < kReadingCount; ++i) values[i] = i * 100 - 1;
    values[7] = -1;   // no voltage source
    const std::string row = FormatRow({2026, 12, 17, 18, 2, 3, 60}, 2, values);
    EXPECT_EQ(row,
              "2026-12-17T18:02:03+01:00,2,-1,99,199,299,399,499,599,-1,799,899,999,1099,1199,"
              "1299,1399,1499,1599,1699,1799,1899\n");
    const std::string header = HeaderLine();
    EXPECT_EQ(std::count(row.begin(), row.end(), ','), std::count(header.begin(), header.end(), ','));
}

// Only the fans the cards have get columns: header and rows leave the same
// fan readings out, the others keep their order.
TEST(ReadingsCsv, FanColumnsOnlyForTheFansTheCardsHave)
{
    // Reading i is i here, so the cells that stay show which fan readings were kept. 3 fans keep
    // 11..16, 2 keep 11..14, 1 keeps 11..12 and 0 keeps none. 17..19 always follow, and the row's
    // comma count matches the header's each time.
    int32_t values[kReadingCount];
    for (int i = 0; i < kReadingCount; ++i) values[i] = i;
    const struct {
        int fans;
        const char* fanCells;   // what stands between memory usage (10) and board power (17)
        const char* fanHeader;
    } cases[] = {
        {3, ",11,12,13,14,15,16,", "FAN DUTY (%),FAN RPM (RPM),FAN2 DUTY (%),FAN2 RPM (RPM),FAN3 DUTY (%),FAN3 RPM (RPM),"},
        {2, ",11,12,13,14,", "FAN DUTY (%),FAN RPM (RPM),FAN2 DUTY (%),FAN2 RPM (RPM),"},
        {1, ",11,12,", "FAN DUTY (%),FAN RPM (RPM),"},
        {0, ",", ""},
    };
    for (const auto& c : cases) {
        const std::string row = FormatRow({2026, 12, 17, 18, 2, 3, 60}, 1, values, c.fans);
        EXPECT_EQ(row, std::string("2026-12-17T18:02:03+01:00,1,0,1,2,3,4,5,6,7,8,9,10") + c.fanCells +
                           "17,18,19\n")
            << c.fans;
        const std::string header = HeaderLine(c.fans);
        EXPECT_NE(header.find(std::string("(%)") + "," + c.fanHeader + "TGPWatts (Watt)"), std::string::npos)
            << header;
        EXPECT_EQ(std::count(row.begin(), row.end(), ','), std::count(header.begin(), header.end(), ','))
            << c.fans;
    }
}

// A reading that could not be taken leaves its cell empty: never a 0.
TEST(ReadingsCsv, UnreadReadingsAreEmptyCells)
{
    // Not-read cells are left empty, including the last one, which leaves a trailing comma before
    // the line end.
    int32_t values[kReadingCount] = {};
    for (int i = 0; i < kReadingCount; ++i) values[i] = i;
    values[0] = gadget::kNotRead;
    values[6] = gadget::kNotRead;
    values[19] = gadget::kNotRead;
    const std::string row = FormatRow({2026, 12, 17, 18, 2, 3, 60}, 1, values);
    EXPECT_EQ(row, "2026-12-17T18:02:03+01:00,1,,1,2,3,4,5,,7,8,9,10,11,12,13,14,15,16,17,18,\n");
}

// The result is the byte count up to and including the last '\n'. "a\nb\nc,1,2" gives 4, leaving
// the cut row "c,1,2" out. Data without any line end gives 0.
TEST(ReadingsCsv, WholeRowsEndAtTheLastLineEnd)
{
    struct Case {
        const char* data;
        std::size_t whole;
    };
    const Case cases[] = {
        {"", 0}, {"abc", 0}, {"a\n", 2}, {"a\nb", 2}, {"a\nb\n", 4}, {"a\nb\nc,1,2", 4},
    };
    for (const Case& c : cases) EXPECT_EQ(WholeRowsLength(c.data, std::strlen(c.data)), c.whole) << c.data;
}

// In 900 + 100 = 1000 the row ends exactly at the limit and fits, while 901 + 100 passes it. A
// size no larger than the header, 50 here, takes a 5000-byte row anyway, so one oversized row
// cannot start an endless rotation.
TEST(ReadingsCsv, RotatesOnlyWhenTheRowWouldPassTheLimit)
{
    EXPECT_FALSE(NeedsRotation(900, 100, 1000, 50));   // exactly at the limit
    EXPECT_TRUE(NeedsRotation(901, 100, 1000, 50));
    // A file of only its header takes the row whatever its size.
    EXPECT_FALSE(NeedsRotation(50, 5000, 1000, 50));
    EXPECT_FALSE(NeedsRotation(0, 5000, 1000, 50));
    EXPECT_EQ(kRotateBytes, 50ull * 1024 * 1024);
}

// The number goes before the last dot of the file name only. A dot in a folder name does not
// count, so "readings" gets ".2" appended. A name that is only ".csv" also gets its number
// appended.
TEST(ReadingsCsv, OlderFilesAreNumberedBeforeTheExtension)
{
    struct Case {
        const wchar_t* path;
        int k;
        const wchar_t* rotated;
    };
    const Case cases[] = {
        {L"C:\\logs\\readings.csv", 1, L"C:\\logs\\readings.1.csv"},
        {L"C:\\logs\\readings.csv", 5, L"C:\\logs\\readings.5.csv"},
        {L"C:\\logs.d\\readings", 2, L"C:\\logs.d\\readings.2"},
        {L"C:\\a\\b.c.csv", 1, L"C:\\a\\b.c.1.csv"},
        {L"readings.csv", 3, L"readings.3.csv"},
        {L"C:\\a\\.csv", 1, L"C:\\a\\.csv.1"},
    };
    for (const Case& c : cases) EXPECT_EQ(RotatedPath(c.path, c.k), c.rotated);
}

} // namespace
