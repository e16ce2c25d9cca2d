// A small program that owns one real top-level window, for end-to-end tests. Arguments are
// name=value pairs:
//   class=NAME title=TEXT      window class and caption (defaults "PwTestWindow", "Test Window")
//   x= y= w= h=                position and size (default 100, 100, 400, 300)
//   hidden=1                   create the window without showing it
//   show=min|max               show it minimized or maximized at first
//   selfmove=MS[,MS...]        as programs that restore a saved place do: at each MS after the
//                              first show the program moves its own window to selfx=, selfy=
//                              (default 640, 420), keeping its size; each such move logs
//                              "SELFMOVE" (with log=)
//   fightback=1                after its first such move, the program moves its window back
//                              there 30 ms after anyone else moved it elsewhere, every time,
//                              logging "MOVEDBACK"
//   hang=MS                    after MS milliseconds stop pumping messages for good
//   crash=MS                   after MS milliseconds execute an illegal instruction, outside any
//                              callback (nothing of Wine's catches it)
//   crashin=data               with crash=: jump instead into a read-write page of the program's
//                              own memory, as a call through a bad pointer does; the page's
//                              address is added to the caption ("TITLE at 0ABC0000")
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

constexpr UINT_PTR kMoveBackTimer = 3;
constexpr UINT_PTR kFirstSelfMoveTimer = 10;
int g_selfX, g_selfY;
bool g_fightBack;
bool g_movedItself;  // its first own move is done
bool g_movingItself;
bool g_inMoveSize;

void MoveItself(HWND window, const char* logLine) {
    g_movingItself = true;
    SetWindowPos(window, nullptr, g_selfX, g_selfY, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    g_movingItself = false;
    g_movedItself = true;
    Log(logLine, 0, false);
}

bool AtItsOwnPlace(HWND window) {
    RECT rect;
    return GetWindowRect(window, &rect) && rect.left == g_selfX && rect.top == g_selfY;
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
    switch (message) {
        case WM_TIMER:
            if (wParam == kMoveBackTimer) {
                KillTimer(window, kMoveBackTimer);
                if (!AtItsOwnPlace(window)) MoveItself(window, "MOVEDBACK");
                return 0;
            }
            if (wParam >= kFirstSelfMoveTimer && wParam < kFirstSelfMoveTimer + 16) {
                KillTimer(window, wParam);
                MoveItself(window, "SELFMOVE");
                return 0;
            }
            break;
        case WM_ENTERSIZEMOVE:
            g_inMoveSize = true;
            break;
        case WM_EXITSIZEMOVE:
            g_inMoveSize = false;
            break;
        case WM_WINDOWPOSCHANGED:
            if (g_fightBack && g_movedItself && !g_movingItself && !g_inMoveSize &&
                !AtItsOwnPlace(window))
                SetTimer(window, kMoveBackTimer, 30, nullptr);
            break;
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
    const char* show = Argument(argc, argv, "show", "");
    const char* selfMoves = Argument(argc, argv, "selfmove", "");
    g_selfX = std::atoi(Argument(argc, argv, "selfx", "640"));
    g_selfY = std::atoi(Argument(argc, argv, "selfy", "420"));
    g_fightBack = std::atoi(Argument(argc, argv, "fightback", "0")) != 0;
    int hang = std::atoi(Argument(argc, argv, "hang", "-1"));
    int crash = std::atoi(Argument(argc, argv, "crash", "-1"));
    const bool crashInData = std::strcmp(Argument(argc, argv, "crashin", ""), "data") == 0;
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
    void* data = nullptr;
    if (crashInData) {
        // Filled with ud2, so that the jump faults at the page's start even where data may run.
        data = VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (!data) return 2;
        for (int i = 0; i + 1 < 4096; i += 2) {
            static_cast<unsigned char*>(data)[i] = 0x0f;
            static_cast<unsigned char*>(data)[i + 1] = 0x0b;
        }
        char caption[300];
        std::snprintf(caption, sizeof(caption), "%s at %08llX", title,
                      static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(data)));
        SetWindowTextA(window, caption);
    }
    if (!hidden) {
        int command = SW_SHOWNORMAL;
        if (std::strcmp(show, "min") == 0) command = SW_SHOWMINIMIZED;
        if (std::strcmp(show, "max") == 0) command = SW_SHOWMAXIMIZED;
        ShowWindow(window, command);
        UINT_PTR timer = kFirstSelfMoveTimer;
        for (const char* at = selfMoves; *at && timer < kFirstSelfMoveTimer + 16; ++timer) {
            SetTimer(window, timer, static_cast<UINT>(std::atoi(at)), nullptr);
            const char* comma = std::strchr(at, ',');
            if (!comma) break;
            at = comma + 1;
        }
    }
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
    DWORD crashAt = crash >= 0 ? GetTickCount() + static_cast<DWORD>(crash) : 0;
    if (hang >= 0 || crash >= 0) SetTimer(window, 1, 10, nullptr);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (hang >= 0 && static_cast<LONG>(GetTickCount() - hangAt) >= 0)
            for (;;) Sleep(1000);  // the window's thread stops answering for good
        if (crash >= 0 && static_cast<LONG>(GetTickCount() - crashAt) >= 0) {
            if (data) reinterpret_cast<void (*)()>(data)();
            __builtin_trap();
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
