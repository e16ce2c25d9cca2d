/*
 * Builds options and profiles as in-memory records, stores them as raw bytes in the program's data
 * folder, and reads back what the program left there. Tests write the files before the program
 * starts. Learned places can be looked up while it runs, because the lookup adds the journal to
 * the profile file, whereas the current profile's name is read only after the program has been
 * told to quit.
 */
#include "tests/win/support/ProgramProfiles.h"

#include <cstdio>
#include <cstring>

#include "engine/ProfileJournal.h"
#include "framework/win32/Application.h"

namespace pwtest {

bool IsPlaced(HWND window, int left, int top, int width, int height) {
    RECT r = WindowRect(window);
    return r.left == left && r.top == top && r.right - r.left == width &&
           r.bottom - r.top == height;
}

std::string Describe(HWND window) {
    RECT r = WindowRect(window);
    char text[96];
    std::snprintf(text, sizeof(text), "window at %ld,%ld size %ldx%ld", r.left, r.top,
                  r.right - r.left, r.bottom - r.top);
    return text;
}

std::unique_ptr<ProfileRecord> NewProfile() {
    auto profile = std::make_unique<ProfileRecord>();
    BuildDefaultProfile(*profile, "Panewright");
    return profile;
}

WindowEntry Entry(const char* caption, uint32_t window, uint32_t flags) {
    WindowEntry entry = {};
    SetCaption(entry, caption, MM_MATCHES);
    SetClass(entry, "PwClass", MM_MATCHES);
    SetProgram(entry, "C:\\Programs\\Tool\\tool.exe", MM_MATCHES);
    entry.actionFlags = flags;
    entry.hwnd = window;
    return entry;
}

void AddPlacingTemplate(ProfileRecord& profile, const char* windowClass, int x, int y, int w,
                        int h) {
    // Takes the first free slot and raises the count: with a count of 2 the template lands in
    // templates[2] and the count becomes 3. The caller must leave room in the array.
    WindowEntry& entry = profile.templates[profile.templateCount++];
    std::memset(&entry, 0, sizeof(entry));
    SetCaption(entry, "", MM_CONTAINS);
    SetClass(entry, windowClass, MM_MATCHES);
    entry.programMode = MM_CONTAINS;
    entry.actionFlags = AF_MOVE | AF_SIZE;
    entry.x = x;
    entry.y = y;
    entry.width = w;
    entry.height = h;
}

void AddRememberingTemplate(ProfileRecord& profile, const char* windowClass, int x, int y, int w,
                            int h) {
    AddPlacingTemplate(profile, windowClass, x, y, w, h);
    // The template just added is the last one, and the OR keeps its move and size flags beside the
    // remembering ones.
    profile.templates[profile.templateCount - 1].actionFlags |= AF_LAST_POSITION | AF_LAST_SIZE;
}

std::string Bytes(const void* data, size_t size) {
    return std::string(static_cast<const char*>(data), size);
}

void ProgramProfilesTest::WriteOptions(const char* current) {
    SettingsRecord settings;
    BuildDefaultSettings(settings, false, current);
    // A failed ASSERT leaves only this helper, so the test body goes on unless it checks for fatal
    // failures itself.
    ASSERT_TRUE(WriteFileBytes(File("Options.nxp"), Bytes(&settings, sizeof(settings))));
}

void ProgramProfilesTest::WriteProfile(const char* name, const ProfileRecord& profile) {
    std::string file = std::string("Profile-") + name + ".nxp";
    ASSERT_TRUE(WriteFileBytes(File(file.c_str()), Bytes(&profile, sizeof(profile))));
}

std::unique_ptr<ProfileRecord> ProgramProfilesTest::ReadProfile(const char* name) const {
    std::string file = std::string("Profile-") + name + ".nxp", bytes;
    // The bytes are copied straight over the record, so a file of any other length, shorter or
    // longer, counts as no profile.
    if (!ReadFileBytes(File(file.c_str()), &bytes) || bytes.size() != sizeof(ProfileRecord))
        return nullptr;
    auto profile = std::make_unique<ProfileRecord>();
    std::memcpy(profile.get(), bytes.data(), sizeof(ProfileRecord));
    return profile;
}

std::unique_ptr<WindowEntry> ProgramProfilesTest::StoredEntry(const char* profile,
                                                              const char* caption) const {
    auto stored = ReadProfile(profile);
    // Without a whole profile file the journal is replayed on a default profile, so entries that
    // only the journal holds can still be found.
    if (!stored) stored = NewProfile();
    std::string journal;
    const std::string file = std::string("Profile-") + profile + ".nxj";
    if (ReadFileBytes(File(file.c_str()), &journal)) {
        JournalContents contents = ParseJournal(journal.data(), journal.size());
        // Changes are applied in the order the journal lists them, each on the result of those
        // before it.
        for (const JournalChange& change : contents.changes) ReplayJournalChange(*stored, change);
    }
    for (int i = 0; i < ValidCount(stored->windowCount, kMaxWindowEntries); ++i)
        if (std::strcmp(stored->windows[i].caption, caption) == 0)
            return std::make_unique<WindowEntry>(stored->windows[i]);
    return nullptr;
}

bool ProgramProfilesTest::StoredAt(const char* profile, const char* caption, int x, int y) const {
    auto entry = StoredEntry(profile, caption);
    return entry && entry->x == x && entry->y == y;
}

std::string ProgramProfilesTest::CurrentProfileAfterQuit() {
    // The file is read only after the program has been asked to end and waited for, so that what
    // it writes on its way out is included.
    Quit();
    std::string bytes;
    if (!ReadFileBytes(File("Options.nxp"), &bytes) || bytes.size() != sizeof(SettingsRecord))
        return "<no Options>";
    SettingsRecord settings;
    std::memcpy(&settings, bytes.data(), sizeof(settings));
    // The name comes from a file and may fill its whole field, so the last byte is forced to zero
    // before it is read as a C string.
    settings.profileName[sizeof(settings.profileName) - 1] = '\0';
    return settings.profileName;
}

void ProgramProfilesTest::Quit() {
    // Makes a repeated call harmless, for example when a test has already quit before asking for
    // the current profile.
    if (!program_.Process().Running()) return;
    // When no main window turns up within a second nothing is posted, yet the exit is still
    // awaited, so a program that stays up fails the test here.
    if (HWND main = program_.WaitForMainWindow(1000)) PostMessageA(main, FM_QUIT, 0, 0);
    EXPECT_TRUE(program_.Process().WaitForExit());
}

std::string ProgramProfilesTest::ProgramCommand(const std::string& arguments) {
    return "\"" + DistDir() + "\\Panewright.exe\" " + arguments;
}

void ProgramProfilesTest::SecondStart(const std::string& arguments) {
    ChildProcess second;
    ASSERT_TRUE(second.Start(ProgramCommand(arguments)));
    // Only the second process is awaited. The running program may still be acting on the command
    // line afterwards, so tests have to wait for its effect themselves.
    ASSERT_TRUE(second.WaitForExit());
}

}  // namespace pwtest
