// Looking at the Task Scheduler from tests: what it reports about one task
// of the root folder, through a connection of its own.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>

// A task name of this test's own ("KestrovanTest-<pid>-<test name>").
std::wstring UniqueTaskName();

struct TaskView {
    bool found = false;
    VARIANT_BOOL disallowOnBatteries = VARIANT_TRUE, stopOnBatteries = VARIANT_TRUE;
    VARIANT_BOOL startWhenAvailable = VARIANT_FALSE, stopOnIdleEnd = VARIANT_TRUE;
    bool idleReported = false;      // Wine has no idle settings
    std::wstring timeLimit;
    long actionCount = 0;
    std::wstring path, arguments;   // of the first action, when reported
    int sameNameCount = 0;          // tasks named so (or so plus a suffix) in the root folder
};

// Reads the task on a thread of its own, so the caller's COM state is
// untouched; connectResult receives the connection's result.
TaskView ViewTask(const std::wstring& name, HRESULT* connectResult = nullptr);

// Wine starts its scheduler service on the first connection, more slowly
// than that connection waits; waits until it answers.
void WaitForScheduler();

// After a call the thread's COM state is as before: a single-threaded
// apartment can be entered afresh (S_OK, not S_FALSE or RPC_E_CHANGED_MODE).
bool ThreadComIsReleased();
