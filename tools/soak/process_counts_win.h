// What a process holds, counted from outside it (or by itself) where Wine
// stubs the usual counters (GetGuiResources, GetProcessHandleCount).
#pragma once

#include <windows.h>

#include "owner_counts.h"

namespace soak {

// Live objects of the process's GDI handle table (the table its PEB points
// to), in all and by the table's type byte (Wine: 0x01 DCs, 0x10 brushes and
// pens, ...); total -1 when the table cannot be read.
struct GdiCounts {
    long total = -1;
    long byType[256] = {};
};
// process needs PROCESS_QUERY_INFORMATION and PROCESS_VM_READ.
GdiCounts CountGdiObjects(HANDLE process, DWORD pid);

// Kernel handles of the process: its handle values that can be duplicated
// (process needs PROCESS_DUP_HANDLE).
long CountKernelHandles(HANDLE process);

// Threads of the process; -1 when no snapshot can be taken.
long CountThreads(DWORD pid);

// The framework owners' tallies of a counting build; false when the process
// publishes none.
bool ReadOwnerCounts(DWORD pid, skin::OwnerCounts& out);

} // namespace soak
