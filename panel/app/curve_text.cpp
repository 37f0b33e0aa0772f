/*
 * Turns a curve's per-point offsets into text at two characters a point, and back. Each offset is
 * biased by 2048 into 0..4095 and split into two six-bit digits, and each digit is written as one
 * character of the 64-character alphabet. Parsing reverses this, finding each character by a
 * linear search of the alphabet.
 */
#include "curve_text.h"

namespace curvetext {

namespace {

constexpr wchar_t kAlphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr int kBias = -kMinOffsetMHz;

int Digit(wchar_t c)
{
    for (int d = 0; d < 64; ++d)
        if (kAlphabet[d] == c) return d;
    return -1;
}

} // namespace

bool OffsetsText(const std::vector<int>& offsetsMHz, std::wstring* text)
{
    if (offsetsMHz.size() > static_cast<size_t>(kMaxPoints)) return false;
    std::wstring out;
    for (int offset : offsetsMHz) {
        if (offset < kMinOffsetMHz || offset > kMaxOffsetMHz) return false;
        // Example: offset 0 gives 2048, digits 32 and 0, text "gA"; offset -2048 gives "AA".
        const int biased = offset + kBias;
        out += kAlphabet[biased >> 6];
        out += kAlphabet[biased & 63];
    }
    *text = std::move(out);
    return true;
}

bool ParseOffsetsText(const std::wstring& text, std::vector<int>* offsetsMHz)
{
    if (text.empty() || text.size() % 2 != 0 || text.size() / 2 > static_cast<size_t>(kMaxPoints)) return false;
    std::vector<int> parsed;
    for (size_t at = 0; at < text.size(); at += 2) {
        const int high = Digit(text[at]);
        const int low = Digit(text[at + 1]);
        if (high < 0 || low < 0) return false;
        // Two six-bit digits always give 0..4095, so every parsed offset lands in
        // kMinOffsetMHz..kMaxOffsetMHz.
        parsed.push_back((high << 6 | low) - kBias);
    }
    *offsetsMHz = std::move(parsed);
    return true;
}

} // namespace curvetext
