// The engine's entry points called by the main window procedure.
#pragma once
#include <windows.h>

// Window matching and remembering.
void MatchAndApply(HWND window, LPARAM mark);
void RememberWindow(HWND window, LPARAM mark);
// A report that the window may just have been shown: a window held back while it was hidden is
// matched now that it is visible. False when the window is not held or still hidden.
bool MatchHeldWindowIfShown(HWND window);
// The window is gone: it is held no longer.
void ForgetHeldWindow(HWND window);

// Windows hidden to the tray.
void MinimizeToTray(HWND window);
void OnTrayWindowShown(HWND window, bool destroyed);
void OnTrayNotify(UINT iconId, UINT mouseMessage);
void RestoreAllTrayWindows();
void ReAddAllTrayIcons();

// Profiles and their triggers.
void SaveAll();
bool CheckScreenTriggers(bool atStart);

// The current profile's enabled switch: window events are handled only while it is set.
bool ProfileEnabled();

// Switches of the settings record that choose the hook set.
bool SettingCompatibilityHooks();  // call-window hook: record moves as they happen
bool SettingMinimizeToTray();      // call-window-return and mouse hooks: right click to tray

// Installs or removes the hooks for the settings' switches (false: remove all) and tells the
// 64-bit helper; false when an installation failed or the helper did not acknowledge.
bool SetHooks(bool enable);
