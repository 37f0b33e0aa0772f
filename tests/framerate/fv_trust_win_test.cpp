// The signature check before the SDK is loaded: an unsigned DLL passes, a
// DLL whose signature does not verify is refused, and so is anything that is
// not a 64-bit image.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fv_trust_win.h"
#include "own_machine_win.h"

namespace {

std::vector<uint8_t> ReadBuiltSdk() {
    if (!std::getenv("SUITE_OUT")) return {};
    const std::wstring path = testsupport::OutputFolder() + L"\\sim\\FvSDK_x64.dll";
    std::ifstream f(path.c_str(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Appends a certificate table of junk and points the security directory at it.
std::vector<uint8_t> WithForgedSignature(std::vector<uint8_t> dll) {
    // Reads the PE header offset stored at 0x3C of the DOS header.
    uint32_t pe = 0;
    std::memcpy(&pe, dll.data() + 0x3C, 4);
    // Finds the security data directory. It skips the 4-byte PE signature and the 20-byte file
    // header (24), then the 112 bytes of PE32+ optional header fields, then four 8-byte
    // directories to reach index 4.
    const size_t entry = pe + 24 + 112 + 8 * 4;
    // Pads the file to a multiple of 8 so the certificate table starts on an 8-byte boundary; for
    // example, 1001 bytes becomes 1008.
    dll.resize((dll.size() + 7) & ~size_t(7));
    const uint32_t at = static_cast<uint32_t>(dll.size());
    // The entry length counts the 8-byte WIN_CERTIFICATE header plus 64 bytes of content.
    const uint32_t length = 8 + 64;
    const uint16_t revision = 0x0200, type = 0x0002;   // PKCS#7 signed data
    dll.resize(at + length);
    std::memcpy(dll.data() + at, &length, 4);
    std::memcpy(dll.data() + at + 4, &revision, 2);
    std::memcpy(dll.data() + at + 6, &type, 2);
    // The content is patterned junk rather than a PKCS#7 blob, so the file reads as signed but
    // fails verification instead of reading as unsigned.
    for (uint32_t i = 8; i < length; ++i) dll[at + i] = static_cast<uint8_t>(i * 37);
    // The security directory holds a file offset and a size.
    std::memcpy(dll.data() + entry, &at, 4);
    std::memcpy(dll.data() + entry + 4, &length, 4);
    return dll;
}

std::wstring WriteTemp(const std::vector<uint8_t>& bytes, const wchar_t* name) {
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    // The process id in the name keeps concurrent test runs from writing the same file.
    const std::wstring path = std::wstring(dir) + L"fvtrust-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name;
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD wrote = 0;
    if (f != INVALID_HANDLE_VALUE) {
        WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr);
        CloseHandle(f);
    }
    return path;
}

TEST(FvSdkTrust, UnsignedPassesForgedAndForeignAreRefused) {
    const std::vector<uint8_t> dll = ReadBuiltSdk();
    ASSERT_GT(dll.size(), 1024u) << "FvSDK_x64.dll is not built";
    const std::string text = "not a program";
    struct Case {
        const wchar_t* name;
        std::vector<uint8_t> bytes;
        FileTrust want;
    } cases[] = {
        {L"unsigned.dll", dll, FileTrust::kUnsigned},
        {L"forged.dll", WithForgedSignature(dll), FileTrust::kBadSignature},
        {L"text.dll", std::vector<uint8_t>(text.begin(), text.end()), FileTrust::kNotPe64},
    };
    for (const Case& c : cases) {
        const std::wstring path = WriteTemp(c.bytes, c.name);
        // Narrows the wide case name character by character for the failure message; this only
        // works for ASCII names.
        EXPECT_EQ(CheckFileSignature(path.c_str()), c.want) << std::string(c.name, c.name + wcslen(c.name));
        DeleteFileW(path.c_str());
    }
    // A path that does not exist gets the same answer as a text file; there is no separate
    // not-found result.
    EXPECT_EQ(CheckFileSignature(L"C:\\no\\such\\file.dll"), FileTrust::kNotPe64);
}

} // namespace
