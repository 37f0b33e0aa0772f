// Which elements of the monitor's lists reach which reading.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "frame_lists.h"

namespace {

// Appends the raw bytes of one element to the byte list of the given metric order, so each list
// holds packed elements of one type back to back, the layout the reader walks.
template <typename T>
void Add(MetricLists& l, int order, const T& e) {
    auto& v = l.lists[order];
    const size_t at = v.size();
    v.resize(at + sizeof e);
    std::memcpy(v.data() + at, &e, sizeof e);
}

// The element is value-initialised with {}, so every field not set here is zero.
void AddGpu(MetricLists& l, int order, int64_t gpu, double value) {
    fv::GpuElement e{};
    e.gpuIndex = gpu;
    e.value = value;
    Add(l, order, e);
}

void AddPower(MetricLists& l, int64_t gpu, double watts) {
    fv::PowerElement e{};
    e.gpuIndex = gpu;
    e.value = watts;
    Add(l, fv::kBoardPower, e);
}

void AddFan(MetricLists& l, int64_t gpu, int64_t fan, double rpm) {
    fv::FanElement e{};
    e.gpuIndex = gpu;
    e.fanIndex = fan;
    e.value = rpm;
    Add(l, fv::kFanSpeed, e);
}

// A game adds one element with the same GPU index to each of the two frame-rate lists.
void AddGame(MetricLists& l, int64_t gpu, double avg, double p99) {
    fv::AppElement e{};
    e.gpuIndex = gpu;
    e.value = avg;
    Add(l, fv::kAvgFrameRate, e);
    e.value = p99;
    Add(l, fv::k99FrameRate, e);
}

// Two GPUs; a game on GPU 1 listed before one on GPU 0.
MetricLists TwoGpus() {
    MetricLists l;
    for (int g = 0; g < 2; ++g) {
        // The fractional values show that readings are truncated: 1500.9 reads as 1500 for GPU 0,
        // and 1600.9 reads as 1600 for GPU 1.
        AddGpu(l, fv::kGraphicsClock, g, 1500.9 + 100 * g);
        AddGpu(l, fv::kTemperature, g, 61.5 + g);
        AddGpu(l, fv::kGpuUsage, g, 37 + g);
        AddGpu(l, fv::kMemoryClock, g, 7001 + g);
        AddGpu(l, fv::kCoreVoltage, g, 875.2 + g);
        AddGpu(l, fv::kPowerPercent, g, 99);     // kept, not shown
        AddGpu(l, fv::kMemoryUsage, g, 98);      // kept, not shown
        AddPower(l, g, 201.7 + g);
        // Each speed encodes its GPU and fan: GPU 1, fan 2 gives 1000 + 100 + 20 = 1120.
        for (int f = 0; f < 3; ++f) AddFan(l, g, f, 1000 + 100 * g + 10 * f);
    }
    // Added first, the GPU 1 game becomes element 0 of both frame-rate lists.
    AddGame(l, 1, 143.8, 97.3);
    AddGame(l, 0, 60.0, 55.0);
    return l;
}

TEST(FrameRateReadings, OnlyTheSelectedGpuAndFirstGameReachTheReadings) {
    const MetricLists l = TwoGpus();
    struct Case {
        int gpu;
        int32_t graphics, memory, temp, volt, usage, power;
    } cases[] = {
        {0, 1500, 7001, 61, 875, 37, 201},
        {1, 1600, 7002, 62, 876, 38, 202},
    };
    for (const Case& c : cases) {
        // Zeroed so that the readings the monitor does not feed can be checked below to still be
        // 0.
        int32_t r[kReadingCount] = {};
        ReadGpuReadings(l, c.gpu, false, r);
        SCOPED_TRACE(c.gpu);
        EXPECT_EQ(r[kReadingGraphicsClock], c.graphics);
        EXPECT_EQ(r[kReadingMemoryClock], c.memory);
        EXPECT_EQ(r[kReadingTemperature], c.temp);
        EXPECT_EQ(r[kReadingCoreVoltage], c.volt);
        EXPECT_EQ(r[kReadingGpuUsage], c.usage);
        EXPECT_EQ(r[kReadingBoardPower], c.power);
        // The first game, although it runs on GPU 1.
        EXPECT_EQ(r[kReadingAvgFrameRate], 143);
        EXPECT_EQ(r[kReading99FrameRate], 97);
        // Readings the monitor does not feed are left alone.
        for (int i : {1, 2, 4, 5, 8, 10, 11, 13, 15}) EXPECT_EQ(r[i], 0) << i;
    }
}

TEST(FrameRateReadings, FanIndexesWithAndWithoutSwap) {
    const MetricLists l = TwoGpus();
    struct Case {
        int gpu;
        bool swap;
        int32_t fan1, fan2, fan3;
    } cases[] = {
        {0, false, 1000, 1010, 1020},
        {0, true, 1010, 1000, 1020},
        {1, false, 1100, 1110, 1120},
        {1, true, 1110, 1100, 1120},
    };
    for (const Case& c : cases) {
        int32_t r[kReadingCount] = {};
        // With swap set, the first two fans trade places: GPU 0 reads 1010 then 1000, and its
        // third fan stays at 1020.
        ReadGpuReadings(l, c.gpu, c.swap, r);
        SCOPED_TRACE(testing::Message() << "gpu " << c.gpu << " swap " << c.swap);
        EXPECT_EQ(r[kReadingFan1Speed], c.fan1);
        EXPECT_EQ(r[kReadingFan2Speed], c.fan2);
        EXPECT_EQ(r[kReadingFan3Speed], c.fan3);
    }
}

TEST(FrameRateReadings, LastElementCountsMissingGpuKeepsValuesNoGameIsZero) {
    MetricLists l;
    AddGpu(l, fv::kGraphicsClock, 0, 1400);
    AddGpu(l, fv::kGraphicsClock, 0, 1450);   // the last one of GPU 0 counts
    AddGpu(l, fv::kGraphicsClock, 1, 9999);
    AddFan(l, 0, 3, 5555);                    // no such reading: ignored
    int32_t r[kReadingCount];
    // Filled with 7 so that a reading left alone can be told apart from one written as 0.
    for (int i = 0; i < kReadingCount; ++i) r[i] = 7;
    // The later 1450 must win over 1400, and GPU 1's 9999 must not reach GPU 0's reading.
    ReadGpuReadings(l, 0, false, r);
    EXPECT_EQ(r[kReadingGraphicsClock], 1450);
    EXPECT_EQ(r[kReadingTemperature], 7);     // no element for GPU 0: kept
    EXPECT_EQ(r[kReadingFan1Speed], 7);
    EXPECT_EQ(r[kReadingFan3Speed], 7);
    EXPECT_EQ(r[kReadingAvgFrameRate], 0);    // no game running
    EXPECT_EQ(r[kReading99FrameRate], 0);
}

TEST(FrameRateReadings, TruncateReadingIsDefinedForEveryDouble) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double in;
        int32_t out;
    } cases[] = {
        {3.99, 3}, {-3.99, -3}, {0.0, 0}, {2147483646.5, 2147483646},
        {1e300, INT32_MAX}, {inf, INT32_MAX}, {-inf, INT32_MIN},
        {std::nan(""), 0},
    };
    // Expected results: truncation toward zero, clamping to the int32 limits for huge or infinite
    // values, and 0 for NaN.
    for (const Case& c : cases) EXPECT_EQ(TruncateReading(c.in), c.out) << c.in;
}

} // namespace
