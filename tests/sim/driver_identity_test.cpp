// Loading, enumeration, identity and sensor records of the simulated driver.
#include "driver_fixture.h"

namespace simtest {
namespace {

class Identity : public DriverTest {};

TEST_F(Identity, EveryInterfaceIdAnswersAndUnknownIdsAreNull)
{
    Start();
    // Every ID listed must resolve to a function.
    const uint32_t ids[] = {
        0x0150E828, 0xE5AC921F, 0xD9930B07, 0xCEEE8E9F, 0x2DDFB66E, 0xD8265D24, 0x1BB18724, 0xD048C3B1,
        0xACC3DA0A, 0x2D43FB31, 0x2926AAAD, 0x46FBEB03, 0xC7026A87, 0xE3640A56, 0x60DED2ED, 0x927DA4F6,
        0xDCB616C3, 0x57F7CAAC, 0x63E2F56F, 0x0BE17923, 0x86F05D7A, 0x052D0709, 0x465F9BCF, 0xC16C7E2C,
        0x6FF81213, 0x0F4DAE6B, 0x28766157, 0xBA94C56E, 0x1EA54A3B, 0x07BCF4AC, 0x64B43A6A, 0x507B4B59,
        0x23F1B133, 0x0733E009, 0x9DF23CA1, 0xB9306D9B, 0x34206D86, 0x70916171, 0xAD95F5ED, 0xA4DFD3F2,
        0xEDCF624E, 0x0D258BB5, 0xE9C425A1, 0x34C0B13D, 0x0694D52E, 0xDAD9CFF8, 0x375DBD6B, 0xFCBC7E14,
        0xDA8466A0, 0x73BF8338, 0x577DD202, 0xE4A26362, 0x5F608315, 0xDA141340, 0x891FA0AE, 0x8F6ED0FB,
        0xFB85B01E, 0x35AED5E8, 0x814B209F, 0xA58971A5, 0x52B76D12, 0xE543C540, 0xC181947A, 0xDDDFDA38,
        0x600F612E, 0x44CD3014, 0x4D7B0709, 0x283AC65A, 0x3DBF5764, 0x197D065E, 0x1CB41116, 0xBC4AEE25,
        0xC28B73DE, 0x21537AD4, 0xD22BDD7E};
    // query_ is called directly because Fn adds a failure for null, which the unknown IDs in the
    // next loop must return.
    for (uint32_t id : ids) EXPECT_NE(query_(id), nullptr) << std::hex << id;
    for (uint32_t id : {0u, 0x12345678u, 0xFFFFFFFFu}) EXPECT_EQ(query_(id), nullptr) << std::hex << id;
}

TEST_F(Identity, CallsBeforeInitializeAndWithBadHandlesAreRefused)
{
    // Start is bypassed because Load initializes the driver, and this test needs calls made before
    // initialization.
    UsePrivateMachine();
    std::string error;
    ASSERT_TRUE(vgpu::LoadScenario("default", &error)) << error;
    HMODULE dll = LoadLibraryW(DllPath().c_str());
    ASSERT_NE(dll, nullptr);
    auto query = reinterpret_cast<QueryFn>(reinterpret_cast<void*>(GetProcAddress(dll, "nvapi_QueryInterface")));
    void* handles[64];
    uint32_t count = 0;
    // Enumerating before initialization answers -4.
    EXPECT_EQ(reinterpret_cast<EnumFn>(query(0xE5AC921F))(handles, &count), -4);
    ASSERT_EQ(reinterpret_cast<VoidFn>(query(0x0150E828))(), 0);
    uint32_t v = 0;
    // A null handle and a made-up handle both answer -101, and a valid handle with a null output
    // answers -5.
    EXPECT_EQ(reinterpret_cast<ValueFn>(query(0x1BB18724))(nullptr, &v), -101);
    EXPECT_EQ(reinterpret_cast<ValueFn>(query(0x1BB18724))(reinterpret_cast<void*>(0x1234), &v), -101);
    ASSERT_EQ(reinterpret_cast<EnumFn>(query(0xE5AC921F))(handles, &count), 0);
    EXPECT_EQ(reinterpret_cast<ValueFn>(query(0x1BB18724))(handles[0], nullptr), -5);
    // This library is not held in dll_, so TearDown would not unload it and it is freed here.
    reinterpret_cast<VoidFn>(query(0xD22BDD7E))();
    FreeLibrary(dll);
}

TEST_F(Identity, DriverAbsentInitFailingAndNoGpu)
{
    UsePrivateMachine();
    std::string error;
    // The machine is created once per process, and each LoadScenario replaces its contents between
    // the three steps.
    ASSERT_TRUE(vgpu::LoadScenario("nodriver", &error)) << error;
    EXPECT_EQ(LoadLibraryW(DllPath().c_str()), nullptr) << "a machine without the driver refuses the DLL";

    ASSERT_TRUE(vgpu::LoadScenario("initfail", &error)) << error;
    HMODULE dll = LoadLibraryW(DllPath().c_str());
    ASSERT_NE(dll, nullptr);
    auto query = reinterpret_cast<QueryFn>(reinterpret_cast<void*>(GetProcAddress(dll, "nvapi_QueryInterface")));
    // Under initfail the library loads, but initialization answers nonzero.
    EXPECT_NE(reinterpret_cast<VoidFn>(query(0x0150E828))(), 0);
    FreeLibrary(dll);

    // Start still passes here, so initialization succeeds with no GPU. The enumeration fails and
    // resets the count from 7 to 0.
    Start("nogpu");
    EXPECT_TRUE(gpus_.empty());
    void* handles[64];
    uint32_t count = 7;
    EXPECT_NE(Fn<EnumFn>(0xE5AC921F)(handles, &count), 0);
    EXPECT_EQ(count, 0u);
}

TEST_F(Identity, DisplayGpusComeFirstThenComputeModeGpus)
{
    // Load appends the compute-mode GPUs after the display GPUs, so gpus_ holds three handles in
    // that order.
    Start("multi");
    void* display[64];
    void* tcc[64];
    uint32_t nd = 0, nt = 0;
    ASSERT_EQ(Fn<EnumFn>(0xE5AC921F)(display, &nd), 0);
    ASSERT_EQ(Fn<EnumFn>(0xD9930B07)(tcc, &nt), 0);
    EXPECT_EQ(nd, 2u);
    ASSERT_EQ(nt, 1u);
    char name[64];
    using NameFn = int32_t (*)(void*, char*);
    ASSERT_EQ(Fn<NameFn>(0xCEEE8E9F)(tcc[0], name), 0);
    EXPECT_STREQ(name, "NVIDIA RTX A4000");
    ASSERT_EQ(Fn<NameFn>(0xCEEE8E9F)(display[1], name), 0);
    EXPECT_STREQ(name, "NVIDIA GeForce RTX 4070 Ti");
}

TEST_F(Identity, ValuesReadBackAsTheMachineHoldsThem)
{
    Start();
    // Each case writes one machine key and reads it back through its interface. Value presets
    // 0xDEADBEEF, so a call that writes nothing cannot pass.
    struct Case {
        uint32_t id;
        const char* key;
        const char* value;
        uint32_t expected;
    } cases[] = {
        {0x1BB18724, "gpu0.bus.type", "2", 2},       {0xD048C3B1, "gpu0.bus.lanes", "8", 8},
        {0xACC3DA0A, "gpu0.vbios.revision", "0x95041F00", 0x95041F00},
        {0x2D43FB31, "gpu0.vbios.oem", "0x3B", 0x3B}, {0x46FBEB03, "gpu0.memory.kb", "1048063", 1048063},
        {0xC7026A87, "gpu0.cores", "7680", 7680},    {0x927DA4F6, "gpu0.pstate", "8", 8},
        {0x57F7CAAC, "gpu0.memory.type", "17", 17},  {0x63E2F56F, "gpu0.pipes", "60", 60},
        {0x0BE17923, "gpu0.subpipes", "128", 128},   {0x86F05D7A, "gpu0.partitions", "3", 3},
        {0x052D0709, "gpu0.kind", "1", 1},
    };
    for (const Case& c : cases) {
        Set(c.key, c.value);
        EXPECT_EQ(Value(c.id), c.expected) << c.key;
    }
    uint32_t dev, sub, rev, ext;
    using PciFn = int32_t (*)(void*, uint32_t*, uint32_t*, uint32_t*, uint32_t*);
    // These PCI values come from the default scenario, not from any key set here.
    ASSERT_EQ(Fn<PciFn>(0x2DDFB66E)(gpus_[0], &dev, &sub, &rev, &ext), 0);
    EXPECT_EQ(dev, 0x278210DEu);
    EXPECT_EQ(sub, 0xF2961569u);
    EXPECT_EQ(rev, 0xA1u);

    Set("driver.version", "47214");
    uint32_t version = 0;
    char branch[64];
    ASSERT_EQ(Fn<int32_t (*)(uint32_t*, char*)>(0x2926AAAD)(&version, branch), 0);
    EXPECT_EQ(version, 47214u);

    // A 16-byte version 2 record gives word 0x20010. Its third field, 0xA1, matches the PCI
    // revision above.
    auto arch = Record(16, 2);
    ASSERT_EQ(Call(0xD8265D24, arch), 0);
    EXPECT_EQ(Rd32(arch.data(), 4), 0x190u);
    EXPECT_EQ(Rd32(arch.data(), 8), 0x4u);
    EXPECT_EQ(Rd32(arch.data(), 12), 0xA1u);
}

TEST_F(Identity, SensorRecordsByOffset)
{
    Start();
    Set("gpu0.temp", "41.5");
    Set("gpu0.temp.min", "-256");
    Set("gpu0.temp.max", "127");
    // Versions 2 and 1 of the 0x44-byte record share these offsets. The count is at 4, the minimum
    // at 12, the maximum at 16 and the current value at 20. The current 41.5 degrees reads back
    // truncated to 41.
    for (uint32_t version : {2u, 1u}) {
        auto r = Record(0x44, version);
        ASSERT_EQ(Fn<ArgRecordFn>(0xE3640A56)(gpus_[0], 15, r.data()), 0);
        EXPECT_EQ(Rd32(r.data(), 4), 1u);
        EXPECT_EQ(RdS32(r.data(), 8 + 4), -256);
        EXPECT_EQ(RdS32(r.data(), 8 + 8), 127);
        EXPECT_EQ(RdS32(r.data(), 8 + 12), 41);
    }

    Set("gpu0.usage0", "77");
    Set("gpu0.usage1", "12");
    Set("gpu0.usage.mask", "0x3");
    // Mask 0x3 marks slots 0 and 1 as present. Slots are 8 bytes from offset 8, with a flag word
    // followed by a value, so slot 1's value is at 20 and slot 2's flag is at 24.
    auto dyn = Record(0x48, 1);
    ASSERT_EQ(Call(0x60DED2ED, dyn), 0);
    EXPECT_EQ(Rd32(dyn.data(), 8) & 1, 1u);
    EXPECT_EQ(Rd32(dyn.data(), 12), 77u);
    EXPECT_EQ(Rd32(dyn.data(), 20), 12u);
    EXPECT_EQ(Rd32(dyn.data(), 24) & 1, 0u) << "slot 2 absent";

    // Clock type in the low bits of the second word, in every record version
    // (the oldest too): current, base, boost.
    Set("gpu0.clock.memory.base_khz", "10000000");
    Set("gpu0.clock.memory.boost_khz", "10500000");
    // Domain entries are 8 bytes from offset 8, each a flag followed by kHz, and the memory keys
    // appear in domain 4. The current clocks must differ from base, otherwise the loop could not
    // tell the types apart.
    auto now = Record(0x108, 3);
    ASSERT_EQ(Call(0xDCB616C3, now), 0);
    const uint32_t current[] = {Rd32(now.data(), 12), Rd32(now.data(), 12 + 8 * 4)};
    // The domain 0 base and boost values come from the default scenario.
    const uint32_t base[] = {2310000, 10000000}, boost[] = {2610000, 10500000};
    ASSERT_NE(current[0], base[0]);
    ASSERT_NE(current[1], base[1]);
    const uint32_t* byType[] = {current, base, boost};
    for (uint32_t version : {3u, 2u, 1u}) {
        for (uint32_t type = 0; type <= 2; ++type) {
            auto r = Record(0x108, version);
            Wr32(r.data(), 4, type);
            ASSERT_EQ(Call(0xDCB616C3, r), 0);
            const uint32_t* want = byType[type];
            EXPECT_EQ(Rd32(r.data(), 4), type) << "v" << version;
            EXPECT_EQ(Rd32(r.data(), 8 + 8 * 0), 1u);
            EXPECT_EQ(Rd32(r.data(), 12 + 8 * 0), want[0]) << "v" << version << " type " << type;
            EXPECT_EQ(Rd32(r.data(), 8 + 8 * 4), 1u);
            EXPECT_EQ(Rd32(r.data(), 12 + 8 * 4), want[1]) << "v" << version << " type " << type;
            EXPECT_EQ(Rd32(r.data(), 8 + 8 * 1), 0u) << "domain 1 not present";
        }
    }

    Set("gpu0.voltage.uv", "1043750");
    auto rails = Record(0x4C, 1);
    ASSERT_EQ(Call(0x465F9BCF, rails), 0);
    // The rails record holds 0 at 36 and the microvolts at 40. The domains record holds its count
    // at 8 and the value at 16.
    EXPECT_EQ(Rd32(rails.data(), 36), 0u);
    EXPECT_EQ(Rd32(rails.data(), 40), 1043750u);
    auto domains = Record(0x8C, 1);
    ASSERT_EQ(Call(0xC16C7E2C, domains), 0);
    ASSERT_EQ(Rd32(domains.data(), 8), 1u);
    EXPECT_EQ(Rd32(domains.data(), 12 + 4), 1043750u);
}

TEST_F(Identity, VersionWordsTheDriverDoesNotKnowAnswerMinus9)
{
    Start();
    struct Case {
        uint32_t id, size, version;
    } refused[] = {
        {0x60DED2ED, 0x48, 2}, {0xDCB616C3, 0x108, 4}, {0xDCB616C3, 0x100, 3}, {0x6FF81213, 0x1CF8, 4},
        {0x64B43A6A, 0x928, 2}, {0x23F1B133, 0x2420, 1}, {0x34206D86, 0x8C8, 3}, {0xFB85B01E, 0x62C, 2},
        {0x3DBF5764, 0x194C, 2}, {0x21537AD4, 0x5B0C, 4}, {0x21537AD4, 0x1C28, 3},
    };
    // Both unknown versions and known versions with the wrong size answer -9. For example, VF
    // status version 3 exists only at 88844 bytes, so 0x1C28 bytes at version 3 is refused, as is
    // 0x100 bytes for a version 3 clock record.
    for (const Case& c : refused) {
        auto r = Record(c.size, c.version);
        EXPECT_EQ(Call(c.id, r), -9) << std::hex << c.id << " v" << c.version;
    }
    // A driver that knows only older records: the newest-first fallback.
    Set("driver.ver.pstates20", "1");
    Set("driver.ver.clock_frequencies", "1");
    auto p3 = Record(7416, 3), p1 = Record(7316, 1);
    EXPECT_EQ(Call(0x6FF81213, p3), -9);
    EXPECT_EQ(Call(0x6FF81213, p1), 0);
    auto c3 = Record(0x108, 3), c1 = Record(0x108, 1);
    EXPECT_EQ(Call(0xDCB616C3, c3), -9);
    EXPECT_EQ(Call(0xDCB616C3, c1), 0);
    EXPECT_EQ(Rd32(c1.data(), 8), 1u) << "version 1 answers the current clocks";
}

TEST_F(Identity, AnInterfaceFaultAnswersItsStatus)
{
    Start();
    // The key names the interface ID in hex, and that interface then answers the given status
    // until the key is set to "off".
    Set("fault.status.1BB18724", "-104");
    uint32_t v;
    EXPECT_EQ(Fn<ValueFn>(0x1BB18724)(gpus_[0], &v), -104);
    Set("fault.status.1BB18724", "off");
    EXPECT_EQ(Fn<ValueFn>(0x1BB18724)(gpus_[0], &v), 0);
}

} // namespace
} // namespace simtest
