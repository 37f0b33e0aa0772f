/*
 * Backs the crash guard's Store with the settings module: each call forwards to the matching
 * settings function with the company and application names kept from the constructor, program-wide
 * values under the application key and per-GPU values under that card's key.
 */
#include "crash_guard_store.h"

#include "app_settings.h"
#include "settings_store.h"

namespace crashguard {

int RegistryStore::ReadApp(const wchar_t* name, int missingValue)
{
    return settings::ReadAppInt(company_, app_, name, missingValue);
}

bool RegistryStore::HasApp(const wchar_t* name) { return settings::HasAppValue(company_, app_, name); }

void RegistryStore::WriteApp(const wchar_t* name, int value) { settings::WriteAppInt(company_, app_, name, value); }

int RegistryStore::ReadGpu(int gpu, const wchar_t* name, int missingValue)
{
    return settings::ReadGpuInt(gpu, company_, app_, name, missingValue);
}

void RegistryStore::WriteGpu(int gpu, const wchar_t* name, int value)
{
    settings::WriteGpuInt(gpu, company_, app_, name, value);
}

} // namespace crashguard
