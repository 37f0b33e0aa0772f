/*
 * Each scan call builds its record on the stack and passes it, with the GPU handle, to NvApiCall
 * under that call's interface ID. It then reports the status through CheckNvStatus under the
 * call's name and returns the status to the scan sequence.
 */
#include "scan_driver_win.h"

#include "gpu_table.h"
#include "scan_records.h"
#include "scan_state.h"

#include <cstdint>

int32_t NvApiScanDriver::RegisterCallback()
{
    uint8_t record[scanrec::kCallbackRegistrationBytes];
    // The record carries the address of OnDriverScanEvent, the process-wide callback.
    scanrec::BuildCallbackRegistration(record, reinterpret_cast<uintptr_t>(&OnDriverScanEvent));
    const int32_t status = NvApiCall(scanrec::kRegisterScanCallback, gpu_, static_cast<void*>(record));
    CheckNvStatus(status, "RegisterScanCallback");
    return status;
}

int32_t NvApiScanDriver::Start()
{
    uint8_t record[scanrec::kScanControlBytes];
    scanrec::BuildScanControl(record);
    const int32_t status = NvApiCall(scanrec::kStartScan, gpu_, static_cast<void*>(record));
    CheckNvStatus(status, "StartScan");
    return status;
}

int32_t NvApiScanDriver::Stop()
{
    uint8_t record[scanrec::kScanControlBytes];
    scanrec::BuildScanControl(record);
    const int32_t status = NvApiCall(scanrec::kStopScan, gpu_, static_cast<void*>(record));
    CheckNvStatus(status, "StopScan");
    return status;
}
