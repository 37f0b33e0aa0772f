#include "gpu_value_store.h"

#include <cerrno>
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
    if (end == text || errno == ERANGE)
        return false;
    value = uint32_t(parsed);   // "-1" reads as 0xFFFFFFFF, as an unsigned reader would
    return true;
}

} // namespace lighting
