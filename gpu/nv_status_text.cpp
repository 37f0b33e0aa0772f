/*
 * Turns driver statuses into short words for the log and cuts the function name out of a wrapper's
 * signature text. NvStatusMeaning hands back fixed text or nullptr, and WrapperName writes into
 * the caller's buffer.
 */
#include "nv_status_text.h"

#include <cstring>

namespace gpurec {

const char* NvStatusMeaning(NvStatus status) {
    switch (status) {
    case kNvError: return "error";
    case kNvNoImplementation: return "no such driver function";
    case -6: return "no such NVIDIA device";
    case kNvIncompatibleVersion: return "record version refused";
    case kNvNotSupported: return "not supported";
    case kNvDebugMode: return "GPU in debug mode";
    default: return nullptr;
    }
}

void WrapperName(const char* signature, char* out, size_t capacity) {
    if (!out || capacity == 0)
        return;
    out[0] = '\0';
    if (!signature)
        return;
    const char* end = std::strchr(signature, '(');
    if (!end)
        end = signature + std::strlen(signature);
    // The name starts after the last space or scope before the parameters.
    const char* begin = signature;
    // Each space, colon, star or ampersand moves the start past itself, so "A::B(int)" yields "B".
    for (const char* c = signature; c < end; ++c)
        if (*c == ' ' || *c == ':' || *c == '*' || *c == '&')
            begin = c + 1;
    size_t length = static_cast<size_t>(end - begin);
    // Longer names are cut: with capacity 5, four characters and the terminator are kept.
    if (length >= capacity)
        length = capacity - 1;
    std::memcpy(out, begin, length);
    out[length] = '\0';
}

} // namespace gpurec
