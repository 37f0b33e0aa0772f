// Power and thermal policies and the frame-rate limit in DRS sessions.
#include "driver_fixture.h"

namespace simtest {
namespace {

class Policies : public DriverTest {};

TEST_F(Policies, PowerInformationStatusAndTopology)
{
    Start();
    // The call fills this record; byte 5 is the entry count, asserted as 1 so the reads from
    // offset 8 stay inside entry 0, whose words at 8+16, 8+28 and 8+40 are the three power values,
    // the outer two being the bounds the set call enforces below.
    auto info = Record(0x8C8, 2);
    ASSERT_EQ(Call(0x34206D86, info), 0);
    EXPECT_NE(info[4], 0);
    ASSERT_EQ(info[5], 1);
    EXPECT_EQ(Rd32(info.data(), 8 + 0), 0u);
    EXPECT_EQ(Rd32(info.data(), 8 + 16), 50000u);
    EXPECT_EQ(Rd32(info.data(), 8 + 28), 100000u);
    EXPECT_EQ(Rd32(info.data(), 8 + 40), 120000u);

    auto set = Record(0x558, 2);
    // Byte 4 is the entry count and entry 0 starts at byte 8 with its target 12 bytes in, the same
    // layout the status call fills.
    set[4] = 1;
    Wr32(set.data(), 8, 0);
    Wr32(set.data(), 8 + 12, 115000);
    ASSERT_EQ(Call(0xAD95F5ED, set), 0);
    auto status = Record(0x558, 2);
    status[4] = 1;
    ASSERT_EQ(Call(0x70916171, status), 0);
    EXPECT_EQ(Rd32(status.data(), 8 + 12), 115000u);
    // The loop reuses the set record, so each try differs only in the target: one below the lowest
    // and one above the highest reported value, both refused with -5.
    for (uint32_t bad : {49999u, 120001u}) {
        Wr32(set.data(), 8 + 12, bad);
        EXPECT_EQ(Call(0xAD95F5ED, set), -5) << bad;
    }
    // The machine key still holds 115000, so the refused calls left the earlier target in place.
    EXPECT_EQ(Get("gpu0.power.p0.target_pcm"), "115000");

    auto topo = Record(0x18, 1);
    ASSERT_EQ(Call(0xA4DFD3F2, topo), 0);
    EXPECT_EQ(topo[5], 1);
    // The drawn value goes straight into the machine state and must come back unchanged at 8+8 of
    // channel 0's entry.
    Set("gpu0.power.ch0.drawn_pcm", "87654");
    auto drawn = Record(0x48, 1);
    drawn[4] = 1;
    ASSERT_EQ(Call(0xEDCF624E, drawn), 0);
    EXPECT_EQ(Rd32(drawn.data(), 8 + 8), 87654u);
}

TEST_F(Policies, ThermalTargetsInQuarterDegreesAndPriority)
{
    Start();
    // Thermal values travel in 1/256 of a degree: the minimum 41.5 comes back as 41.5 * 256 =
    // 10624, and the default and maximum as 83 and 90 times 256.
    Set("gpu0.thermal.p0.min", "41.5");
    Set("gpu0.thermal.p0.max", "90");
    auto info = Record(0x578, 3);
    ASSERT_EQ(Call(0x0D258BB5, info), 0);
    EXPECT_EQ(info[4] & 1, 1);
    ASSERT_EQ(info[5], 1);
    EXPECT_EQ(Rd32(info.data(), 8), 1u);
    EXPECT_EQ(Rd32(info.data(), 8 + 8), 255u);
    EXPECT_EQ(RdS32(info.data(), 8 + 12), 10624);
    EXPECT_EQ(RdS32(info.data(), 8 + 16), 83 * 256);
    EXPECT_EQ(RdS32(info.data(), 8 + 20), 90 * 256);
    // Bit 0 of byte 8+24 is the priority flag, set by default.
    EXPECT_EQ(info[8 + 24] & 1, 1);

    auto set = Record(0x548, 3);
    set[4] = 1;
    Wr32(set.data(), 8, 1);
    // 22707 is 88.7 degrees in 1/256 steps (88.7 * 256 = 22707.2, truncated); byte 8+12 is the
    // priority flag that the status call must return.
    Wr32(set.data(), 8 + 8, 22707);
    set[8 + 12] = 1;
    ASSERT_EQ(Call(0x34C0B13D, set), 0);
    auto status = Record(0x548, 3);
    status[4] = 1;
    Wr32(status.data(), 8, 1);
    ASSERT_EQ(Call(0xE9C425A1, status), 0);
    EXPECT_EQ(RdS32(status.data(), 8 + 8), 22707);
    EXPECT_EQ(status[8 + 12] & 1, 1);
    // One 1/256 step above the 90-degree maximum is refused.
    Wr32(set.data(), 8 + 8, 90 * 256 + 1);
    EXPECT_EQ(Call(0x34C0B13D, set), -5);

    // The older, shorter record versions are still answered, with the default at the same offset
    // as in version 3.
    for (uint32_t version : {2u, 1u}) {
        auto old = Record(version == 2 ? 0x68 : 0x58, version);
        EXPECT_EQ(Call(0x0D258BB5, old), 0) << version;
        EXPECT_EQ(RdS32(old.data(), 8 + 16), 83 * 256);
    }
}

// The frame-rate limit lives in the driver's settings: sessions, the base
// profile and saving, as the panel drives them.
class Drs : public DriverTest {
protected:
    using SessionFn = int32_t (*)(void*);
    // Creates a session, runs the second session call on it, then fetches the profile into
    // profile_; every later call uses the profile of the latest Open, so each reopened session
    // must come through here.
    void* Open()
    {
        void* session = nullptr;
        EXPECT_EQ(Fn<int32_t (*)(void**)>(0x0694D52E)(&session), 0);
        EXPECT_EQ(Fn<SessionFn>(0x375DBD6B)(session), 0);
        void* profile = nullptr;
        EXPECT_EQ(Fn<int32_t (*)(void*, void**)>(0xDA8466A0)(session, &profile), 0);
        profile_ = profile;
        return session;
    }
    // Reads the frame-rate setting by its ID into a 12320-byte record; the ID is echoed at offset
    // 4100 and the value sits at 8220. *fps is written only when the status is 0, so on -160
    // (setting absent) the caller's value is left as it was.
    int32_t GetLimit(void* session, uint32_t* fps)
    {
        auto r = Record(12320, 1);
        int32_t status = Fn<int32_t (*)(void*, void*, uint32_t, void*)>(0x73BF8338)(session, profile_, 0x10835002, r.data());
        if (status == 0) {
            EXPECT_EQ(Rd32(r.data(), 4100), 0x10835002u);
            *fps = Rd32(r.data(), 8220);
        }
        return status;
    }
    void Close(void* session) { EXPECT_EQ(Fn<SessionFn>(0xDAD9CFF8)(session), 0); }
    void* profile_ = nullptr;
};

TEST_F(Drs, SetSaveReadDeleteAcrossSessions)
{
    Start();
    void* s = Open();
    uint32_t fps = 0;
    EXPECT_EQ(GetLimit(s, &fps), -160) << "no limit in the default machine";
    auto set = Record(12320, 1);
    Wr32(set.data(), 4100, 0x10835002);
    Wr32(set.data(), 4104, 0);
    Wr32(set.data(), 8220, 60);
    ASSERT_EQ(Fn<int32_t (*)(void*, void*, void*)>(0x577DD202)(s, profile_, set.data()), 0);
    // Setting the value changes only the session; the machine key shows no limit until the save
    // call below.
    EXPECT_EQ(Get("drs.frl.present"), "0") << "unsaved";
    ASSERT_EQ(Fn<SessionFn>(0xFCBC7E14)(s), 0);
    Close(s);
    // The saved value reaches the machine state and outlives the session.
    EXPECT_EQ(Get("drs.frl.value"), "60");

    s = Open();
    ASSERT_EQ(GetLimit(s, &fps), 0);
    EXPECT_EQ(fps, 60u);
    auto del = Fn<int32_t (*)(void*, void*, uint32_t)>(0xE4A26362);
    // The second delete finds nothing and returns the same -160 as a read of a missing setting.
    ASSERT_EQ(del(s, profile_, 0x10835002), 0);
    EXPECT_EQ(del(s, profile_, 0x10835002), -160);
    ASSERT_EQ(Fn<SessionFn>(0xFCBC7E14)(s), 0);
    Close(s);

    s = Open();
    EXPECT_EQ(GetLimit(s, &fps), -160) << "a deleted setting is gone for the next session";
    Close(s);
    // Close destroyed the handle, so destroying it again returns -101.
    EXPECT_EQ(Fn<SessionFn>(0xDAD9CFF8)(s), -101) << "a destroyed session is gone";
}

} // namespace
} // namespace simtest
