// A stand-in for the program's main window in the test process: a hidden top-level window of
// class "NRXWindow" titled "Panewright" that records every hook message it receives. It is
// topmost, so the hook procedures find it before a real program's main window.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace pwtest {

struct HookEvent {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class HookListener {
  public:
    // The one listener of the test process. It lives as long as the process, because every hooked
    // process (this one included) caches the first main window it finds.
    static HookListener& Get();

    HWND Window() const { return window_; }
    // Forgets the events received so far (pending ones are received first).
    void Clear();
    // Receives what is already posted: after a post from another thread or process is known to
    // have happened, everything that thread posted before is in the record.
    void Drain();
    int Count(UINT message, WPARAM wParam, LPARAM lParam);
    // Counts the messages of a kind that concern the window (wParam or lParam).
    int CountFor(UINT message, HWND window);
    bool WaitFor(UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs = 20000);
    // Moves another program's window to (x, y) and a pixel beside it, to and fro, until a move
    // report of it arrives: a program's thread met through its first window gets the hook that
    // reports moves a moment after that window, and a move before then goes unreported.
    bool MoveUntilReported(HWND window, int x, int y, DWORD timeoutMs = 10000);
    // All events so far, as text for failure messages.
    std::string Describe();

  private:
    HookListener();
    static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);

    HWND window_ = nullptr;
    WNDPROC previous_ = nullptr;
    std::vector<HookEvent> events_;
};

// Name of a hook message, for failure messages.
const char* HookMessageName(UINT message);

}  // namespace pwtest
