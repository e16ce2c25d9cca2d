// A link in a dialog: replaces a static control with a window of class "CHyperlinkWnd" that draws
// its text underlined and opens its target (a URL or a folder) with the shell when clicked.
#pragma once
#include <windows.h>

class CHyperlink {
  public:
    // Registers the window class the first time any link is constructed.
    CHyperlink();
    ~CHyperlink();
    CHyperlink(const CHyperlink&) = delete;
    CHyperlink& operator=(const CHyperlink&) = delete;

    static bool RegisterWindowClass();
    // Takes the static control's place, text and alignment; an empty text shows the target.
    bool Attach(HWND dialog, int controlId, const char* defaultTarget);
    void Detach();

    HWND Window() const { return linkWindow_; }
    const char* Text() const { return displayText_; }
    const char* Target() const { return target_; }
    int Visits() const { return visits_; }

  private:
    static LRESULT CALLBACK LinkWindowProc(HWND, UINT, WPARAM, LPARAM);
    void Open();
    void Paint(HWND window);

    int controlId_ = 0;
    HWND linkWindow_ = nullptr;
    HWND dialog_ = nullptr;
    HWND tooltip_ = nullptr;
    char displayText_[260] = {};
    char target_[260] = {};
    int visits_ = 0;
    HFONT font_ = nullptr;
    RECT area_ = {};
    HINSTANCE instance_ = nullptr;
    HCURSOR cursor_ = nullptr;
    bool pathMode_ = false;
    bool shortened_ = false;  // a path too long for its place, drawn with an ellipsis
    int alignment_ = 0;  // 0 left, 1 centred, 2 right
};

// Seam for tests: what a link or the update dialog hands to the shell is reported here instead
// of being opened, while set.
using ShellOpenObserver = void (*)(const char* target);
void SetShellOpenObserver(ShellOpenObserver observer);
// Opens a URL or folder with the shell's default action, shown normally.
void ShellOpen(const char* target);
