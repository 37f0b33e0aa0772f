/*
 * Fills an FvFunctions table by asking the query function for each function ID in turn. The table
 * reaches the caller only when every lookup succeeds.
 */
#include "fv_functions.h"

#include <cstring>

namespace {

template <typename Fn>
bool Resolve(fv::QueryInterfaceFn query, uint32_t id, Fn* slot) {
    // The pointer is stored even when null; the returned bool lets the && chain in
    // ResolveFvFunctions stop at the first missing function.
    void* p = query(id);
    *slot = reinterpret_cast<Fn>(p);
    return p != nullptr;
}

} // namespace

bool ResolveFvFunctions(fv::QueryInterfaceFn query, FvFunctions* out) {
    if (!out) return false;
    // Cleared before query is checked, so *out is zeroed on every failure path, including a null
    // query.
    std::memset(out, 0, sizeof *out);
    if (!query) return false;
    FvFunctions f{};
    const bool ok = Resolve(query, fv::kFnGetVersion, &f.getVersion) &&
                    Resolve(query, fv::kFnOpenSession, &f.openSession) &&
                    Resolve(query, fv::kFnCloseSession, &f.closeSession) &&
                    Resolve(query, fv::kFnSubscribe, &f.subscribe) &&
                    Resolve(query, fv::kFnUnsubscribe, &f.unsubscribe) &&
                    Resolve(query, fv::kFnPoll, &f.poll) &&
                    Resolve(query, fv::kFnFetch, &f.fetch) &&
                    Resolve(query, fv::kFnGetMetricCount, &f.getMetricCount) &&
                    Resolve(query, fv::kFnGetMetricInfo, &f.getMetricInfo) &&
                    Resolve(query, fv::kFnGetAdapterCount, &f.getAdapterCount) &&
                    Resolve(query, fv::kFnGetStatusText, &f.getStatusText) &&
                    Resolve(query, fv::kFnSetPollInterval, &f.setPollInterval) &&
                    Resolve(query, fv::kFnGetPollInterval, &f.getPollInterval) &&
                    Resolve(query, fv::kFnPause, &f.pause) &&
                    Resolve(query, fv::kFnResume, &f.resume) &&
                    Resolve(query, fv::kFnGetSubscription, &f.getSubscription);
    // f is copied out only on full success, so a partial table never reaches *out.
    if (ok) *out = f;
    return ok;
}
