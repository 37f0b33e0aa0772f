// Start with Windows through a Task Scheduler task that runs the panel at
// logon with the highest run level.
#pragma once

// Registers (remove = 0) or removes (remove != 0) the task taskName in the
// root task folder. Registering replaces any task of that name with one that
// runs path with arguments when any user logs on. Removing a task that does
// not exist succeeds. Returns 0 on success, 1 on any failure; shows nothing.
// Initialises COM (multithreaded) for the calling thread for the duration of
// the call; a thread already in a single-threaded apartment gets 1.
int SetAutorunTask(const wchar_t* taskName, const wchar_t* path,
                   const wchar_t* arguments, int remove);
