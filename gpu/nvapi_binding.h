// Our own binding of the display driver's interface: nvapi64.dll is loaded
// from the system directory only, nvapi_QueryInterface hands out each function
// by its 32-bit ID, and each function is looked up once and kept. Safe to call
// from several threads at once. Other programs of the suite resolve their own
// extra IDs through the same cache (NvApiFunction).
#pragma once

#include <cstdint>

#include "nv_interface_ids.h"
#include "nv_status.h"

// Opaque driver handles.
using NvPhysicalGpuHandle = void*;
using NvDrsSessionHandle = void*;
using NvDrsProfileHandle = void*;

// Loads nvapi64.dll (from the system directory only) and resolves
// nvapi_QueryInterface. True when the binding is usable; loading again is a
// no-op. Never calls NvAPI_Initialize (InitializeNvAPI does that).
bool LoadNvAPI();
bool IsNvAPILoaded();

// Forgets every resolved function and frees the DLL. The caller stops every
// thread that may still call into the driver first.
void UnloadNvAPI();

// The driver function for an interface ID, or nullptr when the binding is
// not loaded or the driver has no such function. Looked up once, then kept.
void* NvApiFunction(uint32_t id);

// Calls the driver function for id with exactly the given argument types
// (x64 has a single calling convention). Missing function:
// kNvNoImplementation, without calling anything.
namespace nvapi_detail {
void CountCall();
}
template <class... Args>
gpurec::NvStatus NvApiCall(uint32_t id, Args... args) {
    using Fn = gpurec::NvStatus (*)(Args...);
    Fn fn = reinterpret_cast<Fn>(NvApiFunction(id));
    if (!fn)
        return gpurec::kNvNoImplementation;
    nvapi_detail::CountCall();
    return fn(args...);
}

// How many driver calls NvApiCall has made in this process (benchmarks and
// tests that check a path does not reach the driver).
uint64_t NvApiCallCount();
