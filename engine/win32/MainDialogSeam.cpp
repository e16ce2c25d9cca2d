/*
 * Shows a loaded profile's name in the dialog if that window still exists, then queues its refresh
 * command.
 */
#include "engine/win32/MainDialogSeam.h"

#include "engine/win32/MainWindow.h"

namespace {

constexpr int kProfileBox = 1047;
constexpr WPARAM kRefreshCommand = 21;

}  // namespace

void ShowLoadedProfileInDialog(HWND dialog, const char* name) {
    if (!dialog || !IsWindow(dialog)) return;
    SetDlgItemTextA(dialog, kProfileBox, name);
    PostMessageA(dialog, WM_COMMAND, kRefreshCommand, 0);
}
