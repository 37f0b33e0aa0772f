/*
 * Implements the settings store on top of the kept keys. Each public call wraps its registry work
 * in a lambda and hands it to OnAppKey or OnGpuKey, which open or reuse the key under their lock.
 * The LSTATUS that comes back is then folded into 0 or 1. QueryText and SetText hold the value
 * rules shared by every read and write: REG_SZ only, a terminating zero always present in what is
 * read, and the zero always written. Numbers pass through the settings_text conversions in both
 * directions.
 */
#include "settings_store.h"

#include "settings_text.h"
#include "store_keys.h"

#include <cwchar>

namespace settings {
namespace {

// This uses the same 32-bit view as the kept keys, so a handle from HandOut points at the same
// key.
constexpr REGSAM kAccess = KEY_ALL_ACCESS | KEY_WOW64_32KEY;

LSTATUS QueryText(HKEY key, const wchar_t* name, wchar_t* buffer, DWORD* size)
{
    // Room for at least one character is needed so that a terminating zero can always be placed.
    if (!buffer || !size || *size < sizeof(wchar_t))
        return ERROR_INVALID_PARAMETER;
    const DWORD room = *size;
    DWORD type = 0;
    // bytes goes in as the room in the buffer and comes back as the bytes the registry wrote.
    DWORD bytes = room;
    const LSTATUS status = RegQueryValueExW(key, name, nullptr, &type,
                                            reinterpret_cast<BYTE*>(buffer), &bytes);
    if (status != ERROR_SUCCESS)
        return status;
    // An odd byte count cannot be whole wide characters, so it is refused like any text that is
    // not REG_SZ.
    if (type != REG_SZ || bytes % sizeof(wchar_t) != 0)
        return ERROR_INVALID_DATA;
    // Stored text need not carry its terminating zero; it counts as too long
    // when there is no room to add one.
    DWORD count = bytes / sizeof(wchar_t);
    // With an 8-byte buffer, a stored "abc" without a zero gives count 3, and (3+1)*2=8 fits, so a
    // zero is added and size becomes 8. A stored "abcd" without a zero needs 10 bytes and reads as
    // too long. An empty value becomes one zero, with size 2.
    if (count == 0 || buffer[count - 1] != L'\0') {
        if ((count + 1) * sizeof(wchar_t) > room)
            return ERROR_MORE_DATA;
        buffer[count++] = L'\0';
    }
    *size = count * static_cast<DWORD>(sizeof(wchar_t));
    return ERROR_SUCCESS;
}

LSTATUS SetText(HKEY key, const wchar_t* name, const wchar_t* text)
{
    if (!text)
        return ERROR_INVALID_PARAMETER;
    // count includes the terminating zero. The overflow check keeps the byte count exact after the
    // cast to DWORD.
    const size_t count = wcslen(text) + 1;
    if (count > MAXDWORD / sizeof(wchar_t))
        return ERROR_INVALID_PARAMETER;
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                          static_cast<DWORD>(count * sizeof(wchar_t)));
}

int WriteGpu(int gpu, const wchar_t* company, const wchar_t* app,
             const wchar_t* name, const wchar_t* text)
{
    // OnGpuKey opens or creates the whole path, so the first write of a card creates its keys.
    return OnGpuKey(gpu, company, app, [&](HKEY key) { return SetText(key, name, text); })
               == ERROR_SUCCESS ? 0 : 1;
}

// A handle of the caller's own to a kept key (the caller closes it).
KeyWork HandOut(HKEY* out)
{
    // RegOpenKeyExW with a null subkey gives a new handle to the same key, so the caller closing
    // it leaves the kept key open.
    return [out](HKEY key) { return RegOpenKeyExW(key, nullptr, 0, kAccess, out); };
}

} // namespace

int QueryTextValue(HKEY key, const wchar_t* name, wchar_t* buffer, DWORD* size)
{
    return QueryText(key, name, buffer, size) == ERROR_SUCCESS ? 0 : 1;
}

int SetTextValue(HKEY key, const wchar_t* name, const wchar_t* text)
{
    return SetText(key, name, text) == ERROR_SUCCESS ? 0 : 1;
}

int ReadAppValue(const wchar_t* company, const wchar_t* app, const wchar_t* name,
                 wchar_t* buffer, DWORD* size)
{
    return OnAppKey(company, app, [&](HKEY key) { return QueryText(key, name, buffer, size); })
               == ERROR_SUCCESS ? 0 : 1;
}

int WriteAppValue(const wchar_t* company, const wchar_t* app, const wchar_t* name,
                  const wchar_t* text)
{
    return OnAppKey(company, app, [&](HKEY key) { return SetText(key, name, text); })
               == ERROR_SUCCESS ? 0 : 1;
}

int OpenAppKey(HKEY* key, const wchar_t* company, const wchar_t* app)
{
    if (!key)
        return 1;
    HKEY opened = nullptr;
    // The result goes into a local first, so *key is written only on success.
    if (OnAppKey(company, app, HandOut(&opened)) != ERROR_SUCCESS)
        return 1;
    *key = opened;
    return 0;
}

int OpenGpuKey(int gpu, HKEY* key, const wchar_t* company, const wchar_t* app)
{
    if (!key)
        return 1;
    HKEY opened = nullptr;
    if (OnGpuKey(gpu, company, app, HandOut(&opened)) != ERROR_SUCCESS)
        return 1;
    *key = opened;
    return 0;
}

int ReadGpuValue(int gpu, const wchar_t* company, const wchar_t* app,
                 const wchar_t* name, wchar_t* buffer, DWORD* size)
{
    return OnGpuKey(gpu, company, app, [&](HKEY key) { return QueryText(key, name, buffer, size); })
               == ERROR_SUCCESS ? 0 : 1;
}

int WriteGpuInt(int gpu, const wchar_t* company, const wchar_t* app,
                const wchar_t* name, int value)
{
    wchar_t text[kNumberTextCount];
    FormatIntText(value, text);
    return WriteGpu(gpu, company, app, name, text);
}

int WriteGpuUInt(int gpu, const wchar_t* company, const wchar_t* app,
                 const wchar_t* name, unsigned long value)
{
    wchar_t text[kNumberTextCount];
    // unsigned long is 32 bits on Windows, so this cast keeps the value.
    FormatUIntText(static_cast<uint32_t>(value), text);
    return WriteGpu(gpu, company, app, name, text);
}

int WriteGpuText(int gpu, const wchar_t* company, const wchar_t* app,
                 const wchar_t* name, const wchar_t* text)
{
    return WriteGpu(gpu, company, app, name, text);
}

int ReadGpuInt(int gpu, const wchar_t* company, const wchar_t* app,
               const wchar_t* name, int defaultValue)
{
    wchar_t text[kNumberValueCount];
    // size counts bytes, 126 here, so text of more than 62 characters plus its zero reads as
    // missing and the default is returned.
    DWORD size = sizeof(text);
    int32_t value = defaultValue;
    // A failed read or a failed parse both give the default; ParseIntText leaves value untouched
    // on failure.
    if (ReadGpuValue(gpu, company, app, name, text, &size) != 0 || !ParseIntText(text, value))
        return defaultValue;
    return value;
}

unsigned long ReadGpuUInt(int gpu, const wchar_t* company, const wchar_t* app,
                          const wchar_t* name, unsigned long defaultValue)
{
    wchar_t text[kNumberValueCount];
    DWORD size = sizeof(text);
    uint32_t value = 0;
    if (ReadGpuValue(gpu, company, app, name, text, &size) != 0 || !ParseUIntText(text, value))
        return defaultValue;
    return value;
}

int ReadGpuLongText(int gpu, const wchar_t* company, const wchar_t* app,
                    const wchar_t* name, std::wstring& text)
{
    wchar_t buffer[kTextValueCount];
    DWORD size = sizeof(buffer);
    if (ReadGpuValue(gpu, company, app, name, buffer, &size) != 0)
        return 1;
    // QueryText has ended the buffer with a zero, so assign copies up to the first zero.
    text.assign(buffer);
    return 0;
}

} // namespace settings
