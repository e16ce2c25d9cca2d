#pragma once
#include <windows.h>

#include <cstdint>

// Message-box flag word: icon in bits 0-3, buttons in bits 4-7, 256 first line semibold,
// default button in bits 9-12, 8192 the program's icon 2.
enum MessageBoxFlags : uint32_t {
    MBF_ERROR = 1,
    MBF_EXCLAMATION = 2,
    MBF_INFORMATION = 4,
    MBF_QUESTION = 8,
    MBF_OK = 16,
    MBF_OKCANCEL = 32,
    MBF_YESNO = 64,
    MBF_YESNOCANCEL = 128,
    MBF_FIRST_LINE_BOLD = 256,
    MBF_DEFAULT_OK = 512,
    MBF_DEFAULT_CANCEL = 1024,
    MBF_DEFAULT_YES = 2048,
    MBF_DEFAULT_NO = 4096,
    MBF_PROGRAM_ICON = 8192,
};

// The framework's message box; until its own dialog exists it is the system's, with the flag
// word mapped onto the system's styles. Title null means the product name. Returns the id of the
// button pressed.
int ShowMessageBox(HWND owner, const char* title, const char* format, uint32_t flags,
                   int focusId, ...);
