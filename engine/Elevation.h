// Windows of programs that run as administrator. Windows lets no program move the windows of a
// program that runs at a higher integrity level, nor hook into it: such a window is listed but
// never placed. The engine says so once per window (the main dialog's list, "Info") and, the first
// time in a session, in the application tray icon's balloon with what the user can do.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Mandatory integrity levels (the last sub-authority of the token's integrity label).
constexpr int kIntegrityUnknown = -1;
constexpr int kIntegrityMedium = 0x2000;
constexpr int kIntegrityHigh = 0x3000;
constexpr int kIntegritySystem = 0x4000;

constexpr uint32_t kErrorAccessDenied = 5;

// Whether the target runs above this program: a window call on it failed with access denied, or
// both integrity levels are known and the target's is higher. A failure for any other reason (the
// window went) or an unknown level says nothing.
bool RunsAboveUs(bool callFailed, uint32_t lastError, int targetIntegrity, int ourIntegrity);

// The windows noted as running above this program, for this session.
class ElevatedNotices {
  public:
    struct Step {
        bool first;    // first note for this window: the list shows it from now on
        bool balloon;  // first note in the session: the tray balloon says it once
    };
    Step Note(uint32_t window);
    bool IsNoted(uint32_t window) const;
    // The window went: its handle may later name another window.
    void Forget(uint32_t window);

  private:
    std::vector<uint32_t> windows_;
    bool balloonShown_ = false;
};

// The "Info" cell with the notice after the action summary, joined by ", " as the summary's
// words are; cut to the buffer.
void AppendInfoNotice(char* info, size_t size, const char* notice);
