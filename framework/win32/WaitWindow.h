// The wait for an unreachable data folder: a hidden window with a blinking notification icon whose
// menu of one entry lets the user give up.
#pragma once
#include <windows.h>

#include <cstdint>

enum WaitForFolderResult : int {
    WFF_EXISTS = 0,     // the folder exists (or was created)
    WFF_CANCELLED = 1,  // the user chose the menu entry
    WFF_GAVE_UP = 2,    // the rounds ran out
};

class CWaitWindow {
  public:
    CWaitWindow();
    ~CWaitWindow();
    CWaitWindow(const CWaitWindow&) = delete;
    CWaitWindow& operator=(const CWaitWindow&) = delete;

    // Tries to create the folder; when that fails, shows the icon (the shaded picture and the
    // icon resource's own, alternating once a second) and tries again every second, for the
    // number of rounds (-1: no limit), until the folder can be created or the user chooses the
    // menu entry. Messages of this thread keep flowing meanwhile.
    int WaitForFolder(const char* path, int rounds, int iconId, const char* tip,
                      const char* menuText);

    // The hidden window while the wait shows its icon, else null.
    HWND Window() const { return window_; }
    // Releases the window and both icons; the destructor calls it too.
    void Destroy();

  private:
    static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
    void ShowIcon(HICON icon);
    void OpenMenu();

    char tip_[260] = {};
    char menuText_[260] = {};
    HINSTANCE instance_ = nullptr;
    HWND window_ = nullptr;
    uint8_t cancelled_ = 0;
    HICON normalIcon_ = nullptr;
    HICON shadedIcon_ = nullptr;
};

// The icon resource's image at the system's default size, loaded through its group directory,
// and its shaded copy; both null when the resource cannot be loaded. The caller destroys them.
bool LoadWaitIcons(int iconId, HICON* normal, HICON* shaded);
