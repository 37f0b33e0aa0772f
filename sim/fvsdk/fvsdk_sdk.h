// The frame-rate SDK's behaviour behind its exported functions: sessions,
// subscriptions, poll and the two-step fetch. It reads the machine through a
// sampler, so the same code runs in FvSDK_x64.dll and in native tests.
// Thread-safe: one lock guards the sessions. Portable.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "fv_abi.h"
#include "fvsdk_snapshot.h"

namespace vgpu::fvsdk {

// Fills a sample of the machine now; false when the machine cannot be read.
using Sampler = std::function<bool(MachineSample*)>;

constexpr int kMaxSessions = 64;

class Sdk {
public:
    explicit Sdk(Sampler sampler) : sampler_(std::move(sampler)) {}

    int GetVersion(uint32_t* version) const;
    int OpenSession(fv::Session* session);
    int CloseSession(fv::Session session);
    int Subscribe(fv::Session session, const uint32_t* ids, uint32_t count);
    int Unsubscribe(fv::Session session);
    int Poll(fv::Session session);
    int Fetch(fv::Session session, fv::FetchEntry* entries, uint32_t count);
    int GetMetricCount(uint32_t* count) const;
    int GetMetricInfo(uint32_t index, fv::MetricInfo* info) const;
    int GetAdapterCount(uint32_t* count);
    static int GetStatusText(int status, char* text, uint32_t capacity);
    int SetPollInterval(fv::Session session, uint32_t intervalMs);
    int GetPollInterval(fv::Session session, uint32_t* intervalMs);
    int Pause(fv::Session session);
    int Resume(fv::Session session);
    int GetSubscription(fv::Session session, uint32_t* ids, uint32_t* count);

private:
    struct SessionState {
        std::vector<uint32_t> subscribed;   // metric IDs, in the caller's order
        uint32_t pollIntervalMs = 0;        // least machine time between two snapshots
        bool paused = false;
        bool hasSnapshot = false;
        uint64_t snapshotMs = 0;
        uint64_t polls = 0;                 // snapshots taken (drives the resize fault)
        int fetchStatus = fv::kCountsFilled;
        Snapshot snapshot;
        PowerRange power{};
    };
    SessionState* Find(fv::Session session);

    Sampler sampler_;
    std::mutex lock_;
    std::map<fv::Session, SessionState> sessions_;
    fv::Session nextSession_ = 0x5E550001;
};

} // namespace vgpu::fvsdk
