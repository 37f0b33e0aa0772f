// One GPU's values in the settings store, as the profile code reads, writes
// and copies them. Profile copies are read with the long (259-character)
// reader; a value that is not text, too long or unreadable counts as missing.
#pragma once

#include "profile_host.h"

#include <string>

namespace profiles {

class GpuValues {
public:
    GpuValues(StoreNames store, int gpu) : store_(store), gpu_(gpu) {}

    int Gpu() const { return gpu_; }

    // The value's text; false when missing.
    bool ReadText(const std::wstring& name, std::wstring& text) const;
    // A number: false when missing; a present value that is no number reads 0.
    bool ReadNumber(const std::wstring& name, int& value) const;
    // The number, or missingValue when the value is missing.
    int NumberOr(const std::wstring& name, int missingValue) const;
    // Present and not 0.
    bool HasNonZero(const std::wstring& name) const;

    // A failed write leaves the others going; the first one is remembered
    // (FirstFailedWrite) so that a save can tell the user what it missed.
    void WriteInt(const std::wstring& name, int value) const;
    void WriteUInt(const std::wstring& name, unsigned long value) const;
    void WriteText(const std::wstring& name, const std::wstring& text) const;
    // Copies the text of from to to unchanged; false (nothing written) when
    // from is missing.
    bool Copy(const std::wstring& from, const std::wstring& to) const;

    // "UserModeActive": missing, 0 or outside 1..6 read as 1.
    int ActiveProfile() const;

    // The name of the first value a write failed on; empty when all took.
    const std::wstring& FirstFailedWrite() const { return firstFailed_; }

private:
    void NoteWrite(int status, const std::wstring& name) const;

    StoreNames store_;
    int gpu_;
    mutable std::wstring firstFailed_;
};

} // namespace profiles
