// Profiles for the real program, written into its data folder before it starts, and the checks
// of where its rules put a test window.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "engine/Records.h"
#include "tests/win/support/TestSupport.h"

namespace pwtest {

bool IsPlaced(HWND window, int left, int top, int width, int height);
// "window at X,Y size WxH", for failure messages.
std::string Describe(HWND window);
std::unique_ptr<ProfileRecord> NewProfile();
// An entry matching the test tool's windows (class "PwClass", program
// "C:\\Programs\\Tool\\tool.exe") with that caption, window handle value and action flags.
WindowEntry Entry(const char* caption, uint32_t window = 0, uint32_t flags = AF_MOVE);
// A template that moves and sizes windows of one class to a place of its own.
void AddPlacingTemplate(ProfileRecord& profile, const char* windowClass, int x, int y, int w,
                        int h);
// The same template remembering its windows: each learns its last place and size.
void AddRememberingTemplate(ProfileRecord& profile, const char* windowClass, int x, int y, int w,
                            int h);
std::string Bytes(const void* data, size_t size);

// The real program with profiles of the test's making in its data folder.
class ProgramProfilesTest : public ::testing::Test {
  protected:
    std::string File(const char* name) const { return program_.DataFolder().File(name); }
    // Options naming the current profile; the Explorer caption is known, so no start learns it.
    void WriteOptions(const char* current);
    void WriteProfile(const char* name, const ProfileRecord& profile);
    // The profile file as the program left it; null when it is missing or not whole.
    std::unique_ptr<ProfileRecord> ReadProfile(const char* name) const;
    // The Windows list entry of that caption as the data folder holds it now, the profile file
    // with the journal of what was learned since replayed on it; null when there is none.
    std::unique_ptr<WindowEntry> StoredEntry(const char* profile, const char* caption) const;
    // Whether the data folder holds that place for the window of that caption.
    bool StoredAt(const char* profile, const char* caption, int x, int y) const;
    std::string CurrentProfileAfterQuit();
    void Quit();
    static std::string ProgramCommand(const std::string& arguments);
    // A second start hands its command line to the running program and ends.
    static void SecondStart(const std::string& arguments);

    ProgramUnderTest program_;
};

}  // namespace pwtest
