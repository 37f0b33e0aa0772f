// Where the program's DLLs may come from. Called first thing in every
// program: a copy of the suite may sit in a folder the user's everyday
// programs can write, and a DLL planted there must never run inside a
// program that was started with administrator rights.
#pragma once

namespace diag {

// From now on DLLs the program or the system loads for it are searched in
// the system folder only, never in the program's own folder or the current
// one. False when the system refused (the program goes on regardless).
bool LoadDllsFromSystemOnly();

} // namespace diag
