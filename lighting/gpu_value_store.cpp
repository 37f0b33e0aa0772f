#include "gpu_value_store.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace lighting {

bool ReadGpuNumber(GpuValueStore& store, int gpu, const char* name, uint32_t& value)
{
    char text[63];
    if (!store.ReadGpuValue(gpu, name, text, sizeof text))
        return false;
    text[sizeof text - 1] = 0;
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(text, &end, 10);
    // A number no 32-bit writer makes ("%d" or "%lu") would wrap into
    // another value: it reads as missing instead.
    if (end == text || errno == ERANGE || parsed < INT32_MIN || parsed > int64_t(UINT32_MAX))
        return false;
    value = uint32_t(parsed);   // "-1" reads as 0xFFFFFFFF, as an unsigned reader would
    return true;
}

} // namespace lighting
