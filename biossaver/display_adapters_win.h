// NVIDIA display adapters, switched off while nvflash reads the BIOS and
// on again afterwards, through the device set-up interface.
#pragma once

namespace tessaro {

// What one switch of the adapters did: how many took the change (for tests),
// and whether the system refused it for want of administrator rights.
struct AdapterChange {
    int changed = 0;
    bool rightsRefused = false;
};

// Applies a global property change to every present NVIDIA adapter of the
// display class under the "PCI" enumerator. Other errors are not reported:
// with no such adapter (as under Wine) nothing changes.
AdapterChange DisableNvidiaAdapters();
AdapterChange EnableNvidiaAdapters();

} // namespace tessaro
