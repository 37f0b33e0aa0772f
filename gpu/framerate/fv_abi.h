// The binary interface of the driver's frame-rate SDK (FvSDK_x64.dll) as this
// suite uses it: metric IDs, the fetch request, the element layouts of each
// metric's list and the functions handed out by fv_QueryInterface.
// Portable: no Windows headers, fixed-width types only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fv {

// ---- status words -------------------------------------------------------
constexpr int kOk = 0;
constexpr int kNoNewData = 1;          // poll: nothing new since the last fetch
constexpr int kCountsFilled = 2;       // first fetch: element counts written
constexpr int kErrGeneric = -1;
constexpr int kErrInvalidArgument = -2;
constexpr int kErrInvalidSession = -3;
constexpr int kErrNotSubscribed = -4;
constexpr int kErrNoData = -5;         // fetch before any poll answered 0
constexpr int kErrUnknownMetric = -6;
constexpr int kErrBadVersion = -7;
constexpr int kErrTooManySessions = -8;
constexpr int kErrPaused = -9;

constexpr uint32_t kSdkVersion = 0x00010000;  // 1.0: what this client speaks

// ---- metrics, in the order the monitor subscribes to them --------------
constexpr int kMetricCount = 12;

enum MetricOrder : int {
    kAvgFrameRate = 0,       // 56-byte app elements, frames per second
    k99FrameRate = 1,        // 56-byte app elements, frames per second (99th-percentile frame time)
    kAvgFrameTime = 2,       // 56-byte app elements, milliseconds (kept, not shown)
    kGraphicsClock = 3,      // 40-byte GPU elements, MHz
    kTemperature = 4,        // 40-byte GPU elements, degrees C
    kGpuUsage = 5,           // 40-byte GPU elements, percent
    kBoardPower = 6,         // 80-byte power elements, watts
    kPowerPercent = 7,       // 40-byte GPU elements, percent of default power (kept, not shown)
    kFanSpeed = 8,           // 48-byte fan elements, RPM
    kMemoryClock = 9,        // 40-byte GPU elements, MHz
    kCoreVoltage = 10,       // 40-byte GPU elements, mV
    kMemoryUsage = 11,       // 40-byte GPU elements, percent (kept, not shown)
};

constexpr uint32_t kMetricIds[kMetricCount] = {
    0x6C4B1348, 0xCA3E085A, 0x92E4D2CA, 0x567A179A, 0x0ADD87E5, 0xDFE8B08C,
    0x74BDB13C, 0x2BA7949F, 0x4D8E9794, 0x933377A0, 0x06BF2EBE, 0x5BE0DB9E,
};

// ---- element layouts ----------------------------------------------------
// Per application (frame rates): one element per running game.
struct AppElement {
    uint64_t processId;
    int64_t gpuIndex;       // GPU the game renders on
    uint64_t frameCount;    // frames in the measured window
    double windowMs;        // length of the measured window
    double reserved[2];
    double value;
};
// Per GPU (clocks, temperature, usage, voltage ...).
struct GpuElement {
    uint64_t timestampMs;
    uint32_t metricId;
    uint32_t reserved0;
    uint64_t reserved1;
    int64_t gpuIndex;
    double value;
};
// Board power.
struct PowerElement {
    uint64_t timestampMs;
    uint32_t metricId;
    uint32_t reserved0;
    double minWatts;        // lowest reading since the session opened
    double maxWatts;        // highest reading since the session opened
    double reserved1[3];
    double value;           // current watts
    uint64_t reserved2;
    int64_t gpuIndex;
};
// Fan speed: one element per fan of each GPU.
struct FanElement {
    uint64_t timestampMs;
    uint32_t metricId;
    uint32_t reserved0;
    uint64_t reserved1;
    int64_t gpuIndex;
    int64_t fanIndex;       // 0, 1, 2: fan ID 1, 2, 3
    double value;
};

static_assert(sizeof(AppElement) == 56 && offsetof(AppElement, value) == 48, "app element");
static_assert(sizeof(GpuElement) == 40 && offsetof(GpuElement, gpuIndex) == 24 &&
              offsetof(GpuElement, value) == 32, "GPU element");
static_assert(sizeof(PowerElement) == 80 && offsetof(PowerElement, value) == 56 &&
              offsetof(PowerElement, gpuIndex) == 72, "power element");
static_assert(sizeof(FanElement) == 48 && offsetof(FanElement, gpuIndex) == 24 &&
              offsetof(FanElement, fanIndex) == 32 && offsetof(FanElement, value) == 40,
              "fan element");

// Bytes per element of the metric at each order.
constexpr size_t kElementBytes[kMetricCount] = {
    sizeof(AppElement), sizeof(AppElement), sizeof(AppElement), sizeof(GpuElement),
    sizeof(GpuElement), sizeof(GpuElement), sizeof(PowerElement), sizeof(GpuElement),
    sizeof(FanElement), sizeof(GpuElement), sizeof(GpuElement), sizeof(GpuElement),
};

// Order of a metric ID, or -1 when the SDK does not know it.
constexpr int MetricOrderOf(uint32_t id) {
    for (int i = 0; i < kMetricCount; ++i)
        if (kMetricIds[i] == id) return i;
    return -1;
}

// ---- fetch request ------------------------------------------------------
// One entry per metric. First fetch: the SDK writes elementCount. Second
// fetch: buffer holds room for elementCount elements; the SDK fills at most
// that many and writes back how many it filled.
struct FetchEntry {
    uint32_t version;       // kFetchEntryVersion
    uint32_t metricId;
    uint64_t elementCount;
    void* buffer;
};
static_assert(sizeof(void*) == 8, "the SDK is 64-bit only");
static_assert(sizeof(FetchEntry) == 24 && offsetof(FetchEntry, elementCount) == 8 &&
              offsetof(FetchEntry, buffer) == 16, "fetch entry");
constexpr uint32_t kFetchEntryVersion = sizeof(FetchEntry) | (1u << 16);  // 0x10018

// ---- description of one metric -----------------------------------------
struct MetricInfo {
    uint32_t metricId;
    uint32_t elementBytes;
    char name[56];
};

// ---- functions handed out by fv_QueryInterface ---------------------------
using Session = uint64_t;

enum FunctionId : uint32_t {
    kFnGetVersion = 0x46560001,
    kFnOpenSession,
    kFnCloseSession,
    kFnSubscribe,
    kFnUnsubscribe,
    kFnPoll,
    kFnFetch,
    kFnGetMetricCount,
    kFnGetMetricInfo,
    kFnGetAdapterCount,
    kFnGetStatusText,
    kFnSetPollInterval,
    kFnGetPollInterval,
    kFnPause,
    kFnResume,
    kFnGetSubscription,
};
constexpr int kFunctionCount = 16;

extern "C" {
typedef void* (*QueryInterfaceFn)(uint32_t functionId);
typedef int (*GetVersionFn)(uint32_t* version);
typedef int (*OpenSessionFn)(Session* session);
typedef int (*CloseSessionFn)(Session session);
typedef int (*SubscribeFn)(Session session, const uint32_t* metricIds, uint32_t count);
typedef int (*UnsubscribeFn)(Session session);
typedef int (*PollFn)(Session session);
typedef int (*FetchFn)(Session session, FetchEntry* entries, uint32_t count);
typedef int (*GetMetricCountFn)(uint32_t* count);
typedef int (*GetMetricInfoFn)(uint32_t index, MetricInfo* info);
typedef int (*GetAdapterCountFn)(uint32_t* count);
typedef int (*GetStatusTextFn)(int status, char* text, uint32_t capacity);
typedef int (*SetPollIntervalFn)(Session session, uint32_t intervalMs);
typedef int (*GetPollIntervalFn)(Session session, uint32_t* intervalMs);
typedef int (*PauseFn)(Session session);
typedef int (*ResumeFn)(Session session);
// ids may be null to ask only for the count; *count holds the room in ids on
// entry and the number subscribed on return.
typedef int (*GetSubscriptionFn)(Session session, uint32_t* ids, uint32_t* count);
}

} // namespace fv
