// A curve of the user's own as a profile keeps it: the offsets (MHz) of the
// graphics domain's VF points, from its first point on, as one text value
// that fits the store's profile copies (at most 258 characters): two
// characters a point, each pair a 12-bit number (offset + 2048, high six bits
// first) in the alphabet A-Z a-z 0-9 - _. Portable: no Windows headers.
#pragma once

#include <string>
#include <vector>

namespace curvetext {

// The points a profile keeps (and the curve editor covers).
constexpr int kMaxPoints = 127;
// The offsets a point may hold in the text.
constexpr int kMinOffsetMHz = -2048;
constexpr int kMaxOffsetMHz = 2047;

// False (and *text untouched) when there are more than kMaxPoints offsets or
// one lies outside kMinOffsetMHz..kMaxOffsetMHz.
bool OffsetsText(const std::vector<int>& offsetsMHz, std::wstring* text);
// False (and *offsetsMHz untouched) for an empty text, an odd length, a
// character outside the alphabet or more than kMaxPoints points.
bool ParseOffsetsText(const std::wstring& text, std::vector<int>* offsetsMHz);

} // namespace curvetext
