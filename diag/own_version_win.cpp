/*
 * Finds the running executable's version resource through the resource functions, checks the
 * VS_VERSIONINFO header's key and value length and the fixed part's signature, then copies the
 * fixed part out; any failed check returns false with info untouched.
 */
#include "own_version_win.h"

#include <cstring>

namespace diag {

bool ReadOwnVersion(VS_FIXEDFILEINFO& info)
{
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
    HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
    const auto* block = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    const DWORD size = found ? SizeofResource(nullptr, found) : 0;
    // VS_VERSIONINFO: wLength, wValueLength, wType, the key "VS_VERSION_INFO"
    // with its zero, padding to 32 bits, then the fixed part.
    static const wchar_t kKey[] = L"VS_VERSION_INFO";
    constexpr DWORD kKeyOffset = 3 * sizeof(WORD);
    // Example: the key starts at 6 bytes and L"VS_VERSION_INFO" takes 32 bytes with its zero, so
    // it ends at 38, rounded up to 40.
    constexpr DWORD kValueOffset = (kKeyOffset + sizeof kKey + 3) & ~3u;
    if (!block || size < kValueOffset + sizeof(VS_FIXEDFILEINFO))
        return false;
    WORD valueLength = 0;
    std::memcpy(&valueLength, block + sizeof(WORD), sizeof valueLength);
    if (valueLength < sizeof(VS_FIXEDFILEINFO) || std::memcmp(block + kKeyOffset, kKey, sizeof kKey) != 0)
        return false;
    VS_FIXEDFILEINFO fixed;
    std::memcpy(&fixed, block + kValueOffset, sizeof fixed);
    if (fixed.dwSignature != 0xFEEF04BD)
        return false;
    info = fixed;
    return true;
}

} // namespace diag
