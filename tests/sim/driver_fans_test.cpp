// Fan records: the fan-cooler interface with policies and arbiters, and the
// older cooler interface.
#include "driver_fixture.h"

namespace simtest {
namespace {

// Adds a helper that sends one fan-cooler control entry to the first GPU.
class Fans : public DriverTest {
protected:
    // Sends one fan-cooler control entry.
    int32_t Control(uint32_t cooler, uint32_t duty, bool manual)
    {
        // Record(0x5AC, 1) gives 1452 bytes at version 1, with the entry count in byte 8. The
        // first entry starts at 44 and holds the cooler ID, the duty percent at 48 and the manual
        // flag at 52. It is sent through 0xA58971A5, which the call log names
        // SetFanCoolersControl.
        auto r = Record(0x5AC, 1);
        r[8] = 1;
        Wr32(r.data(), 44, cooler);
        Wr32(r.data(), 48, duty);
        Wr32(r.data(), 52, manual ? 1 : 0);
        return Call(0xA58971A5, r);
    }
};

TEST_F(Fans, CoolerInformationStatusAndControlByOffset)
{
    Start();
    auto info = Record(0x62C, 1);
    // Bit 0 of the word at 4 must be set and the count in byte 8 must be 2. Info entries start at
    // 44 with a stride of 48 and hold cooler ID i + 1, a flag bit and 3300 at +12.
    ASSERT_EQ(Call(0xFB85B01E, info), 0);
    EXPECT_EQ(Rd32(info.data(), 4) & 1, 1u);
    ASSERT_EQ(info[8], 2);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(Rd32(info.data(), 44 + 48 * i), i + 1);
        EXPECT_EQ(Rd32(info.data(), 44 + 48 * i + 4) & 1, 1u);
        EXPECT_EQ(Rd32(info.data(), 44 + 48 * i + 12), 3300u);
    }
    // Fixed duty: the duty and the RPM move; the control shows manual.
    vgpu::Mark();
    ASSERT_EQ(Control(2, 60, true), 0);
    auto status = Record(0x6A8, 1);
    ASSERT_EQ(Call(0x35AED5E8, status), 0);
    // The count is in byte 4 and status entries start at 40 with a stride of 52, so fan 2 is at
    // 92. Its 1980 at +4 is 60 % of the 3300 the info record gives. The duty of 60 is at +16, with
    // 30 and 100 at +8 and +12.
    ASSERT_EQ(status[4], 2);
    size_t fan2 = 40 + 52;
    EXPECT_EQ(Rd32(status.data(), fan2), 2u);
    EXPECT_EQ(Rd32(status.data(), fan2 + 4), 1980u);
    EXPECT_EQ(Rd32(status.data(), fan2 + 8), 30u);
    EXPECT_EQ(Rd32(status.data(), fan2 + 12), 100u);
    EXPECT_EQ(Rd32(status.data(), fan2 + 16), 60u);
    EXPECT_EQ(Rd32(status.data(), 40 + 16), 0u) << "fan 1 still stopped (fan stop, cool card)";
    auto control = Record(0x5AC, 1);
    ASSERT_EQ(Call(0x814B209F, control), 0);
    // Control entries have a stride of 44, so cooler 2 is at 88, with its duty at +4 and its
    // manual bit at +8. This matches the layout the set helper writes.
    EXPECT_EQ(control[8], 2);
    EXPECT_EQ(Rd32(control.data(), 44 + 44 + 4), 60u);
    EXPECT_EQ(Rd32(control.data(), 44 + 44 + 8) & 1, 1u);
    // The log holds exactly one entry, so neither getter called after the mark is logged.
    EXPECT_EQ(Calls(), std::vector<std::string>{"gpu0 SetFanCoolersControl cooler=2 duty=60 manual=1"});

    // Back to automatic; a cooler that is not there is refused.
    ASSERT_EQ(Control(2, 0, false), 0);
    EXPECT_EQ(Get("gpu0.fan2.manual"), "0");
    EXPECT_EQ(Get("gpu0.fan2.duty"), "0");
    // Cooler 3 does not exist on this two-cooler card, and a duty of 101 exceeds 100; both are
    // refused with -5.
    EXPECT_EQ(Control(3, 50, true), -5);
    EXPECT_EQ(Control(1, 101, true), -5);
}

// Each case sets the temperature and fan stop in the machine and reads the derived automatic duty
// directly, without any DLL call. At 41.5 degrees the duty is 0 with fan stop and 30 without it.
// At 57.5 degrees it is 45, and from 85 degrees up it stays at 100.
TEST_F(Fans, AutomaticDutyFollowsTheDriverCurveWithFanStop)
{
    Start();
    struct {
        const char* temp;
        const char* fanstop;
        const char* duty;
    } cases[] = {{"41.5", "1", "0"}, {"41.5", "0", "30"}, {"57.5", "1", "45"}, {"85", "1", "100"}, {"95", "1", "100"}};
    for (auto& c : cases) {
        Set("gpu0.temp", c.temp);
        Set("gpu0.fan1.fanstop", c.fanstop);
        EXPECT_EQ(Get("gpu0.fan1.duty"), c.duty) << c.temp << " fanstop " << c.fanstop;
    }
}

TEST_F(Fans, PolicyCurvesSetReadBackAndRestore)
{
    Start();
    auto info = Record(0x4C, 2);
    ASSERT_EQ(Call(0x52B76D12, info), 0);
    EXPECT_EQ(Rd32(info.data(), 4) & 1, 1u);

    // Byte 4 holds the count, and the entry at 20 starts with the policy index byte. Three curve
    // points follow at 24 with a stride of 12, each holding a temperature, a duty and an RPM. The
    // temperatures are degrees times 256. The duties are fractions of 65536: 19660 and 45875 are
    // 30 % and 70 %, and 65536 is 100 %.
    auto set = Record(220, 2);
    set[4] = 1;
    set[20] = 1;   // policy index 1: fan ID 2 on a two-fan card
    const uint32_t t[3] = {30 * 256, 60 * 256, 80 * 256}, d[3] = {19660, 45875, 65536}, rpm[3] = {900, 2300, 3300};
    for (size_t p = 0; p < 3; ++p) {
        Wr32(set.data(), 24 + 12 * p, t[p]);
        Wr32(set.data(), 28 + 12 * p, d[p]);
        Wr32(set.data(), 32 + 12 * p, rpm[p]);
    }
    ASSERT_EQ(Call(0xC181947A, set), 0);
    auto get = Record(220, 2);
    Wr32(get.data(), 216, 1);
    ASSERT_EQ(Call(0xE543C540, get), 0);
    // The get returns both policies, with entries at 20 and a stride of 52. Entry 1 is therefore
    // at 72, with its points from +4 at a stride of 12.
    ASSERT_EQ(get[4], 2);
    size_t e1 = 20 + 52;
    EXPECT_EQ(get[e1], 1);
    for (size_t p = 0; p < 3; ++p) {
        EXPECT_EQ(Rd32(get.data(), e1 + 4 + 12 * p), t[p]);
        EXPECT_EQ(Rd32(get.data(), e1 + 8 + 12 * p), d[p]);
        EXPECT_EQ(Rd32(get.data(), e1 + 12 + 12 * p), rpm[p]);
    }
    EXPECT_EQ(Get("gpu0.fan2.curve.is_default"), "0");

    // The defaults flag returns the fan to the driver's own curve.
    Wr32(set.data(), 216, 1);
    ASSERT_EQ(Call(0xC181947A, set), 0);
    // After the defaults flag, the first curve point reads back as 50 degrees.
    EXPECT_EQ(Get("gpu0.fan2.curve.p0.temp"), "50.00");
    EXPECT_EQ(Get("gpu0.fan2.curve.is_default"), "1");

    // A version-1 control answer carries no curve.
    auto v1 = Record(0x38, 1);
    ASSERT_EQ(Call(0xE543C540, v1), 0);
    EXPECT_EQ(v1[4], 2);
    // Limiting the driver to version 1 makes a version 2 info call answer -104 rather than -9.
    Set("driver.ver.fan_policies", "1");
    auto v2 = Record(0x4C, 2);
    EXPECT_EQ(Call(0x52B76D12, v2), -104) << "callers fall back on -104";
}

TEST_F(Fans, ArbitersSwitchFanStop)
{
    Start();
    auto info = Record(0x524, 1);
    ASSERT_EQ(Call(0xDDDFDA38, info), 0);
    EXPECT_EQ(info[4], 2);
    EXPECT_EQ(info[40 + 40] & 1, 1);
    EXPECT_EQ(info[40 + 40 + 4], 1);
    // A single entry, with arbiter index 0 in byte 36 and word 40 set to 0, clears fan stop on fan
    // 1. Fan 1 then gets the 30 % duty.
    auto set = Record(0x124, 1);
    set[4] = 1;
    set[36] = 0;
    Wr32(set.data(), 40, 0);
    ASSERT_EQ(Call(0x44CD3014, set), 0);
    EXPECT_EQ(Get("gpu0.fan1.fanstop"), "0");
    EXPECT_EQ(Get("gpu0.fan1.duty"), "30") << "no longer allowed to stand still";
    auto get = Record(0x124, 1);
    ASSERT_EQ(Call(0x600F612E, get), 0);
    EXPECT_EQ(get[4], 2);
    // Get entries start at 36 with a stride of 8. Entry 0 now has bit 0 clear, while entry 1 still
    // has it set.
    EXPECT_EQ(Rd32(get.data(), 36 + 4) & 1, 0u);
    EXPECT_EQ(Rd32(get.data(), 36 + 8 + 4) & 1, 1u);
}

TEST_F(Fans, OlderCoolerInterface)
{
    Start("pstates20");
    auto info = Record(0x62C, 1);
    EXPECT_EQ(Call(0xFB85B01E, info), -104) << "the fan-cooler interface is missing";

    // Version 4 with 0x558 bytes gives word 0x40558, and 7 is passed as the argument, as in
    // kArgRecords. The word at 24 is the lowest duty the cooler accepts, which the clamp to 25
    // further down relies on. In automatic mode the word at 40 equals the one at 36.
    auto settings = Record(0x558, 4);
    ASSERT_EQ(Fn<ArgRecordFn>(0xDA141340)(gpus_[0], 7, settings.data()), 0);
    EXPECT_EQ(Rd32(settings.data(), 4), 1u);
    EXPECT_EQ(Rd32(settings.data(), 16), 20u);
    EXPECT_EQ(Rd32(settings.data(), 20), 100u);
    EXPECT_EQ(Rd32(settings.data(), 24), 25u);
    EXPECT_EQ(Rd32(settings.data(), 28), 100u);
    uint32_t defaultPolicy = Rd32(settings.data(), 36);
    EXPECT_EQ(Rd32(settings.data(), 40), defaultPolicy) << "automatic";

    // The levels record carries a duty of 55 at 4 and 1 at 8. These read back as settings words 32
    // and 40.
    auto levels = Record(0xA4, 1);
    Wr32(levels.data(), 4, 55);
    Wr32(levels.data(), 8, 1);
    ASSERT_EQ(Fn<ArgRecordFn>(0x891FA0AE)(gpus_[0], 7, levels.data()), 0);
    ASSERT_EQ(Fn<ArgRecordFn>(0xDA141340)(gpus_[0], 7, settings.data()), 0);
    EXPECT_EQ(Rd32(settings.data(), 32), 55u);
    EXPECT_EQ(Rd32(settings.data(), 40), 1u);
    EXPECT_EQ(Value(0x5F608315), 1595u) << "tachometer: 55 % of 2900 RPM";

    // A duty below what the cooler accepts is held at its minimum.
    Wr32(levels.data(), 4, 10);
    ASSERT_EQ(Fn<ArgRecordFn>(0x891FA0AE)(gpus_[0], 7, levels.data()), 0);
    EXPECT_EQ(Get("gpu0.fan1.duty"), "25");

    // The call with a null pointer and zero puts the cooler back under automatic control.
    ASSERT_EQ(Fn<int32_t (*)(void*, uint32_t*, uint32_t)>(0x8F6ED0FB)(gpus_[0], nullptr, 0), 0);
    EXPECT_EQ(Get("gpu0.fan1.manual"), "0");

    // With the driver limited to version 3, the version 4 record answers -9, while a 0x508-byte
    // version 3 record still answers.
    Set("driver.ver.cooler_settings", "3");
    EXPECT_EQ(Fn<ArgRecordFn>(0xDA141340)(gpus_[0], 7, settings.data()), -9);
    auto v3 = Record(0x508, 3);
    ASSERT_EQ(Fn<ArgRecordFn>(0xDA141340)(gpus_[0], 7, v3.data()), 0);
    EXPECT_EQ(Rd32(v3.data(), 16), 20u);
}

} // namespace
} // namespace simtest
