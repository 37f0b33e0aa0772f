/*
 * Keeps byte copies of records per handle and record id, in a map guarded by a mutex and switched
 * on and off by an atomic flag. Both recall and keep first drop the whole map when the GPU table's
 * generation has changed, so a handle reused by a rebuilt table never gets an older card's copy. A
 * copy is handed back only when its size equals the requested length.
 */
#include "fixed_records.h"

#include "gpu_table.h"

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace {

std::atomic<bool> g_keep{false};
std::mutex g_lock;   // the clock-offset workers read the VF points too
uint32_t g_generation = 0;
std::map<std::pair<NvPhysicalGpuHandle, uint32_t>, std::vector<unsigned char>> g_kept;

// Under g_lock: a rebuilt table may give a handle to another card.
void ForgetAnOlderTable() {
    // Comparing generations lets a single stored number stand for the whole map's validity.
    if (g_generation == GetGpuTableGeneration())
        return;
    g_kept.clear();
    g_generation = GetGpuTableGeneration();
}

} // namespace

void KeepFixedRecords(bool keep) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_keep = keep;
    // Turning keeping off also empties the map, so turning it on again starts with fresh reads.
    if (!keep)
        g_kept.clear();
}

namespace gpucall {

bool RecallFixedRecord(uint32_t id, NvPhysicalGpuHandle handle, void* rec, size_t length) {
    if (!g_keep)
        return false;
    std::lock_guard<std::mutex> hold(g_lock);
    ForgetAnOlderTable();
    const auto kept = g_kept.find({handle, id});
    // A copy of a different size counts as not kept, so the caller reads the driver instead.
    if (kept == g_kept.end() || kept->second.size() != length)
        return false;
    std::memcpy(rec, kept->second.data(), length);
    return true;
}

void KeepFixedRecord(uint32_t id, NvPhysicalGpuHandle handle, const void* rec, size_t length) {
    // A null handle is never stored.
    if (!g_keep || !handle)
        return;
    std::lock_guard<std::mutex> hold(g_lock);
    ForgetAnOlderTable();
    const auto* bytes = static_cast<const unsigned char*>(rec);
    g_kept[{handle, id}].assign(bytes, bytes + length);
}

} // namespace gpucall
