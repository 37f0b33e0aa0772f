// The process-wide GPU handle table, and the conventions every wrapper
// follows: status checking and the one-shot debug-mode warning.
#pragma once

#include <cstdint>

#include "nvapi_binding.h"

constexpr int kMaxGpus = 128;

// Binds the driver, calls NvAPI_Initialize and fills the table: display GPUs
// first, then compute-mode GPUs. Returns the GPU count; 0 when the DLL is
// missing or the driver fails to start. Calling it again rebuilds the table.
uint32_t InitializeNvAPI();

// Empties the table, ends the driver interface (NvAPI_Unload) and frees the
// binding (end of the program).
void ShutdownNvAPI();

uint32_t GetGpuCount();

// Counts the table's rebuilds (InitializeNvAPI, ShutdownNvAPI): what was read
// of a GPU index before another generation may belong to another card now.
// Fixed records kept per GPU are kept per generation.
uint32_t GetGpuTableGeneration();

// Keeps the records that never change for a card (fixed_records.h) once read,
// per GPU and table: on for the panel, which reads them with every reading;
// off (the default) reads the driver each time.
void KeepFixedRecords(bool keep);

// The handle of a GPU index, or nullptr for an index without a GPU.
NvPhysicalGpuHandle GetGpuHandle(int gpu);

// The single point that recognises a failed driver call: 0 for status 0, 1
// otherwise. signature names the calling wrapper; the last failure of the
// calling thread is kept for support output, and the failure goes to the
// program's log (diag) under "driver", or "i2c" with the transfer as subject.
int CheckNvStatus(gpurec::NvStatus status, const char* signature);
int CheckNvStatus(gpurec::NvStatus status, const char* signature, const char* category, const char* subject);

struct NvFailure {
    gpurec::NvStatus status;
    const char* signature;           // nullptr when nothing has failed yet
};
NvFailure LastNvFailure();
void ClearLastNvFailure();

// After every set call of the overclock wrappers (clocks, voltage, power and
// thermal targets, frame-rate limit): 1 for the debug-mode refusal
// (-217), shown to the user once until ArmDebugModeWarning re-arms it; 0 for
// any other status.
int CheckDebugModeStatus(gpurec::NvStatus status, const char* signature);
void ArmDebugModeWarning(int flag);

// Shows the debug-mode warning; defaults to a message box. Tests put their
// own in place (nullptr restores the default).
using DebugModeBoxFn = void (*)(const wchar_t* text, const wchar_t* caption);
void SetDebugModeBox(DebugModeBoxFn box);

// Texts of the warning, as shown.
extern const wchar_t kDebugModeCaption[];
extern const wchar_t kDebugModeText[];
