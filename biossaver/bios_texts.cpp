/*
 * Finds a fixed marker in the first kScanLength bytes and cuts out the text after it. Each field
 * is bounded by both the scanned region and a window of kFieldWindow bytes from the marker's
 * start.
 */
#include "bios_texts.h"

#include <algorithm>
#include <cstring>

namespace tessaro {

namespace {

// Both fields end at most this many characters after the start of their marker.
constexpr size_t kFieldWindow = 29;

const uint8_t* FindText(const uint8_t* data, size_t length, const char* text)
{
    const size_t textLength = std::strlen(text);
    // A marker that straddles byte 4096 is not found, because the search stops at the clamped end.
    const uint8_t* end = data + std::min(length, kScanLength);
    const uint8_t* hit = std::search(data, end, text, text + textLength);
    return hit == end ? nullptr : hit;
}

const uint8_t* ScanEnd(const uint8_t* data, size_t length, const uint8_t* match)
{
    return std::min(data + std::min(length, kScanLength), match + kFieldWindow);
}

} // namespace

std::optional<std::string> FindPartNumber(const uint8_t* data, size_t length)
{
    static const char kMarker[] = "BIOS-P/N@";
    const uint8_t* match = FindText(data, length, kMarker);
    if (!match)
        return std::nullopt;
    const uint8_t* first = match + sizeof kMarker - 1;
    const uint8_t* end = ScanEnd(data, length, match);
    // With no zero byte inside the window, the text runs to the window's end: 29 minus the 9
    // marker characters gives at most 20.
    const uint8_t* last = std::find(first, end, uint8_t{0});
    if (last == first)
        return std::nullopt;
    return std::string(first, last);
}

std::optional<std::string> FindChipCode(const uint8_t* data, size_t length)
{
    static const char kMarker[] = "EEPROM ID (";
    const uint8_t* match = FindText(data, length, kMarker);
    if (!match)
        return std::nullopt;
    const uint8_t* first = match + sizeof kMarker - 1;
    const uint8_t* end = ScanEnd(data, length, match);
    const uint8_t* close = std::find(first, end, uint8_t{')'});
    // close == end means no ")" inside the window; after the 11-character marker, the code can
    // hold at most 17 characters.
    if (close == end || close == first)
        return std::nullopt;
    return std::string(first, close);
}

} // namespace tessaro
