#include "curve_text.h"

#include <algorithm>

namespace curvetext {

namespace {

// Generous bounds for a stored offset: no card's range comes near them.
constexpr int kStoredOffsetLimitMHz = 100000;

} // namespace

std::wstring OffsetsText(const std::vector<int>& offsetsMHz)
{
    std::wstring text;
    for (size_t k = 0; k < offsetsMHz.size(); ++k) {
        if (k > 0) text += L',';
        text += std::to_wstring(offsetsMHz[k]);
    }
    return text;
}

bool ParseOffsetsText(const std::wstring& text, std::vector<int>* offsetsMHz)
{
    std::vector<int> parsed;
    size_t at = 0;
    while (at <= text.size()) {
        const size_t end = std::min(text.find(L',', at), text.size());
        size_t digit = at;
        const bool negative = digit < end && text[digit] == L'-';
        if (negative) ++digit;
        if (digit == end || end - digit > 6) return false;
        int value = 0;
        for (size_t i = digit; i < end; ++i) {
            if (text[i] < L'0' || text[i] > L'9') return false;
            value = value * 10 + (text[i] - L'0');
        }
        if (value > kStoredOffsetLimitMHz) return false;
        parsed.push_back(negative ? -value : value);
        if (static_cast<int>(parsed.size()) > kMaxPoints) return false;
        at = end + 1;
    }
    *offsetsMHz = std::move(parsed);
    return true;
}

} // namespace curvetext
