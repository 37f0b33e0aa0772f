// Test helper: loads the simulated driver and reads the lighting controller's
// identification block N times, so that several processes use one machine at
// once. Exit code 0 when every transfer succeeded.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    // The arguments are the driver DLL path and the transfer count; a count atoi cannot read
    // becomes 0, which runs no transfers and exits 0. Exit codes 2 to 5 tell which setup step
    // failed.
    if (argc != 3) return 2;
    std::string dll = argv[1];
    int count = std::atoi(argv[2]);
    HMODULE module = LoadLibraryA(dll.c_str());
    if (!module) return 3;
    using Query = void* (*)(uint32_t);
    auto query = reinterpret_cast<Query>(reinterpret_cast<void*>(GetProcAddress(module, "nvapi_QueryInterface")));
    // The call behind this ID must return 0 before the GPUs are enumerated; a nonzero result exits
    // with 4.
    if (!query || reinterpret_cast<int32_t (*)()>(query(0x0150E828))() != 0) return 4;
    void* gpus[64];
    uint32_t n = 0;
    if (reinterpret_cast<int32_t (*)(void**, uint32_t*)>(query(0xE5AC921F))(gpus, &n) != 0 || n == 0) return 5;
    auto read = reinterpret_cast<int32_t (*)(void*, void*, uint32_t*)>(query(0x4D7B0709));
    int failures = 0;
    for (int i = 0; i < count; ++i) {
        // Each pass builds a fresh 64-byte request: register 0xF0, one address byte, 16 data
        // bytes, device 0x92 on port 1, with the register and data buffers passed by address at
        // fixed offsets.
        uint8_t record[64] = {};
        uint32_t version = 0x30040, reg = 0xF0, regSize = 1, size = 16, port = 1, flag = 1;
        uint8_t data[16] = {};
        uint64_t regPtr = reinterpret_cast<uintptr_t>(&reg), dataPtr = reinterpret_cast<uintptr_t>(data);
        std::memcpy(record, &version, 4);
        record[9] = 0x92;
        std::memcpy(record + 16, &regPtr, 8);
        std::memcpy(record + 24, &regSize, 4);
        std::memcpy(record + 32, &dataPtr, 8);
        std::memcpy(record + 40, &size, 4);
        record[52] = uint8_t(port);
        std::memcpy(record + 56, &flag, 4);
        // A transfer counts as failed if the call reports an error or bytes 6 to 10 of the block
        // do not hold the expected letters.
        if (read(gpus[0], record, &flag) != 0 || std::memcmp(data + 6, "MORXA", 5) != 0) ++failures;
    }
    // The closing call's status is ignored; only transfer failures set the exit code.
    reinterpret_cast<int32_t (*)()>(query(0xD22BDD7E))();
    FreeLibrary(module);
    std::printf("%d failures\n", failures);
    return failures == 0 ? 0 : 1;
}
