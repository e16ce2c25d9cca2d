// A small program that owns one real top-level window, for end-to-end tests. Arguments are
// name=value pairs:
//   class=NAME title=TEXT      window class and caption (defaults "PwTestWindow", "Test Window")
//   x= y= w= h=                position and size (default 100, 100, 400, 300)
//   hidden=1                   create the window without showing it
//   hang=MS                    after MS milliseconds stop pumping messages for good
//   out=PATH                   write the window handle as a decimal number to PATH
//   log=PATH                   append a line to PATH for each right-button message of the frame
//                              ("NCRBUTTONDOWN 8", "NCRBUTTONUP 2") and each context-menu request
//                              ("CONTEXTMENU"); the window menu is then not shown, so a test's
//                              next clicks are not taken by a menu
// The window closes on WM_CLOSE and the program ends when it is destroyed.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/programs/ProgramArguments.h"

namespace {

const char* g_log;

void Log(const char* text, long value, bool withValue) {
    if (!g_log) return;
    if (FILE* file = std::fopen(g_log, "a")) {
        if (withValue)
            std::fprintf(file, "%s %ld\n", text, value);
        else
            std::fprintf(file, "%s\n", text);
        std::fclose(file);
    }
}

LRESULT CALLBACK TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_log) {
        if (message == WM_NCRBUTTONDOWN) Log("NCRBUTTONDOWN", static_cast<long>(wParam), true);
        if (message == WM_NCRBUTTONUP) Log("NCRBUTTONUP", static_cast<long>(wParam), true);
        if (message == WM_CONTEXTMENU) {
            Log("CONTEXTMENU", 0, false);
            return 0;
        }
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
    const char* className = Argument(argc, argv, "class", "PwTestWindow");
    const char* title = Argument(argc, argv, "title", "Test Window");
    int x = std::atoi(Argument(argc, argv, "x", "100"));
    int y = std::atoi(Argument(argc, argv, "y", "100"));
    int w = std::atoi(Argument(argc, argv, "w", "400"));
    int h = std::atoi(Argument(argc, argv, "h", "300"));
    bool hidden = std::atoi(Argument(argc, argv, "hidden", "0")) != 0;
    int hang = std::atoi(Argument(argc, argv, "hang", "-1"));
    const char* out = Argument(argc, argv, "out", nullptr);
    g_log = Argument(argc, argv, "log", nullptr);

    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = TestWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = className;
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, className, title, WS_OVERLAPPEDWINDOW, x, y, w, h, nullptr,
                                  nullptr, windowClass.hInstance, nullptr);
    if (!window) return 2;
    if (!hidden) ShowWindow(window, SW_SHOWNORMAL);
    if (out) {
        char temporary[MAX_PATH];
        std::snprintf(temporary, sizeof(temporary), "%s.tmp", out);
        if (FILE* file = std::fopen(temporary, "w")) {
            std::fprintf(file, "%lu\n",
                         static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(window)));
            std::fclose(file);
            MoveFileExA(temporary, out, MOVEFILE_REPLACE_EXISTING);
        }
    }
    DWORD hangAt = hang >= 0 ? GetTickCount() + static_cast<DWORD>(hang) : 0;
    if (hang >= 0) SetTimer(window, 1, 10, nullptr);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (hang >= 0 && static_cast<LONG>(GetTickCount() - hangAt) >= 0)
            for (;;) Sleep(1000);  // the window's thread stops answering for good
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
