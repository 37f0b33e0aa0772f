/*
 * Implements the frame-rate SDK's calls over a map of sessions guarded by one mutex. A client
 * opens a session, subscribes to metric ids, and polls to take a snapshot from the sampler. It
 * then fetches in two steps: first with no buffers, to learn each list's length, then with
 * buffers, to copy at most that many elements. Settings from the sampled machine can inject a poll
 * status, a fetch status and varying snapshot sizes.
 */
#include "fvsdk_sdk.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vgpu::fvsdk {
namespace {

// Indexed by metric order, the same index GetMetricInfo uses for kMetricIds and kElementBytes.
const char* const kMetricNames[fv::kMetricCount] = {
    "average frame rate", "99th-percentile frame rate", "average frame time",
    "graphics clock", "GPU temperature", "GPU usage", "board power",
    "board power percent", "fan speed", "memory clock", "core voltage",
    "memory usage",
};

} // namespace

// The caller must hold lock_; the pointer stays valid only until that session is erased.
Sdk::SessionState* Sdk::Find(fv::Session session) {
    auto it = sessions_.find(session);
    return it == sessions_.end() ? nullptr : &it->second;
}

int Sdk::GetVersion(uint32_t* version) const {
    if (!version) return fv::kErrInvalidArgument;
    *version = fv::kSdkVersion;
    return fv::kOk;
}

int Sdk::OpenSession(fv::Session* session) {
    if (!session) return fv::kErrInvalidArgument;
    std::lock_guard<std::mutex> hold(lock_);
    // Ids come from a counter that only increases, so a closed id is not handed out again.
    if (sessions_.size() >= kMaxSessions) return fv::kErrTooManySessions;
    const fv::Session id = nextSession_++;
    sessions_[id] = SessionState{};
    *session = id;
    return fv::kOk;
}

int Sdk::CloseSession(fv::Session session) {
    std::lock_guard<std::mutex> hold(lock_);
    // erase returns how many it removed, so an unknown or already closed id gives
    // kErrInvalidSession.
    return sessions_.erase(session) ? fv::kOk : fv::kErrInvalidSession;
}

int Sdk::Subscribe(fv::Session session, const uint32_t* ids, uint32_t count) {
    // Every id is checked before the lock. One unknown id rejects the whole call and leaves the
    // old set as it was; duplicate ids are accepted.
    if (!ids || count == 0 || count > fv::kMetricCount) return fv::kErrInvalidArgument;
    for (uint32_t i = 0; i < count; ++i)
        if (fv::MetricOrderOf(ids[i]) < 0) return fv::kErrUnknownMetric;
    std::lock_guard<std::mutex> hold(lock_);
    SessionState* s = Find(session);
    if (!s) return fv::kErrInvalidSession;
    // Subscribing again replaces the set; data already taken stays valid.
    s->subscribed.assign(ids, ids + count);
    return fv::kOk;
}

int Sdk::Unsubscribe(fv::Session session) {
    std::lock_guard<std::mutex> hold(lock_);
    SessionState* s = Find(session);
    if (!s) return fv::kErrInvalidSession;
    s->subscribed.clear();
    // Without a snapshot, Fetch answers kErrNoData until the next successful Poll.
    s->hasSnapshot = false;
    return fv::kOk;
}

int Sdk::Poll(fv::Session session) {
    // Sample outside the session lock: the machine has a lock of its own.
    MachineSample sample;
    const bool sampled = sampler_ && sampler_(&sample);
    std::lock_guard<std::mutex> hold(lock_);
    SessionState* s = Find(session);
    if (!s) return fv::kErrInvalidSession;
    // The checks run in order: a missing session, an empty subscription, a pause, a failed sample,
    // then the injected poll status.
    if (s->subscribed.empty()) return fv::kErrNotSubscribed;
    if (s->paused) return fv::kErrPaused;
    if (!sampled) return fv::kErrGeneric;
    // A poll_status other than kOk is returned as is, and the snapshot is left untouched.
    if (sample.settings.pollStatus != fv::kOk) return sample.settings.pollStatus;
    // With a 500 ms interval and the last snapshot at 1000 ms, a poll at 1300 ms gives kNoNewData
    // and a poll at 1500 ms builds a new one. The first poll always builds.
    if (s->hasSnapshot && sample.nowMs - s->snapshotMs < s->pollIntervalMs) return fv::kNoNewData;
    // With resize on, repeat cycles from 1 to 5 by poll count: polls 0, 5 and 10 use 1, and poll 3
    // uses 4.
    const int repeat = sample.settings.resize ? 1 + static_cast<int>(s->polls % 5) : 1;
    BuildSnapshot(sample, repeat, &s->power, &s->snapshot);
    s->hasSnapshot = true;
    s->snapshotMs = sample.nowMs;
    // The fetch status is latched here, so a changed setting reaches Fetch only after the next
    // successful poll.
    s->fetchStatus = sample.settings.fetchStatus;
    ++s->polls;
    return fv::kOk;
}

int Sdk::Fetch(fv::Session session, fv::FetchEntry* entries, uint32_t count) {
    if (!entries || count == 0 || count > fv::kMetricCount) return fv::kErrInvalidArgument;
    std::lock_guard<std::mutex> hold(lock_);
    SessionState* s = Find(session);
    if (!s) return fv::kErrInvalidSession;
    if (s->subscribed.empty()) return fv::kErrNotSubscribed;
    if (!s->hasSnapshot) return fv::kErrNoData;
    bool anyBuffer = false;
    for (uint32_t i = 0; i < count; ++i) {
        const fv::FetchEntry& e = entries[i];
        // Every entry is checked before anything is written, so one bad entry fails the call with
        // no entry changed.
        if (e.version != fv::kFetchEntryVersion) return fv::kErrBadVersion;
        if (fv::MetricOrderOf(e.metricId) < 0) return fv::kErrUnknownMetric;
        if (std::find(s->subscribed.begin(), s->subscribed.end(), e.metricId) ==
            s->subscribed.end())
            return fv::kErrNotSubscribed;
        anyBuffer = anyBuffer || e.buffer != nullptr;
    }
    // The counts step runs only when every buffer is null; a single non-null buffer makes this the
    // copy step.
    if (!anyBuffer) {
        // First step: how many elements each list holds.
        if (s->fetchStatus != fv::kCountsFilled) return s->fetchStatus;
        for (uint32_t i = 0; i < count; ++i)
            entries[i].elementCount = s->snapshot.Count(fv::MetricOrderOf(entries[i].metricId));
        return fv::kCountsFilled;
    }
    // Second step: never more than the caller made room for.
    for (uint32_t i = 0; i < count; ++i) {
        fv::FetchEntry& e = entries[i];
        const int order = fv::MetricOrderOf(e.metricId);
        // Copies the smaller of the caller's count and the list's length: asking for 10 from a
        // 4-element list gives 4, and elementCount is rewritten to what was copied.
        uint64_t n = std::min<uint64_t>(e.elementCount, s->snapshot.Count(order));
        // In the copy step, an entry with no buffer reports 0 elements.
        if (!e.buffer) n = 0;
        if (n) std::memcpy(e.buffer, s->snapshot.lists[order].data(), n * fv::kElementBytes[order]);
        e.elementCount = n;
    }
    return fv::kOk;
}

int Sdk::GetMetricCount(uint32_t* count) const {
    if (!count) return fv::kErrInvalidArgument;
    *count = fv::kMetricCount;
    return fv::kOk;
}

int Sdk::GetMetricInfo(uint32_t index, fv::MetricInfo* info) const {
    if (!info || index >= fv::kMetricCount) return fv::kErrInvalidArgument;
    // Zeroing first leaves every unused name byte and every other field at zero.
    std::memset(info, 0, sizeof *info);
    info->metricId = fv::kMetricIds[index];
    info->elementBytes = static_cast<uint32_t>(fv::kElementBytes[index]);
    // snprintf truncates to fit name and always adds the terminator.
    std::snprintf(info->name, sizeof info->name, "%s", kMetricNames[index]);
    return fv::kOk;
}

int Sdk::GetAdapterCount(uint32_t* count) {
    if (!count) return fv::kErrInvalidArgument;
    MachineSample sample;
    if (!sampler_ || !sampler_(&sample)) return fv::kErrGeneric;
    *count = static_cast<uint32_t>(std::min(std::max(sample.gpuCount, 0), kMaxSampleGpus));
    return fv::kOk;
}

int Sdk::GetStatusText(int status, char* text, uint32_t capacity) {
    if (!text || capacity == 0) return fv::kErrInvalidArgument;
    // An unknown code still succeeds, with "unknown status"; any text longer than capacity - 1
    // characters is cut short.
    const char* t = "unknown status";
    switch (status) {
    case fv::kOk: t = "success"; break;
    case fv::kNoNewData: t = "no new data"; break;
    case fv::kCountsFilled: t = "element counts filled"; break;
    case fv::kErrGeneric: t = "error"; break;
    case fv::kErrInvalidArgument: t = "invalid argument"; break;
    case fv::kErrInvalidSession: t = "invalid session"; break;
    case fv::kErrNotSubscribed: t = "metric not subscribed"; break;
    case fv::kErrNoData: t = "no data polled yet"; break;
    case fv::kErrUnknownMetric: t = "unknown metric"; break;
    case fv::kErrBadVersion: t = "unsupported request version"; break;
    case fv::kErrTooManySessions: t = "too many sessions"; break;
    case fv::kErrPaused: t = "session paused"; break;
    }
    std::snprintf(text, capacity, "%s", t);
    return fv::kOk;
}

int Sdk::SetPollInterval(fv::Session session, uint32_t intervalMs) {
    std::lock_guard<std::mutex> hold(lock_);
    SessionState* s = Find(session);
    if (!s) return fv::kErrInvalidSession;
    // Any value is taken, including 0, which lets every poll build a snapshot.
    s->pollIntervalMs = intervalMs;
    return fv::kOk;
}

int Sdk::GetPollInterval(fv::Session session, uint32_t* intervalMs) {
    if (!intervalMs) return fv::kErrInvalidArgument;
    std::lock_guard<std::mutex> hold(lock_);
    SessionState* s = Find(session);
    if (!s) return fv::kErrInvalidSession;
    *intervalMs = s->pollIntervalMs;
    return fv::kOk;
}

int Sdk::Pause(fv::Session session) {
    std::lock_guard<std::mutex> hold(lock_);
    SessionState* s = Find(session);
    if (!s) return fv::kErrInvalidSession;
    // A pause keeps the snapshot: Fetch still serves it while Poll answers kErrPaused.
    s->paused = true;
    return fv::kOk;
}

int Sdk::Resume(fv::Session session) {
    std::lock_guard<std::mutex> hold(lock_);
    SessionState* s = Find(session);
    if (!s) return fv::kErrInvalidSession;
    s->paused = false;
    return fv::kOk;
}

int Sdk::GetSubscription(fv::Session session, uint32_t* ids, uint32_t* count) {
    if (!count) return fv::kErrInvalidArgument;
    std::lock_guard<std::mutex> hold(lock_);
    SessionState* s = Find(session);
    if (!s) return fv::kErrInvalidSession;
    const uint32_t have = static_cast<uint32_t>(s->subscribed.size());
    // With ids null, only the count is reported. With room for 2 and 3 subscribed, count becomes
    // 3, nothing is copied and the result is kErrInvalidArgument.
    if (ids) {
        if (*count < have) {
            *count = have;
            return fv::kErrInvalidArgument;
        }
        std::copy(s->subscribed.begin(), s->subscribed.end(), ids);
    }
    *count = have;
    return fv::kOk;
}

} // namespace vgpu::fvsdk
