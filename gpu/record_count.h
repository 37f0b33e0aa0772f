// A count the driver reports, cut to the entries the record can hold: the
// driver's answer is outside input and never indexes past an array. Portable.
#pragma once

#include <algorithm>
#include <cstdint>

namespace gpurec {

template <class T>
uint32_t Bounded(uint32_t count, const T& array) {
    return std::min<uint32_t>(count, static_cast<uint32_t>(sizeof array / sizeof array[0]));
}

} // namespace gpurec
