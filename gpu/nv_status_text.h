// Driver statuses and wrapper signatures as the program's log shows them.
// Portable.
#pragma once

#include <cstddef>

#include "nv_status.h"

namespace gpurec {

// What a status the layer knows means ("not supported"); nullptr for others.
const char* NvStatusMeaning(NvStatus status);

// The function name in a wrapper's signature text:
// "int __cdecl GetFullNameNvAPI(int,wchar_t *)" gives "GetFullNameNvAPI";
// a text without a parameter list is taken whole. Always terminated.
void WrapperName(const char* signature, char* out, size_t capacity);

} // namespace gpurec
