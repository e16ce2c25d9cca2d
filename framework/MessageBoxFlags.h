// The flag word of the framework's message box: icon in bits 0-3, buttons in bits 4-7, 256 the
// first line in the bold font, default button in bits 9-12, 8192 the program's icon 2.
#pragma once
#include <cstdint>

enum MessageBoxFlags : uint32_t {
    MBF_ERROR = 1,
    MBF_EXCLAMATION = 2,
    MBF_INFORMATION = 4,
    MBF_QUESTION = 8,
    MBF_ICON_MASK = 0x000F,
    MBF_OK = 16,
    MBF_OKCANCEL = 32,
    MBF_YESNO = 64,
    MBF_YESNOCANCEL = 128,
    MBF_BUTTON_MASK = 0x00F0,
    MBF_FIRST_LINE_BOLD = 256,
    MBF_DEFAULT_OK = 512,
    MBF_DEFAULT_CANCEL = 1024,
    MBF_DEFAULT_YES = 2048,
    MBF_DEFAULT_NO = 4096,
    MBF_DEFAULT_MASK = 0x1E00,
    MBF_PROGRAM_ICON = 8192,
};

// The button ids a message box ends with.
enum MessageBoxResult : int { MBR_OK = 1, MBR_CANCEL = 2, MBR_YES = 6, MBR_NO = 7 };
