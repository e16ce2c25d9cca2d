// The scheduled task that starts the program elevated at log-on (framework/ElevatedStartTask.h),
// created, read back and removed through the Task Scheduler's interface (ITaskService, Windows
// Vista and later). Registering a task that runs at the highest level needs administrator rights:
// the program can do it only while it runs elevated; the setup program does it as well.
#pragma once
#include <string>

// The task's name for the user this process runs as.
std::string ElevatedStartTaskNameForUser(const char* product);

// Creates or replaces the task that starts `program` with `arguments`. False when the scheduler
// is missing or refused (without administrator rights it refuses).
bool RegisterElevatedStart(const char* product, const char* program, const char* arguments);

// The registered task's XML as the scheduler gives it back; false when there is no such task.
bool ReadElevatedStart(const char* product, std::string* xml);

// Removes the task; true also when there was none.
bool RemoveElevatedStart(const char* product);
