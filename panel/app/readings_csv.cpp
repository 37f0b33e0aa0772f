/*
 * Builds the log's text: a header whose columns follow HasColumn, rows with their cells in the
 * same order, and ISO 8601 timestamps. It also holds the trimming rule, the rotation rule and the
 * naming of old files that the log's writer relies on.
 */
#include "readings_csv.h"

#include "gadget_readings.h"

#include <cstdio>

namespace readingslog {
namespace {

static_assert(kReadingCount == gadget::kReadingCount, "the log writes every gadget reading");

std::string Narrow(const wchar_t* text)
{
    std::string out;
    // Non-ASCII characters become '?', so header names stay plain ASCII.
    for (; *text; ++text) out.push_back(static_cast<char>(*text < 0x80 ? *text : '?'));
    return out;
}

// The panel draws degree C as "'C"; a spreadsheet reads plain "C" better.
std::string UnitOf(int reading)
{
    if (reading == gadget::kTemperature) return "C";
    return Narrow(gadget::GetReadingInfo(reading).unit);
}

} // namespace

bool HasColumn(int reading, int fanCount)
{
    if (reading < 0 || reading >= kReadingCount) return false;
    // Readings 11 and 12 give fan 0, and reading 17 gives 3; readings below 11 return before fan
    // is used.
    const int fan = (reading - kFirstFanReading) / 2;   // 0, 1, 2 for the fan readings
    // Readings 17 to 19 come out as fan 3, which is kMaxFans or more, so they always have a
    // column.
    if (reading < kFirstFanReading || fan >= kMaxFans) return true;
    // With fanCount 2, readings 15 and 16 (the third fan) get no column.
    return fan < fanCount;
}

std::string HeaderLine(int fanCount)
{
    std::string line = "Time,GPU";
    for (int i = 0; i < kReadingCount; ++i)
        if (HasColumn(i, fanCount))
            line += "," + Narrow(gadget::GetReadingInfo(i).name) + " (" + UnitOf(i) + ")";
    return line + "\n";
}

std::string FormatTimestamp(const LocalTime& t)
{
    // The sign is printed apart and the digits come from the absolute offset: -330 minutes gives
    // "-05:30".
    const int offset = t.utcOffsetMinutes < 0 ? -t.utcOffsetMinutes : t.utcOffsetMinutes;
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", t.year, t.month,
                  t.day, t.hour, t.minute, t.second, t.utcOffsetMinutes < 0 ? '-' : '+',
                  offset / 60 % 100, offset % 60);
    return text;
}

std::string FormatRow(const LocalTime& time, int gpuNumber, const int32_t values[kReadingCount],
                      int fanCount)
{
    std::string row = FormatTimestamp(time) + "," + std::to_string(gpuNumber);
    // A reading that could not be taken leaves its cell empty.
    for (int i = 0; i < kReadingCount; ++i) {
        if (!HasColumn(i, fanCount)) continue;
        // An unread value writes only ",", an empty cell, so later cells stay under their headers.
        row += values[i] == gadget::kNotRead ? std::string(",") : "," + std::to_string(values[i]);
    }
    return row + "\n";
}

std::size_t WholeRowsLength(const char* data, std::size_t length)
{
    while (length > 0 && data[length - 1] != '\n') --length;
    // A buffer with no "\n" at all gives 0.
    return length;
}

bool NeedsRotation(uint64_t fileBytes, std::size_t rowBytes, uint64_t limit,
                   std::size_t headerBytes)
{
    // With a 300-byte header and a 1000-byte limit, a 300-byte file takes even a 2000-byte row,
    // while a 900-byte file with a 150-byte row rotates.
    return fileBytes > headerBytes && fileBytes + rowBytes > limit;
}

std::wstring RotatedPath(const std::wstring& path, int k)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    std::size_t dot = path.find_last_of(L'.');
    // A dot before the name's start belongs to a folder, so "C:\a.b\log" gives "C:\a.b\log.1".
    if (dot == std::wstring::npos || dot <= nameStart) dot = path.size();
    return path.substr(0, dot) + L"." + std::to_wstring(k) + path.substr(dot);
}

} // namespace readingslog
