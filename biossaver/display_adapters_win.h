// NVIDIA display adapters, switched off while nvflash reads the BIOS and
// on again afterwards, through the device set-up interface.
#pragma once

#include <string>
#include <vector>

namespace tessaro {

// What one switch of the adapters did: how many took the change (for tests),
// and whether the system refused it for want of administrator rights.
struct AdapterChange {
    int changed = 0;
    bool rightsRefused = false;
};

// Device instance IDs of every present NVIDIA adapter of the display class
// under the "PCI" enumerator (none under Wine).
std::vector<std::wstring> NvidiaAdapterIds();

// A global property change of each adapter named. Other errors are not
// reported: an adapter that is gone changes nothing.
AdapterChange DisableAdapters(const std::vector<std::wstring>& instanceIds);
AdapterChange EnableAdapters(const std::vector<std::wstring>& instanceIds);

} // namespace tessaro
