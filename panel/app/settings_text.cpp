/*
 * Converts between numbers and the texts the settings store keeps, without C library formatting.
 * Hex digits build the per-card key name, and decimal digits carry the values. One parser serves
 * both signed and unsigned reads, each with its own limit.
 */
#include "settings_text.h"

namespace settings {
namespace {

const wchar_t kHexDigits[] = L"0123456789ABCDEF";

void PutHex16(uint32_t word, wchar_t* out)
{
    // Writes four uppercase hex digits, the most significant first; for example, 0x1A2B gives
    // "1A2B".
    for (int i = 3; i >= 0; --i) {
        out[i] = kHexDigits[word & 0xF];
        word >>= 4;
    }
}

// Writes the decimal digits of magnitude at out and returns the end.
wchar_t* PutDecimal(uint64_t magnitude, wchar_t* out)
{
    // 24 places are enough for the 20 digits of the largest uint64_t.
    wchar_t reversed[24];
    int count = 0;
    // A do-while loop makes zero write "0" rather than nothing.
    do {
        reversed[count++] = static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count > 0)
        *out++ = reversed[--count];
    return out;
}

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f';
}

// Sign and magnitude of the leading number; false without digits or when the
// magnitude passes limit.
bool ParseMagnitude(const wchar_t* text, bool allowMinus, uint64_t limit,
                    bool& negative, uint64_t& magnitude)
{
    if (!text)
        return false;
    while (IsBlank(*text))
        ++text;
    negative = false;
    // A '+' is accepted by both forms. A '-' in the unsigned form stays unread, so the digit check
    // below fails, and "-5" is refused.
    if (*text == L'+') {
        ++text;
    } else if (*text == L'-' && allowMinus) {
        negative = true;
        ++text;
    }
    if (*text < L'0' || *text > L'9')
        return false;
    magnitude = 0;
    for (; *text >= L'0' && *text <= L'9'; ++text) {
        magnitude = magnitude * 10 + static_cast<uint64_t>(*text - L'0');
        // The limit is checked after every digit, and the limit is at most 4294967295. So the next
        // *10+9 can never pass 2^64, and text with many digits is refused early.
        if (magnitude > limit)
            return false;
    }
    return true;
}

} // namespace

void FormatPciKeyName(uint32_t deviceId, uint32_t subSystemId,
                      wchar_t (&name)[kPciKeyNameCount])
{
    // For device ID 0x12345678, the low half comes first and writes "5678", then the high half
    // writes "1234".
    PutHex16(deviceId & 0xFFFF, name);
    PutHex16(deviceId >> 16, name + 4);
    PutHex16(subSystemId & 0xFFFF, name + 8);
    PutHex16(subSystemId >> 16, name + 12);
    name[16] = L'\0';
}

void FormatIntText(int32_t value, wchar_t (&text)[kNumberTextCount])
{
    wchar_t* out = text;
    // The value is widened to 64 bits so that -2147483648 can be negated without overflow: it
    // writes "-2147483648", 12 characters with the zero, well within 34.
    int64_t wide = value;
    if (wide < 0) {
        *out++ = L'-';
        wide = -wide;
    }
    *PutDecimal(static_cast<uint64_t>(wide), out) = L'\0';
}

void FormatUIntText(uint32_t value, wchar_t (&text)[kNumberTextCount])
{
    *PutDecimal(value, text) = L'\0';
}

bool ParseIntText(const wchar_t* text, int32_t& value)
{
    bool negative = false;
    uint64_t magnitude = 0;
    // The limit 2147483648 lets "-2147483648" through; the next check refuses "2147483648" without
    // a sign.
    if (!ParseMagnitude(text, true, 2147483648ull, negative, magnitude))
        return false;
    if (!negative && magnitude > 2147483647ull)
        return false;
    value = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude))
                     : static_cast<int32_t>(magnitude);
    return true;
}

bool ParseUIntText(const wchar_t* text, uint32_t& value)
{
    bool negative = false;
    uint64_t magnitude = 0;
    if (!ParseMagnitude(text, false, 4294967295ull, negative, magnitude))
        return false;
    // The cast is exact because the limit was 4294967295.
    value = static_cast<uint32_t>(magnitude);
    return true;
}

} // namespace settings
