/*
 * Drives the tray tests from both ends: synthetic mouse and keyboard input goes in through
 * SendInput, and the notification icon calls it causes are captured through an observer callback.
 * The callback is a plain function, so the recorder and its list of calls live in globals that
 * every NotifyRecorder shares. Create a recorder before the action under test, since constructing
 * one empties the list, and keep only one alive at a time.
 */
#include "tests/win/support/TraySupport.h"

#include "engine/win32/MainWindow.h"
#include "framework/win32/Application.h"
#include "framework/win32/TrayIcon.h"
#include "tests/win/support/InProcessApp.h"
#include "ui/win32/FrameworkWindow.h"

namespace pwtest {

namespace {

NotifyRecorder* g_recorder;
std::vector<NotifyCall> g_calls;

// Copies the tip into a string, so the record outlives the caller's structure. The call is stored
// before the hook runs, so a hook that reads Calls() finds it as the last entry.
void Record(DWORD message, const NOTIFYICONDATAA& data, BOOL result) {
    NotifyCall call = {message, data.hWnd, data.uID, data.uFlags, data.hIcon, data.szTip, result};
    g_calls.push_back(call);
    if (g_recorder && g_recorder->onCall) g_recorder->onCall(call);
}

// Flags stay zero, so NIM_MODIFY with this structure names an icon without altering it.
NOTIFYICONDATAA Identity(HWND owner, UINT id) {
    NOTIFYICONDATAA data = {};
    data.cbSize = sizeof(data);
    data.hWnd = owner;
    data.uID = id;
    return data;
}

}  // namespace

bool NotifyIconExists(HWND owner, UINT id) {
    NOTIFYICONDATAA data = Identity(owner, id);
    return Shell_NotifyIconA(NIM_MODIFY, &data) != FALSE;
}

bool ForgetNotifyIcon(HWND owner, UINT id) {
    NOTIFYICONDATAA data = Identity(owner, id);
    return Shell_NotifyIconA(NIM_DELETE, &data) != FALSE;
}

namespace {
// Absolute input runs from 0 to 65535 across the primary screen, whatever its resolution. Half the
// width is added to round: at width 1920, x = 0 gives 0 and x = 1919 gives 65535.
INPUT MouseInputAt(POINT point, DWORD flags) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx =
        (point.x * 65535 + GetSystemMetrics(SM_CXSCREEN) / 2) / (GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy =
        (point.y * 65535 + GetSystemMetrics(SM_CYSCREEN) / 2) / (GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
    return input;
}
}  // namespace

void MoveMouse(POINT point) {
    SetCursorPos(point.x, point.y);
    INPUT input = MouseInputAt(point, 0);
    SendInput(1, &input, sizeof(input));
}

// The point travels with the button. A button alone takes the cursor where the system finds it
// when the input is queued, and another program that handles the pointer motion of an earlier
// move late puts the cursor back there: a release meant for a caption then landed on the
// minimize button where the press had been.
void MouseButtonAt(POINT point, DWORD button) {
    INPUT input = MouseInputAt(point, button);
    SendInput(1, &input, sizeof(input));
}

bool MinimizeButtonPoint(HWND window, POINT* point) {
    RECT rect;
    GetWindowRect(window, &rect);
    for (int y = rect.top + 1; y < rect.top + 60 && y < rect.bottom; y += 2)
        for (int x = rect.right - 2; x > rect.left; x -= 2) {
            DWORD_PTR hit = 0;
            // A window that fails to answer within five seconds ends the search at once, instead
            // of costing that wait at each point. The output point is written only on success.
            if (!SendMessageTimeoutA(window, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_NORMAL, 5000,
                                     &hit))
                return false;
            if (hit == HTMINBUTTON) {
                *point = {x, y};
                return true;
            }
        }
    return false;
}

namespace {
void ClickAt(POINT point, DWORD down, DWORD up) {
    MoveMouse(point);
    // Press and release go in one SendInput call, so no other input can slip between them.
    INPUT input[2] = {MouseInputAt(point, down), MouseInputAt(point, up)};
    SendInput(2, input, sizeof(INPUT));
}
}  // namespace

void LeftClickAt(POINT point) {
    ClickAt(point, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
}

void RightClickAt(POINT point) {
    ClickAt(point, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
}

void PressKey(WORD key) {
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = key;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
}

NotifyRecorder::NotifyRecorder() {
    g_calls.clear();
    g_recorder = this;
    SetNotifyIconObserver(Record);
}

// The observer is removed first; the recorded calls stay until the next recorder is constructed.
NotifyRecorder::~NotifyRecorder() {
    SetNotifyIconObserver(nullptr);
    g_recorder = nullptr;
}

std::vector<NotifyCall>& NotifyRecorder::Calls() {
    return g_calls;
}

HWND InProcessMainWindow() {
    if (!InitAppForTests()) return nullptr;
    if (!g_mainWindow) CreateMainWindow(0, MainWindowProc, "Tray engine test", 1, 0x10000400);
    return g_mainWindow;
}

void PumpMessages() {
    MSG message;
    // Returns once the queue is empty instead of waiting for more.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

}  // namespace pwtest
