#include "settings_store.h"

#include "card_identity.h"
#include "reg_key.h"
#include "settings_text.h"

#include <cwchar>

namespace settings {
namespace {

constexpr REGSAM kAccess = KEY_ALL_ACCESS | KEY_WOW64_32KEY;

// Opens name below parent, or creates it when it cannot be opened.
bool OpenOrCreate(HKEY parent, const wchar_t* name, RegKey& key)
{
    if (RegOpenKeyExW(parent, name, 0, kAccess, key.Receive()) == ERROR_SUCCESS)
        return true;
    return RegCreateKeyExW(parent, name, 0, nullptr, REG_OPTION_NON_VOLATILE, kAccess,
                           nullptr, key.Receive(), nullptr) == ERROR_SUCCESS;
}

int WriteGpu(int gpu, const wchar_t* company, const wchar_t* app,
             const wchar_t* name, const wchar_t* text)
{
    RegKey key;
    if (OpenGpuKey(gpu, key.Receive(), company, app) != 0)
        return 1;
    return SetTextValue(key.Get(), name, text);
}

} // namespace

int QueryTextValue(HKEY key, const wchar_t* name, wchar_t* buffer, DWORD* size)
{
    if (!buffer || !size || *size < sizeof(wchar_t))
        return 1;
    const DWORD room = *size;
    DWORD type = 0;
    DWORD bytes = room;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer),
                         &bytes) != ERROR_SUCCESS)
        return 1;
    if (type != REG_SZ || bytes % sizeof(wchar_t) != 0)
        return 1;
    // Stored text need not carry its terminating zero; it counts as too long
    // when there is no room to add one.
    DWORD count = bytes / sizeof(wchar_t);
    if (count == 0 || buffer[count - 1] != L'\0') {
        if ((count + 1) * sizeof(wchar_t) > room)
            return 1;
        buffer[count++] = L'\0';
    }
    *size = count * static_cast<DWORD>(sizeof(wchar_t));
    return 0;
}

int SetTextValue(HKEY key, const wchar_t* name, const wchar_t* text)
{
    if (!text)
        return 1;
    const size_t count = wcslen(text) + 1;
    if (count > MAXDWORD / sizeof(wchar_t))
        return 1;
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                          static_cast<DWORD>(count * sizeof(wchar_t))) == ERROR_SUCCESS
               ? 0 : 1;
}

int OpenAppKey(HKEY* key, const wchar_t* company, const wchar_t* app)
{
    if (!key || !company || !app)
        return 1;
    RegKey software;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, kAccess, software.Receive())
        != ERROR_SUCCESS)
        return 1;
    RegKey companyKey;
    if (!OpenOrCreate(software.Get(), company, companyKey))
        return 1;
    software.Close();
    RegKey appKey;
    if (!OpenOrCreate(companyKey.Get(), app, appKey))
        return 1;
    *key = appKey.Release();
    return 0;
}

int OpenGpuKey(int gpu, HKEY* key, const wchar_t* company, const wchar_t* app)
{
    if (!key)
        return 1;
    RegKey appKey;
    if (OpenAppKey(appKey.Receive(), company, app) != 0)
        return 1;
    uint32_t deviceId = 0, subSystemId = 0;
    if (ReadCardIdentity(gpu, deviceId, subSystemId) != 0)
        return 1;
    wchar_t pciName[kPciKeyNameCount];
    FormatPciKeyName(deviceId, subSystemId, pciName);
    RegKey pciKey;
    if (!OpenOrCreate(appKey.Get(), pciName, pciKey))
        return 1;
    appKey.Close();
    wchar_t indexName[kNumberTextCount];
    FormatIntText(gpu, indexName);
    RegKey gpuKey;
    if (!OpenOrCreate(pciKey.Get(), indexName, gpuKey))
        return 1;
    *key = gpuKey.Release();
    return 0;
}

int ReadGpuValue(int gpu, const wchar_t* company, const wchar_t* app,
                 const wchar_t* name, wchar_t* buffer, DWORD* size)
{
    RegKey key;
    if (OpenGpuKey(gpu, key.Receive(), company, app) != 0)
        return 1;
    return QueryTextValue(key.Get(), name, buffer, size);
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
    DWORD size = sizeof(text);
    int32_t value = defaultValue;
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
    text.assign(buffer);
    return 0;
}

} // namespace settings
