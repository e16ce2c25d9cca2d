// The engine's Win32 side: gathers what the portable decisions need from real windows and
// carries their results out.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "engine/Actions.h"
#include "engine/WindowEntry.h"

// Special templates, settings record, current profile or the defaults. Called once by the program
// entry before the main window exists; always true.
bool LoadStartupData();

// Reads the settings record or a profile record from its file (stem "Options" or "Profile-" +
// name). A file of the wrong size is damaged: it is kept aside under a name that says so, the
// record stays as it was, the user is told, and false comes back as for a missing file.
bool ReadEngineRecord(const char* stem, void* record, size_t size);

// While set, MatchAndApply asks an open main dialog to rebuild its list after each window.
// Re-applying a whole profile clears it for its run.
extern bool g_refreshSwitch;

// Window handles are stored in 32-bit record fields; they are sign-extended like the system's own
// handle conversion, so the value round-trips on 64-bit systems too.
inline uint32_t HandleValue(HWND window) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window));
}
inline HWND HandleFromValue(uint32_t value) {
    return reinterpret_cast<HWND>(static_cast<intptr_t>(static_cast<int32_t>(value)));
}

// The caption (buffer of 260 bytes, always terminated; empty for a window that is gone). Never
// waits on a window that does not answer.
void ReadWindowCaption(HWND window, char* caption);
bool GetProgramPath(HWND window, char* path);  // 260 bytes; false and empty when unknown
// explorerHint: -1 unknown (test the class), 1 an Explorer window, anything else not.
void RecordWindowState(HWND window, WindowEntry& entry, bool recordState, int explorerHint);

// Carries out one entry on the window; false when the window is not to be associated with it.
bool ApplyEntry(HWND window, const WindowEntry& entry, bool fromTemplate, uint32_t mark,
                bool explorer, int templateIndex);
// Shows the window maximized, minimized or restored; after a restore with setPosition it goes to
// the entry's place and size (positionFlags: SWP_ flags that leave parts of that out). Never
// waits for the window's thread.
void PlaceWindowAsync(HWND window, const WindowEntry& entry, Placement placement, bool setPosition,
                      uint32_t positionFlags);
void ReadExplorerView(HWND window, WindowEntry& entry);
void WriteExplorerView(HWND window, const WindowEntry& entry);

// Background threads that own their request: the delay re-matches the window later by posting
// HM_WINDOWCREATED with a replay mark; the execute thread runs the entry's command.
void StartDelayThread(HWND window, const WindowEntry& entry, int32_t timeoutMs, int templateIndex);
void StartExecuteThread(HWND window, const WindowEntry& entry);
// Reports the show of a window held back as hidden (HM_WINDOWSHOWN) if it comes soon.
void StartFirstLook(HWND window);
