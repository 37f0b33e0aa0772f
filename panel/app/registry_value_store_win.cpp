/*
 * Adapts the lighting layer's narrow value names and char buffers to the wide settings-store
 * functions, where 0 means success.
 */
#include "registry_value_store.h"

#include "settings_store.h"

#include <string>

namespace {

// Value names are ASCII.
std::wstring Wide(const char* name)
{
    std::wstring wide;
    // Each byte is widened unchanged; a null name gives an empty name.
    for (const char* c = name; c && *c; ++c) wide += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    return wide;
}

} // namespace

bool RegistryGpuValueStore::ReadGpuValue(int gpu, const char* name, char* buffer, size_t size)
{
    if (!buffer || size == 0) return false;
    wchar_t text[settings::kTextValueCount + 1] = {};
    DWORD bytes = sizeof text;
    if (settings::ReadGpuValue(gpu, company_, app_, Wide(name).c_str(), text, &bytes) != 0)
        return false;
    size_t length = 0;
    while (text[length]) ++length;
    // The text and its terminator must both fit: "255" needs a size of 4, and otherwise false
    // returns with the buffer untouched.
    if (length + 1 > size) return false;
    for (size_t i = 0; i <= length; ++i)
        buffer[i] = text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    return true;
}

bool RegistryGpuValueStore::WriteGpuInt(int gpu, const char* name, int32_t value)
{
    return settings::WriteGpuInt(gpu, company_, app_, Wide(name).c_str(), value) == 0;
}

bool RegistryGpuValueStore::WriteGpuUInt(int gpu, const char* name, uint32_t value)
{
    return settings::WriteGpuUInt(gpu, company_, app_, Wide(name).c_str(), value) == 0;
}
