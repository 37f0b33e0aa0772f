// The SDK stand-in: its scenario keys, its simulated game, sessions and the
// two-step fetch with the element layouts the client reads.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fvsdk_game.h"
#include "fvsdk_sdk.h"
#include "fvsdk_settings.h"
#include "sdk_table.h"

namespace {

using namespace vgpu::fvsdk;

// The lambda captures nothing, so it converts to a plain callback, and the map travels through the
// context pointer.
std::map<std::string, std::string> DumpMap(const void* block) {
    std::map<std::string, std::string> m;
    Dump(block, [](void* c, const char* k, const char* v) {
        (*static_cast<std::map<std::string, std::string>*>(c))[k] = v;
    }, &m);
    return m;
}

TEST(FvsdkModel, KeysAreCheckedAppliedAndListed) {
    std::vector<uint8_t> block(kStateBytes, 0);
    // An all-zero block, before Reset, reads as the defaults.
    EXPECT_EQ(ReadSettings(block.data()).present, 1) << "an unset block reads as the defaults";
    Reset(block.data());
    struct Case {
        const char* key;
        const char* value;
        bool ok;
    } cases[] = {
        {"fvsdk.present", "0", true},       {"fvsdk.present", "2", false},
        {"fvsdk.fetch_status", "-3", true}, {"fvsdk.poll_status", "1", true},
        {"fvsdk.resize", "1", true},        {"fvsdk.resize", "yes", false},
        {"fvsdk.game1.fps", "59.5", true},  {"fvsdk.game1.gpu", "1", true},
        {"fvsdk.game1.jitter", "91", false}, {"fvsdk.game1.fps", "-1", false},
        {"fvsdk.game4.fps", "60", false},   {"fvsdk.game0.speed", "1", false},
        {"fvsdk.nothing", "1", false},      {"gpu0.fan1.duty", "50", false},
        {"fvsdk.game0.fps", "", false},     {"fvsdk.game0.fps", "nan", false},
    };
    // The refusals cover present=2, a non-number, jitter 91, a negative fps, game4 (while game1 is
    // accepted), an unknown field, a key outside fvsdk, an empty value and nan.
    for (const Case& c : cases) EXPECT_EQ(ApplyKey(block.data(), c.key, c.value), c.ok) << c.key << "=" << c.value;
    auto m = DumpMap(block.data());
    EXPECT_EQ(m["fvsdk.present"], "0");
    EXPECT_EQ(m["fvsdk.fetch_status"], "-3");
    EXPECT_EQ(m["fvsdk.poll_status"], "1");
    EXPECT_EQ(m["fvsdk.resize"], "1");
    EXPECT_EQ(m["fvsdk.game1.fps"], "59.5");
    EXPECT_EQ(m["fvsdk.game1.gpu"], "1");
    // Every game0.fps value was refused, so game0 keeps the value 90 that Reset gave it.
    EXPECT_EQ(m["fvsdk.game0.fps"], "90");
    // Every listed key is accepted back as it stands.
    std::vector<uint8_t> copy(kStateBytes, 0);
    Reset(copy.data());
    // Round trip: each dumped key is applied to a freshly reset block, and the resulting dump must
    // equal the original.
    for (const auto& kv : m) EXPECT_TRUE(ApplyKey(copy.data(), kv.first.c_str(), kv.second.c_str())) << kv.first;
    EXPECT_EQ(DumpMap(copy.data()), m);
    // Reset undoes the accepted keys, bringing present back to 1 after it was set to 0.
    Reset(block.data());
    EXPECT_EQ(DumpMap(block.data())["fvsdk.present"], "1");
}

TEST(FvsdkGame, FiguresFollowTheGameAndRepeat) {
    struct Case {
        double fps, jitter, tolerancePct;   // a slow game has few frames to average
    } cases[] = {{60, 0, 0.1}, {90, 15, 3}, {144, 40, 5}, {0.5, 10, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        const GameSettings game{c.fps, c.jitter, 0, 0};
        const GameFigures f = SampleGame(game, 0, 123456);
        // The tolerance grows for slow or jittery games because fewer frames are averaged.
        EXPECT_NEAR(f.avgFps, c.fps, c.fps * c.tolerancePct / 100.0);
        EXPECT_LE(f.fps99, f.avgFps + 1e-9);
        // The 1% low stays above fps/(1 + jitter/100); for example, 144 fps with jitter 40 keeps
        // fps99 at or above about 102.86.
        EXPECT_GE(f.fps99, c.fps / (1.0 + c.jitter / 100.0) - 1e-9);
        // The frame time is 1000/avgFps; for example, 60 fps gives about 16.67 ms.
        EXPECT_NEAR(f.avgFrameTimeMs, 1000.0 / f.avgFps, 1e-9);
        // The times 123456 and 123999 fall in the same second, so the figures must repeat exactly.
        const GameFigures again = SampleGame(game, 0, 123999);   // same second
        EXPECT_EQ(again.avgFps, f.avgFps);
        EXPECT_EQ(again.fps99, f.fps99);
    }
    // A game at 0 fps produces no frames.
    EXPECT_EQ(SampleGame(GameSettings{0, 10, 0, 0}, 0, 5000).frames, 0u);
}

// A session subscribed to all twelve metrics and polled once.
struct Fetcher {
    // Every Fetcher shares the single process-wide SDK, so the destructor must close its session.
    Sdk& sdk = sdktest::TheSdk();
    fv::Session session = 0;
    fv::FetchEntry entries[fv::kMetricCount];

    // The machine is set before the session opens so the first poll sees it.
    explicit Fetcher(const MachineSample& m) {
        sdktest::Machine().Set(m);
        EXPECT_EQ(sdk.OpenSession(&session), fv::kOk);
        EXPECT_EQ(sdk.Subscribe(session, fv::kMetricIds, fv::kMetricCount), fv::kOk);
        Clear();
    }
    ~Fetcher() { sdk.CloseSession(session); }
    // Resets each entry to the first-step shape: count 0 and no buffer, which asks only for
    // counts.
    void Clear() {
        for (int i = 0; i < fv::kMetricCount; ++i)
            entries[i] = fv::FetchEntry{fv::kFetchEntryVersion, fv::kMetricIds[i], 0, nullptr};
    }
    int Fetch() { return sdk.Fetch(session, entries, fv::kMetricCount); }
};

// Uses memcpy because element fields may sit at offsets that are unaligned for T.
template <typename T>
T At(const std::vector<uint8_t>& bytes, size_t offset) {
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

TEST(FvsdkFetch, TwoStepsGiveCountsThenElementsAtTheirOffsets) {
    // Two GPUs with three fans each, and a game at 75 fps on GPU 1.
    Fetcher f(sdktest::MakeMachine(2, 3, 75.0, 1));
    EXPECT_EQ(f.Fetch(), fv::kErrNoData) << "nothing to fetch before a poll";
    ASSERT_EQ(f.sdk.Poll(f.session), fv::kOk);
    ASSERT_EQ(f.Fetch(), fv::kCountsFilled);
    // Most per-GPU metrics have two elements, one per GPU; fan speed has 6 (2 GPUs × 3 fans).
    const uint64_t expected[fv::kMetricCount] = {1, 1, 1, 2, 2, 2, 2, 2, 6, 2, 2, 2};
    std::vector<uint8_t> buffers[fv::kMetricCount];
    for (int i = 0; i < fv::kMetricCount; ++i) {
        EXPECT_EQ(f.entries[i].elementCount, expected[i]) << i;
        // Filling with 0xEE makes any byte the SDK leaves unwritten visible.
        buffers[i].assign(expected[i] * fv::kElementBytes[i], 0xEE);
        f.entries[i].buffer = buffers[i].data();
    }
    ASSERT_EQ(f.Fetch(), fv::kOk);
    // Second GPU's graphics clock: GPU index at 24, value at 32 of a 40-byte element.
    const auto& clock = buffers[fv::kGraphicsClock];
    EXPECT_EQ(At<int64_t>(clock, 40 + 24), 1);
    // GPU 1's graphics clock is 1500 + 100·1 = 1600.
    EXPECT_EQ(At<double>(clock, 40 + 32), 1600.0);
    // GPU 1's voltage is 900 + 1 = 901, read from the second 40-byte element.
    EXPECT_EQ(At<double>(buffers[fv::kCoreVoltage], 40 + 32), 901.0);
    EXPECT_EQ(At<double>(buffers[fv::kTemperature], 32), 50.7);
    // Board power: value at 56, GPU index at 72 of an 80-byte element.
    EXPECT_EQ(At<double>(buffers[fv::kBoardPower], 80 + 56), 160.9);
    EXPECT_EQ(At<int64_t>(buffers[fv::kBoardPower], 80 + 72), 1);
    // Fans: GPU at 24, fan index at 32, value at 40 of a 48-byte element.
    const auto& fans = buffers[fv::kFanSpeed];
    // Element 5 is GPU 1, fan 2 (1·3 + 2), whose speed is 1000 + 100 + 20 = 1120.
    EXPECT_EQ(At<int64_t>(fans, 5 * 48 + 24), 1);
    EXPECT_EQ(At<int64_t>(fans, 5 * 48 + 32), 2);
    EXPECT_EQ(At<double>(fans, 5 * 48 + 40), 1120.0);
    // The game: value at 48 of a 56-byte element.
    EXPECT_NEAR(At<double>(buffers[fv::kAvgFrameRate], 48), 75.0, 4.0);
    // The 1 at offset 8 equals the gameGpu of 1 passed to MakeMachine.
    EXPECT_EQ(At<int64_t>(buffers[fv::kAvgFrameRate], 8), 1);
}

TEST(FvsdkFetch, SecondStepWritesNoMoreThanTheRoomGiven) {
    Fetcher f(sdktest::MakeMachine(2, 3));
    ASSERT_EQ(f.sdk.Poll(f.session), fv::kOk);
    ASSERT_EQ(f.Fetch(), fv::kCountsFilled);
    // 48 bytes hold one fan element; the 16 bytes after it act as a guard.
    std::vector<uint8_t> room(48 + 16, 0xEE);   // one fan element and a guard
    f.entries[fv::kFanSpeed].elementCount = 1;
    f.entries[fv::kFanSpeed].buffer = room.data();
    // A count with a null buffer comes back as 0 and nothing is written.
    f.entries[fv::kGraphicsClock].elementCount = 5;   // more than there is, and no buffer
    ASSERT_EQ(f.Fetch(), fv::kOk);
    EXPECT_EQ(f.entries[fv::kFanSpeed].elementCount, 1u);
    EXPECT_EQ(f.entries[fv::kGraphicsClock].elementCount, 0u);
    for (size_t i = 48; i < room.size(); ++i) ASSERT_EQ(room[i], 0xEE) << i;
    // The one element written is GPU 0, fan 0, at 1000 RPM.
    EXPECT_EQ(At<double>(room, 40), 1000.0);
}

TEST(FvsdkFetch, ForcedAnswersAndResizedLists) {
    MachineSample m = sdktest::MakeMachine(1, 2);
    // A forced fetch status is returned as is, and no counts are filled.
    m.settings.fetchStatus = 5;
    {
        Fetcher f(m);
        ASSERT_EQ(f.sdk.Poll(f.session), fv::kOk);
        EXPECT_EQ(f.Fetch(), 5);
        EXPECT_EQ(f.entries[fv::kFanSpeed].elementCount, 0u);
    }
    m.settings.fetchStatus = fv::kCountsFilled;
    m.settings.pollStatus = 7;
    {
        Fetcher f(m);
        EXPECT_EQ(f.sdk.Poll(f.session), 7);
    }
    m.settings.pollStatus = 0;
    // resize makes the fan list change length from poll to poll; with one GPU of two fans, each
    // count is a multiple of 2.
    m.settings.resize = 1;
    {
        Fetcher f(m);
        std::vector<uint64_t> counts;
        for (int i = 0; i < 6; ++i) {
            ASSERT_EQ(f.sdk.Poll(f.session), fv::kOk);
            // Clear turns each fetch back into a first step; otherwise the counts from the
            // previous round would remain in the entries.
            f.Clear();
            ASSERT_EQ(f.Fetch(), fv::kCountsFilled);
            counts.push_back(f.entries[fv::kFanSpeed].elementCount);
            EXPECT_EQ(counts.back() % 2, 0u) << "whole sets of the GPU's two fans";
        }
        EXPECT_NE(counts[0], counts[1]);
        EXPECT_NE(counts[1], counts[2]);
    }
}

TEST(FvsdkSession, RefusesWhatIsNotValid) {
    Sdk& sdk = sdktest::TheSdk();
    sdktest::Machine().Set(sdktest::MakeMachine(1, 1));
    fv::Session s = 0;
    ASSERT_EQ(sdk.OpenSession(&s), fv::kOk);
    fv::FetchEntry e{fv::kFetchEntryVersion, fv::kMetricIds[0], 0, nullptr};
    const uint32_t unknown = 0x12345678;
    EXPECT_EQ(sdk.Poll(s), fv::kErrNotSubscribed);
    EXPECT_EQ(sdk.Subscribe(s, &unknown, 1), fv::kErrUnknownMetric);
    EXPECT_EQ(sdk.Subscribe(s, fv::kMetricIds, 0), fv::kErrInvalidArgument);
    // Offsetting kMetricIds by 3 subscribes only the fourth metric, the graphics clock.
    EXPECT_EQ(sdk.Subscribe(s, fv::kMetricIds + 3, 1), fv::kOk);   // graphics clock only
    EXPECT_EQ(sdk.Poll(s), fv::kOk);
    // The entry still names kMetricIds[0], which is not subscribed.
    EXPECT_EQ(sdk.Fetch(s, &e, 1), fv::kErrNotSubscribed);
    e.metricId = fv::kMetricIds[3];
    e.version = 0x10017;
    EXPECT_EQ(sdk.Fetch(s, &e, 1), fv::kErrBadVersion);
    e.version = fv::kFetchEntryVersion;
    EXPECT_EQ(sdk.Fetch(s, &e, 1), fv::kCountsFilled);
    // Adding 999 produces a handle that no open session has.
    EXPECT_EQ(sdk.Fetch(s + 999, &e, 1), fv::kErrInvalidSession);
    EXPECT_EQ(sdk.Pause(s), fv::kOk);
    EXPECT_EQ(sdk.Poll(s), fv::kErrPaused);
    EXPECT_EQ(sdk.Resume(s), fv::kOk);
    EXPECT_EQ(sdk.SetPollInterval(s, 5000), fv::kOk);
    // A 5000 ms interval is longer than the 1000 ms the fake machine advances per sample, so the
    // poll finds nothing new.
    EXPECT_EQ(sdk.Poll(s), fv::kNoNewData) << "the fake machine moves 1 s per sample";
    uint32_t ids[fv::kMetricCount];
    uint32_t n = 0;
    // Called with n = 0, it refuses and sets n to the count needed (1); the second call with that
    // room succeeds.
    EXPECT_EQ(sdk.GetSubscription(s, ids, &n), fv::kErrInvalidArgument);
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(sdk.GetSubscription(s, ids, &n), fv::kOk);
    EXPECT_EQ(ids[0], fv::kMetricIds[3]);
    EXPECT_EQ(sdk.Unsubscribe(s), fv::kOk);
    EXPECT_EQ(sdk.Fetch(s, &e, 1), fv::kErrNotSubscribed);
    EXPECT_EQ(sdk.CloseSession(s), fv::kOk);
    // A second close is refused, and the closed handle is refused afterwards.
    EXPECT_EQ(sdk.CloseSession(s), fv::kErrInvalidSession);
    EXPECT_EQ(sdk.Poll(s), fv::kErrInvalidSession);
}

TEST(FvsdkSession, DescribesItselfAndTheMachine) {
    Sdk& sdk = sdktest::TheSdk();
    sdktest::Machine().Set(sdktest::MakeMachine(3, 1));
    uint32_t v = 0;
    EXPECT_EQ(sdk.GetAdapterCount(&v), fv::kOk);
    // The adapter count equals the GPU count given to MakeMachine.
    EXPECT_EQ(v, 3u);
    EXPECT_EQ(sdk.GetMetricCount(&v), fv::kOk);
    EXPECT_EQ(v, 12u);
    for (uint32_t i = 0; i < 12; ++i) {
        fv::MetricInfo info;
        ASSERT_EQ(sdk.GetMetricInfo(i, &info), fv::kOk);
        EXPECT_EQ(info.metricId, fv::kMetricIds[i]);
        EXPECT_EQ(info.elementBytes, fv::kElementBytes[i]);
        EXPECT_GT(std::strlen(info.name), 0u);
    }
    fv::MetricInfo info;
    EXPECT_EQ(sdk.GetMetricInfo(12, &info), fv::kErrInvalidArgument);
    char text[8];
    // Eight bytes of room leave 7 characters plus the terminator, exactly the length of "invalid".
    EXPECT_EQ(Sdk::GetStatusText(fv::kErrInvalidSession, text, sizeof text), fv::kOk);
    EXPECT_STREQ(text, "invalid");   // cut to the room given, terminated
}

} // namespace
