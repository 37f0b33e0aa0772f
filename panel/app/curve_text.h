// A curve of the user's own as a profile keeps it: the offsets (MHz) of the
// graphics domain's VF points, from its first point on, as one text value,
// comma separated ("0,0,-15,..."). Portable: no Windows headers.
#pragma once

#include <string>
#include <vector>

namespace curvetext {

// The points a profile keeps (and the curve editor covers).
constexpr int kMaxPoints = 127;

std::wstring OffsetsText(const std::vector<int>& offsetsMHz);
// False (and *offsetsMHz untouched) on any character that is not part of a
// number, an empty item, a number out of range or more than kMaxPoints items.
bool ParseOffsetsText(const std::wstring& text, std::vector<int>* offsetsMHz);

} // namespace curvetext
