// The readings log's file format and its rotation rule.
//
// One CSV file, UTF-8 text with CRLF-free "\n" line ends:
//   Time,GPU,GPU CLK (MHz),...,FPS99 (fps)
//   2026-12-17T18:02:03+01:00,1,1530,...
// a header with the readings' names and units, then one row per GPU
// per tick: the local time in ISO 8601 with its offset from UTC, the 1-based
// GPU number and the readings as the panel takes them (temperature in
// degree C whatever the unit setting; a reading that could not be taken is
// an empty cell). The fan readings (duty and speed of fans 1, 2, 3, in the
// fan page's order) have columns only for as many fans as the cards have;
// the others are left out. A row is always written whole, with
// one write; a file whose last row was cut (power lost mid-write) is trimmed
// back to its last whole row before anything is appended.
//
// Portable: no Windows headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace readingslog {

constexpr int kReadingCount = 20;
// Readings 11, 12 are fan 1's duty and speed, 13, 14 fan 2's, 15, 16 fan 3's.
constexpr int kFirstFanReading = 11;
constexpr int kMaxFans = 3;
// A file that would grow past this is closed and a new one begun.
constexpr uint64_t kRotateBytes = 50ull * 1024 * 1024;
// Older files kept beside the current one: name.1.csv (newest) ... name.5.csv.
constexpr int kKeptOldFiles = 5;

struct LocalTime {
    int year, month, day, hour, minute, second;
    int utcOffsetMinutes;   // local time minus UTC, e.g. +60 for UTC+01:00
};

// Whether reading i has a column in a log of fanCount fans (0..3).
bool HasColumn(int reading, int fanCount);
std::string HeaderLine(int fanCount = kMaxFans);
std::string FormatTimestamp(const LocalTime& time);
std::string FormatRow(const LocalTime& time, int gpuNumber, const int32_t values[kReadingCount],
                      int fanCount = kMaxFans);

// Bytes of data that form whole rows (up to and including the last "\n").
std::size_t WholeRowsLength(const char* data, std::size_t length);

// True when a row of rowBytes would carry a file of fileBytes past limit. A
// file holding no more than its header is never rotated (a row larger than
// the limit would otherwise rotate forever).
bool NeedsRotation(uint64_t fileBytes, std::size_t rowBytes, uint64_t limit,
                   std::size_t headerBytes);

// The name of the k-th older file: "log.csv" -> "log.1.csv"; a name without
// an extension gets ".k" at its end. Only the file name's own dot counts.
std::wstring RotatedPath(const std::wstring& path, int k);

} // namespace readingslog
