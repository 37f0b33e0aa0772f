/*
 * Keeps the run's record as two values under one HKEY_LOCAL_MACHINE key: the run folder as REG_SZ
 * and the adapters switched off as REG_MULTI_SZ. Writes create the key if needed and flush it.
 * Deletions and reads only open it, so a missing key counts as nothing recorded. ReadRunLeftovers
 * reads both values back and treats a missing, oversized or wrongly typed value as empty.
 */
#include "run_record_win.h"

#include <windows.h>

namespace tessaro {

namespace {

constexpr wchar_t kRecordKey[] = L"Software\\Dravenor\\Tessaro";
constexpr wchar_t kRunFolder[] = L"RunFolder";
constexpr wchar_t kAdaptersOff[] = L"AdaptersOff";

class Key {
public:
    // A failed open or create leaves a null key. Each caller checks Get before use, and the
    // destructor closes only a key that opened.
    explicit Key(bool create)
    {
        const LSTATUS status =
            create ? RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRecordKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_, nullptr)
                   : RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRecordKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key_);
        if (status != ERROR_SUCCESS)
            key_ = nullptr;
    }
    ~Key()
    {
        if (key_)
            RegCloseKey(key_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// The size includes the zero after c_str's text. For a list whose last item already ends in a
// zero, this gives the double zero that ends a REG_MULTI_SZ.
bool SetValue(const wchar_t* name, DWORD type, const std::wstring& data)
{
    Key key(true);
    if (!key.Get())
        return false;
    // Written through to disk: the record must outlive a power cut.
    return RegSetValueExW(key.Get(), name, 0, type, reinterpret_cast<const BYTE*>(data.c_str()),
                          static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS &&
           RegFlushKey(key.Get()) == ERROR_SUCCESS;
}

bool DeleteValue(const wchar_t* name)
{
    Key key(false);
    if (!key.Get())
        return true; // no record at all
    const LSTATUS status = RegDeleteValueW(key.Get(), name);
    // A value already gone counts as forgotten, so forgetting twice still succeeds.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

// The value's text (REG_SZ or REG_MULTI_SZ, with its zeros); empty when
// missing or of another type.
std::wstring GetValue(HKEY key, const wchar_t* name, DWORD wantedType)
{
    DWORD type = 0;
    DWORD bytes = 0;
    // The first query fetches only the type and size. Zero bytes or more than 64 KiB count as no
    // value.
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS || type != wantedType ||
        bytes == 0 || bytes > 64 * 1024)
        return std::wstring();
    std::wstring text(bytes / sizeof(wchar_t) + 2, L'\0');
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&text[0]), &bytes) != ERROR_SUCCESS ||
        type != wantedType)
        return std::wstring();
    // Trimmed to what the second query wrote, so the stored zeros stay in the text for the caller
    // to cut or split on.
    text.resize(bytes / sizeof(wchar_t));
    return text;
}

} // namespace

bool NoteRunFolder(const std::wstring& folder) { return SetValue(kRunFolder, REG_SZ, folder); }

bool NoteAdaptersOff(const std::vector<std::wstring>& instanceIds)
{
    // An empty list removes the value instead of storing an empty REG_MULTI_SZ.
    if (instanceIds.empty())
        return ForgetAdapters();
    std::wstring list;
    for (const std::wstring& id : instanceIds)
        list += id + L'\0';
    return SetValue(kAdaptersOff, REG_MULTI_SZ, list); // the final zero ends the list
}

bool ForgetAdapters() { return DeleteValue(kAdaptersOff); }
bool ForgetRunFolder() { return DeleteValue(kRunFolder); }

RunLeftovers ReadRunLeftovers()
{
    RunLeftovers leftovers;
    Key key(false);
    if (!key.Get())
        return leftovers;
    const std::wstring folder = GetValue(key.Get(), kRunFolder, REG_SZ);
    // Cut at the first zero, which drops the terminator the stored text carries.
    leftovers.runFolder = folder.substr(0, folder.find(L'\0'));
    const std::wstring list = GetValue(key.Get(), kAdaptersOff, REG_MULTI_SZ);
    // Splits on zeros and skips empty pieces, such as the one from the closing double zero. For
    // example, "A\0B\0\0" gives A and B.
    for (size_t start = 0; start < list.size();) {
        const size_t end = list.find(L'\0', start);
        const std::wstring id = list.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (!id.empty())
            leftovers.adapters.push_back(id);
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
    return leftovers;
}

} // namespace tessaro
