/*
 * Reads, writes and copies one GPU's values by name through the settings store. All reads go
 * through ReadText, so a nonzero store status means missing for every reader. Every write hands
 * its status to NoteWrite, which remembers only the first failing name.
 */
#include "profile_store.h"

#include "profile_values.h"
#include "settings_store.h"

namespace profiles {

bool GpuValues::ReadText(const std::wstring& name, std::wstring& text) const
{
    return settings::ReadGpuLongText(gpu_, store_.company, store_.app, name.c_str(), text) == 0;
}

bool GpuValues::ReadNumber(const std::wstring& name, int& value) const
{
    std::wstring text;
    if (!ReadText(name, text))
        return false;
    // A present value that does not parse still returns true, with 0, so a caller can tell it
    // apart from a missing one.
    value = ProfileNumberFromText(text.c_str());
    return true;
}

int GpuValues::NumberOr(const std::wstring& name, int missingValue) const
{
    int value = missingValue;
    // On a missing value ReadNumber leaves value untouched, so missingValue is what comes back.
    ReadNumber(name, value);
    return value;
}

bool GpuValues::HasNonZero(const std::wstring& name) const
{
    return NumberOr(name, 0) != 0;
}

void GpuValues::NoteWrite(int status, const std::wstring& name) const
{
    // Later failures leave the first name in place, so a save reports the earliest value it
    // missed.
    if (status != 0 && firstFailed_.empty()) firstFailed_ = name;
}

void GpuValues::WriteInt(const std::wstring& name, int value) const
{
    NoteWrite(settings::WriteGpuInt(gpu_, store_.company, store_.app, name.c_str(), value), name);
}

void GpuValues::WriteUInt(const std::wstring& name, unsigned long value) const
{
    NoteWrite(settings::WriteGpuUInt(gpu_, store_.company, store_.app, name.c_str(), value), name);
}

void GpuValues::WriteText(const std::wstring& name, const std::wstring& text) const
{
    NoteWrite(settings::WriteGpuText(gpu_, store_.company, store_.app, name.c_str(), text.c_str()), name);
}

bool GpuValues::Copy(const std::wstring& from, const std::wstring& to) const
{
    std::wstring text;
    // A missing source writes nothing and records no failure; only the write itself can set
    // FirstFailedWrite.
    if (!ReadText(from, text))
        return false;
    WriteText(to, text);
    return true;
}

int GpuValues::ActiveProfile() const
{
    wchar_t text[settings::kNumberValueCount];
    DWORD size = sizeof text;
    // A failed read passes null, which ActiveProfileFromText turns into the first profile.
    if (settings::ReadGpuValue(gpu_, store_.company, store_.app, kActiveProfileName, text, &size) != 0)
        return ActiveProfileFromText(nullptr);
    return ActiveProfileFromText(text);
}

} // namespace profiles
