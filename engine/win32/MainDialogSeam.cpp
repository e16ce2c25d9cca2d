#include "engine/win32/MainDialogSeam.h"

#include "engine/win32/MainWindow.h"

namespace {

constexpr int kProfileBox = 1047;
constexpr WPARAM kRefreshCommand = 21;

}  // namespace

// The main dialog is not part of the program yet: the show request opens nothing until it is.
void CreateMainDialog() {}

void ShowLoadedProfileInDialog(HWND dialog, const char* name) {
    if (!dialog || !IsWindow(dialog)) return;
    SetDlgItemTextA(dialog, kProfileBox, name);
    PostMessageA(dialog, WM_COMMAND, kRefreshCommand, 0);
}
