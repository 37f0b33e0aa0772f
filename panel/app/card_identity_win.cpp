// The settings store's card identity, from the GPU access layer.
#include "card_identity.h"

#include "gpu_info.h"
#include "gpu_table.h"

int settings::ReadCardIdentity(int gpu, uint32_t& deviceId, uint32_t& subSystemId)
{
    uint32_t device = 0, subSystem = 0, revision = 0, extDevice = 0;
    if (GetPCIIdentifiersNvAPI(gpu, &device, &subSystem, &revision, &extDevice) != 1)
        return 1;
    deviceId = device;
    subSystemId = subSystem;
    return 0;
}

uint32_t settings::CardTableGeneration() { return GetGpuTableGeneration(); }
