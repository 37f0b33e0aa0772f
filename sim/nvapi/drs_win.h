// Driver settings sessions of the simulated driver (NvAPI_DRS_*).
#pragma once

#include <cstdint>

namespace vgpu::nv {

// Session and profile handles are opaque values handed out by DrsCreateSession and
// DrsGetBaseProfile; each function returns a status code, with kOk on success.
int32_t DrsCreateSession(void** session);
int32_t DrsDestroySession(void* session);
int32_t DrsLoadSettings(void* session);
int32_t DrsSaveSettings(void* session);
int32_t DrsGetBaseProfile(void* session, void** profile);
int32_t DrsGetSetting(void* session, void* profile, uint32_t id, void* record);
int32_t DrsSetSetting(void* session, void* profile, void* record);
int32_t DrsDeleteProfileSetting(void* session, void* profile, uint32_t id);

} // namespace vgpu::nv
