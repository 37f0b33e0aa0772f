// The driver binding: one module handle and a cache of resolved functions,
// both behind one lock so wrappers may run on several threads at once.
#include "nvapi_binding.h"

#include <windows.h>

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace {

using QueryInterfaceFn = void* (*)(unsigned int id);

struct Binding {
    std::mutex lock;
    HMODULE module = nullptr;
    QueryInterfaceFn query = nullptr;
    std::unordered_map<uint32_t, void*> functions;   // also remembers misses (nullptr)
};

Binding& TheBinding() {
    static Binding binding;
    return binding;
}

std::atomic<uint64_t> g_calls{0};

} // namespace

namespace nvapi_detail {
void CountCall() { g_calls.fetch_add(1, std::memory_order_relaxed); }
} // namespace nvapi_detail

uint64_t NvApiCallCount() { return g_calls.load(std::memory_order_relaxed); }

bool LoadNvAPI() {
    Binding& b = TheBinding();
    std::lock_guard<std::mutex> guard(b.lock);
    if (b.module)
        return b.query != nullptr;
    // The system directory only: a DLL planted beside the program or in the
    // current directory would otherwise run with the panel's rights.
    HMODULE module = LoadLibraryExW(L"nvapi64.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!module)
        return false;
    auto query = reinterpret_cast<QueryInterfaceFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "nvapi_QueryInterface")));
    if (!query) {
        FreeLibrary(module);
        return false;
    }
    b.module = module;
    b.query = query;
    b.functions.clear();
    return true;
}

bool IsNvAPILoaded() {
    Binding& b = TheBinding();
    std::lock_guard<std::mutex> guard(b.lock);
    return b.query != nullptr;
}

void UnloadNvAPI() {
    Binding& b = TheBinding();
    std::lock_guard<std::mutex> guard(b.lock);
    b.functions.clear();
    b.query = nullptr;
    if (b.module) {
        FreeLibrary(b.module);
        b.module = nullptr;
    }
}

void* NvApiFunction(uint32_t id) {
    Binding& b = TheBinding();
    std::lock_guard<std::mutex> guard(b.lock);
    if (!b.query)
        return nullptr;
    auto found = b.functions.find(id);
    if (found != b.functions.end())
        return found->second;
    void* fn = b.query(id);
    b.functions.emplace(id, fn);
    return fn;
}
