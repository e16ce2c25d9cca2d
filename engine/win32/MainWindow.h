// The program's hidden main window: every window event of the desktop arrives here as a posted
// message and becomes one call of the engine.
#pragma once
#include <windows.h>

extern HWND g_mainWindow;        // set on WM_CREATE
extern HWND g_mainDialog;        // the main dialog while it is open, else null

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The end of the main window's work: the places of moved windows are read into their entries,
// and windows hidden to the tray are shown again. Before the last save, and when the window goes.
void FinishWindowWork();
// The places of windows whose move reports still wait for their settle time are read now.
void ReadMovedWindows();

// The monitors as the engine last saw them settle: taken when the main window is made.
void StartDisplayWatch();
// False while the monitors change and until their layout has held still: a window's move or
// close then is the system's doing and is not learned. A layout other than the settled one, seen
// before any display-change message arrived, starts such a change.
bool DisplayAllowsLearning();

// Shows, changes or removes the application's own tray icon.
void UpdateAppTrayIcon(bool show);

// Handlers of the main window's messages, one per concept.
void OnShowRequest(WPARAM wParam);                 // 33789
void OnAppTrayIcon(WPARAM iconId, LPARAM mouse);  // 33777
void OnHelpRequest(const char* topic);            // 33784
void OnTaskbarCreated();                          // 33791
void OnDisplayChange();                           // WM_DISPLAYCHANGE
void OnHotKey(WPARAM id);                         // WM_HOTKEY
void OnTrayWindowCommand(int command);            // WM_COMMAND 4097-4101
