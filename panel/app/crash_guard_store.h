// The crash guard's state in the panel's settings store: program-wide values
// under the application key, per-GPU values under each card's key.
#pragma once

#include "crash_guard.h"

namespace crashguard {

class RegistryStore : public Store {
public:
    RegistryStore(const wchar_t* company, const wchar_t* app) : company_(company), app_(app) {}

    int ReadApp(const wchar_t* name, int missingValue) override;
    bool HasApp(const wchar_t* name) override;
    void WriteApp(const wchar_t* name, int value) override;
    int ReadGpu(int gpu, const wchar_t* name, int missingValue) override;
    void WriteGpu(int gpu, const wchar_t* name, int value) override;

private:
    const wchar_t* company_;
    const wchar_t* app_;
};

} // namespace crashguard
