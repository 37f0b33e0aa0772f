// The one thing the lighting layer needs from the settings store: read and
// write one text value under a GPU's key. The panel's application core
// implements it on the registry (company "Dravenor", app "Mirvale"); the
// lighting layer sits below it and must not include it. Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace lighting {

class GpuValueStore {
public:
    virtual ~GpuValueStore() = default;
    // The value's text into buffer (size in bytes, zero-terminated); false
    // when missing, unreadable or longer than the buffer.
    virtual bool ReadGpuValue(int gpu, const char* name, char* buffer, size_t size) = 0;
    // "%d" and "%lu" of the value. False on failure (callers ignore it).
    virtual bool WriteGpuInt(int gpu, const char* name, int32_t value) = 0;
    virtual bool WriteGpuUInt(int gpu, const char* name, uint32_t value) = 0;
};

// Values kept in memory: for tools and tests that must not touch the registry.
class MemoryGpuValueStore : public GpuValueStore {
public:
    std::map<std::pair<int, std::string>, std::string> values;

    bool ReadGpuValue(int gpu, const char* name, char* buffer, size_t size) override
    {
        auto it = values.find({gpu, name});
        if (it == values.end() || it->second.size() + 1 > size)
            return false;
        std::memcpy(buffer, it->second.c_str(), it->second.size() + 1);
        return true;
    }
    bool WriteGpuInt(int gpu, const char* name, int32_t value) override
    {
        values[{gpu, name}] = std::to_string(value);
        return true;
    }
    bool WriteGpuUInt(int gpu, const char* name, uint32_t value) override
    {
        values[{gpu, name}] = std::to_string(value);
        return true;
    }
};

// A stored number read back as unsigned (the readers' 63-byte buffer); false
// when missing, not a decimal number or outside what "%d" and "%lu" write.
bool ReadGpuNumber(GpuValueStore& store, int gpu, const char* name, uint32_t& value);

} // namespace lighting
