// The check for a newer version: automatic at start (at most once a day) or on demand from the
// program information dialog, on a worker thread of its own, with the update dialog.
#pragma once
#include <windows.h>

#include "update/VersionCheck.h"

// 0 when the worker thread was started, or when a check already runs: there is one check at a
// time, and the running one reports to the update dialog that asked. 3 when no thread could be
// started. Never waits for a worker.
int StartUpdateCheck();
// For the program's end, before static objects are destroyed: cancels a running check, closes the
// dialog that the worker opened and waits at most the given time for the worker to end. No check
// starts afterwards. False when the worker was still running when the time was up.
bool StopUpdateCheck(DWORD milliseconds);
// At the end of a successful start: checks when automatic checks are on and a day has passed.
void AutoUpdateCheck();
// The worker thread's body.
unsigned __stdcall UpdateCheckThread(void*);
// Template 50101. Creation parameter 1: opened modal for a check on demand, which starts at once;
// 0: opened modeless by the worker thread of an automatic check that found a new version.
INT_PTR CALLBACK UpdateDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The update-check record in memory, read and changed only under its lock.
UpdateCheckRecord ReadUpdateRecord();
// Reads the record file into memory (a missing file leaves the record as it was).
void LoadUpdateRecord();
// Applies the information dialog's check box and writes the record file.
void StoreAutomaticCheckBox(bool checked);

// The longest one check's download may take, name lookup and redirects included; 0 restores the
// client's own deadline. For the tests.
void SetUpdateCheckDeadline(uint32_t milliseconds);

// The update dialog while it is shown, else null; whether a check thread runs.
HWND UpdateDialog();
bool UpdateCheckRunning();
