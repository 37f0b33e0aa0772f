// The lighting layer's settings seam on the registry store: one GPU value
// read or written as text under the card's key.
#pragma once

#include "gpu_value_store.h"

class RegistryGpuValueStore : public lighting::GpuValueStore {
public:
    RegistryGpuValueStore(const wchar_t* company, const wchar_t* app)
        : company_(company), app_(app) {}

    bool ReadGpuValue(int gpu, const char* name, char* buffer, size_t size) override;
    bool WriteGpuInt(int gpu, const char* name, int32_t value) override;
    bool WriteGpuUInt(int gpu, const char* name, uint32_t value) override;

private:
    const wchar_t* company_;
    const wchar_t* app_;
};
