// A bus block of its own for each test, with transfer and key helpers.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "i2c_bus.h"

namespace vgpu::i2c::test {

using Bytes = std::vector<uint8_t>;

class Bus {
public:
    // The block is kStateBytes zeroed bytes held as 64-bit words, which gives it 8-byte alignment,
    // and it is reset before first use.
    Bus() : words_(new uint64_t[kStateBytes / 8]()) { Reset(block()); }

    void* block() { return words_.get(); }

    bool Set(const std::string& key, const std::string& value) {
        return ApplyKey(block(), key.c_str(), value.c_str());
    }

    std::map<std::string, std::string> Keys() {
        std::map<std::string, std::string> keys;
        // Dump calls back once per key with the map as context; the lambda has no captures, so it
        // converts to a plain function pointer.
        Dump(block(), [](void* c, const char* k, const char* v) {
            (*static_cast<std::map<std::string, std::string>*>(c))[k] = v;
        }, &keys);
        return keys;
    }
    // Rebuilds the full map on each call; a key the dump does not list comes back as <missing>,
    // which keeps absent keys apart from empty values.
    std::string Get(const std::string& key) {
        const auto keys = Keys();
        const auto it = keys.find(key);
        return it == keys.end() ? "<missing>" : it->second;
    }

    // One-byte register address, as the panel sends it.
    int Write(uint8_t address, uint8_t reg, const Bytes& data, uint8_t port = 1) {
        Bytes copy = data;
        // Transfer fields in order: write flag, port, address, register pointer and length, data
        // pointer and length; empty data is passed as a null pointer.
        const Transfer t{true, port, address, &reg, 1, copy.empty() ? nullptr : copy.data(), copy.size()};
        return Carry(block(), t, 0);
    }
    int Read(uint8_t address, uint8_t reg, size_t length, Bytes* out, uint8_t port = 1) {
        // out is sized and zeroed first, so a refused read leaves zeros of the requested length.
        out->assign(length, 0);
        const Transfer t{false, port, address, &reg, 1, out->empty() ? nullptr : out->data(), length};
        return Carry(block(), t, 0);
    }
    // No register address, as the loader protocol goes.
    int WriteRaw(uint8_t address, const Bytes& data) {
        Bytes copy = data;
        // A null register pointer with length 0 sends the bytes to the device as they are.
        const Transfer t{true, 1, address, nullptr, 0, copy.empty() ? nullptr : copy.data(), copy.size()};
        return Carry(block(), t, 0);
    }
    int ReadRaw(uint8_t address, size_t length, Bytes* out) {
        out->assign(length, 0);
        const Transfer t{false, 1, address, nullptr, 0, out->data(), length};
        return Carry(block(), t, 0);
    }

private:
    std::unique_ptr<uint64_t[]> words_;
};

} // namespace vgpu::i2c::test
