// Framework windows: top-level windows of the class "NRXWindow" that the application object
// keeps (created by CreateMainWindow), sorted by window number. Each remembers its place and look
// in "(NRX)Win{n}", carries four dock bays, a status text list, a busy overlay while a modal
// dialog runs, and a window menu (right click) for "Always on Top", "Show on Taskbar", the
// caption style, the colour scheme, locks and transparency. The program's own procedure is
// installed as a subclass and hands every message on to FrameworkWindowProc.
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/win32/AppWindow.h"
#include "ui/WindowRules.h"

class CMenu;

// Messages of framework windows (framework range).
constexpr UINT kMsgClientChanged = 33769;   // sent to itself after laying out the bays
constexpr UINT kMsgOpenWindowMenu = 33770;  // open the window menu at the cursor
constexpr UINT kMsgShowNormally = 33782;
constexpr UINT kMsgTabOrder = 33785;       // wParam count, lParam HWND* to arrange
constexpr UINT kMsgStylesChanged = 33790;  // wParam style, lParam extended style

class CFrameworkWindow : public CAppWindow {
  public:
    ~CFrameworkWindow() override;
    CFrameworkWindow(const CFrameworkWindow&) = delete;
    CFrameworkWindow& operator=(const CFrameworkWindow&) = delete;

    // Creates window n and inserts it into the application's list; the index, or -1 (the
    // failure, 61442, is the last framework error).
    static int Create(int windowNumber, WNDPROC programProcedure, const char* caption, int iconId,
                      uint32_t flags, int left, int top, int width, int height);
    static CFrameworkWindow* FromWindow(HWND window);
    // The framework procedure every program procedure hands messages on to.
    static LRESULT CALLBACK Procedure(HWND, UINT, WPARAM, LPARAM);

    HWND Window() const override { return window_; }
    int Number() const override { return number_; }
    uint32_t Flags() const override { return flags_; }
    const RECT& NormalRect() const override { return normalRect_; }
    int Transparency() const { return transparency_; }
    bool ClickThrough() const { return clickThrough_; }
    bool IsBusy() const { return busy_ != nullptr; }
    HWND Bay(int index) const { return bays_[index]; }
    const RECT& ClientRect() const { return client_; }

    // "(NRX)Win{n}": the normal rectangle, the flag word, transparency and click-through.
    void WritePositionRecord() const override;
    // Status texts (any thread): an empty text removes the key; dropped when the list stays
    // locked for a second.
    void SetStatusText(int32_t key, const char* text);
    std::string StatusText();

    // The window menu at the screen point; 0 or the popup's error.
    int OpenWindowMenu(POINT at);
    CMenu* WindowMenu() const { return windowMenu_.get(); }
    // A window menu command (61712-61787); false for other ids.
    bool OnMenuCommand(uint16_t id);
    void SetTransparency(int percent, bool clickThrough);
    // Leaves click-through mode (a second start shows the program's windows).
    void LeaveClickThrough() override;
    // Moves to the scaled place after a display change, without showing the window.
    void MoveTo(const PwRect& rect) override;
    // Moves the focus to the next (or previous) tab stop among its children; false when none.
    bool TabFocus(bool backwards);

  private:
    CFrameworkWindow() = default;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam, bool* handled);
    void Layout();
    void Restyle();
    void PlaceTopmost();
    void ApplyTransparency();
    void TakeNormalRect();
    void OnModalDepth(int depth);
    void ChooseCustomColor(uint16_t id);
    void ApplyScheme(int scheme);

    HWND window_ = nullptr;
    HWND busy_ = nullptr;
    HWND focusChild_ = nullptr;
    int16_t number_ = 0;
    uint32_t flags_ = 0;
    RECT client_ = {};
    RECT normalRect_ = {};
    RECT lastLoopRect_ = {};
    int statusItemId_ = -1;
    bool restyling_ = false;
    SIZE minTrack_ = {150, 100};
    int transparency_ = 0;
    bool clickThrough_ = false;
    HWND bays_[4] = {};
    StatusTextList statusTexts_;
    HANDLE statusMutex_ = nullptr;
    std::string shownStatus_;
    HICON icon_ = nullptr;
    CMenu* openMenu_ = nullptr;
    std::unique_ptr<CMenu> windowMenu_;
    std::vector<uint16_t> windowMenuList_;
};

// The framework window that holds a window (itself or an ancestor), or null.
CFrameworkWindow* FrameworkWindowObjectOf(HWND window);
HWND FrameworkWindowOf(HWND window);
// Status text of the framework window that holds the window; of the focused (last activated)
// framework window.
void SetStatusTextFor(HWND window, int32_t key, const char* text);
void SetFocusedWindowStatusText(int32_t key, const char* text);
// The framework window that was activated last, or null.
CFrameworkWindow* ActiveFrameworkWindow();
// The palette again (after a change of scheme, of the system's colours or of high contrast),
// and every window of this thread repainted with it: the drawn controls of dialogs too, and
// their common controls told of the system's colours.
void RecolourAllWindows();

// A framework window of class "NRXWindow" (created hidden) with the program's procedure as a
// subclass; index in the window list, or -1.
int CreateMainWindow(int windowNumber, WNDPROC procedure, const char* caption, int iconId,
                     uint32_t flags, int left = 0, int top = 0, int width = 0, int height = 0);
// The framework's window procedure that the program's procedures hand every message on to.
LRESULT CALLBACK FrameworkWindowProc(HWND, UINT, WPARAM, LPARAM);

// The built-in commands and images of framework windows (start-up step 24): 0, 61450 or 61451.
int DefineBuiltInCommands();

// Message-loop steps for framework windows when no menu is open: border dragging of windows
// that draw their own frame, Tab between items and the menu bar's Alt key. True when consumed.
bool FrameworkWindowPreTranslate(const MSG& message);
