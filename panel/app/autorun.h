// Start with Windows through a Task Scheduler task that runs the panel at
// logon, with the highest run level when the caller asks for it.
#pragma once

// Registers (remove = 0) or removes (remove != 0) the task taskName in the
// root task folder. Registering replaces any task of that name with one that
// runs path with arguments when any user logs on, at the highest run level
// (highest != 0) or with the user's own rights. Removing a task that does
// not exist succeeds. Returns 0 on success, 1 on any failure; shows nothing.
// Initialises COM (multithreaded) for the calling thread for the duration of
// the call; a thread already in a single-threaded apartment gets 1.
//
// A scheduler that does not implement the run level, the logon type, the
// idle settings or the logon trigger (E_NOTIMPL) fails the registration,
// except on Wine, whose scheduler is known to lack them.
int SetAutorunTask(const wchar_t* taskName, const wchar_t* path,
                   const wchar_t* arguments, int remove, int highest = 1);

// What the scheduler holds: 1 when the root folder has a task taskName, 0
// when it has none, -1 when the scheduler cannot be asked. COM as above.
int IsAutorunTaskRegistered(const wchar_t* taskName);

// Test seam: 1 treats the scheduler as partial (as on Wine), 0 as complete,
// -1 goes back to detecting it.
void OverrideSchedulerIsPartial(int partial);
