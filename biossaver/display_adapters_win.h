// NVIDIA display adapters, switched off while nvflash reads the BIOS and
// on again afterwards, through the device set-up interface.
#pragma once

namespace tessaro {

// Applies a global property change to every present NVIDIA adapter of the
// display class under the "PCI" enumerator. Errors are not reported: with
// no such adapter (as under Wine) nothing changes. Returns how many adapters
// took the change, for logging and tests.
int DisableNvidiaAdapters();
int EnableNvidiaAdapters();

} // namespace tessaro
