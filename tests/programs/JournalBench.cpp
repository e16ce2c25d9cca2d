// Learning benchmark: how much of what the program learned a kill loses, and how many bytes the
// learning writes. The real program runs on a fresh data folder with a template that remembers
// the places of its windows, and a test window is moved the way a user moves one (well after the
// program placed it). Timings and bytes depend on the machine; nothing is asserted.
//
//  - Bytes: the window moves to a new place every `pace` ms, `moves` times. Each learned place
//    is appended to the journal alone when the moves are further apart than the journal's delay,
//    as a user's are. The bytes are read from the data folder: the journal's growth, and
//    4,920,372 for each whole write of the profile file (its last write time changed). The hour
//    of a user whose windows learn a new place every ten seconds is 360 such moves; the whole
//    writes that many moves cause (a fold at each kJournalFoldBytes of journal) are added.
//  - Kill: for each delay, `rounds` times, the window moves and the program is killed that many
//    ms later; the data folder is then read as the next start reads it (the profile file with its
//    journal replayed on it), and the place was kept or lost. The program then starts again on
//    the same folder, as a user would restart it.
//
//   JournalBench [moves=N] [pace=MS] [rounds=N]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/ProfileJournal.h"
#include "engine/Records.h"
#include "tests/programs/ProgramArguments.h"
#include "tests/win/support/TestSupport.h"

using namespace pwtest;

namespace {

constexpr char kClass[] = "PwJournalBench";
constexpr char kCaption[] = "Journal Bench";
// A move this soon after the program placed the window may be taken for the window's own
// program putting it back; a user's move comes later.
constexpr DWORD kAfterPlacementMs = 2500;

std::string Bytes(const void* data, size_t size) {
    return std::string(static_cast<const char*>(data), size);
}

ULONGLONG LastWrite(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32 |
           data.ftLastWriteTime.dwLowDateTime;
}

ULONGLONG FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return static_cast<ULONGLONG>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

class Bench {
  public:
    bool Prepare() {
        SettingsRecord settings;
        BuildDefaultSettings(settings, false, "Default");
        auto profile = std::make_unique<ProfileRecord>();
        BuildDefaultProfile(*profile, "Panewright");
        WindowEntry& entry = profile->templates[profile->templateCount++];
        std::memset(&entry, 0, sizeof(entry));
        SetCaption(entry, "", MM_CONTAINS);
        SetClass(entry, kClass, MM_MATCHES);
        entry.programMode = MM_CONTAINS;
        entry.actionFlags = AF_MOVE | AF_LAST_POSITION | AF_SIZE | AF_LAST_SIZE;
        entry.x = 100;
        entry.y = 120;
        entry.width = 400;
        entry.height = 300;
        return WriteFileBytes(File("Options.nxp"), Bytes(&settings, sizeof(settings))) &&
               WriteFileBytes(File("Profile-Default.nxp"), Bytes(profile.get(), sizeof(*profile)));
    }
    // Starts the program, and the window once; waits until the window stands at its place.
    bool StartProgram(int x, int y) {
        if (!program_.Start("-MINIMIZE")) return false;
        // The start is over, its profile applied to the open windows, once a sent message is
        // answered by the loop.
        HWND main = program_.WaitForMainWindow();
        if (!main || !Settle(main, 60000)) return false;
        if (!window_.Window() &&
            !window_.Start(Bits(), std::string("class=") + kClass + " title=\"" + kCaption +
                                       "\" x=10 y=20 w=200 h=150"))
            return false;
        const bool placed = WaitFor([&] {
            RECT r = WindowRect(window_.Window());
            return r.left == x && r.top == y;
        });
        Sleep(kAfterPlacementMs);
        return placed;
    }
    void Move(int x, int y) {
        SetWindowPos(window_.Window(), nullptr, x, y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    void Kill() {
        program_.Process().Kill();
        program_.Process().WaitForExit();
    }
    void Quit() {
        if (HWND main = program_.WaitForMainWindow(1000)) PostMessageA(main, 33795, 0, 0);
        program_.Process().WaitForExit(60000);
    }
    // The place the next start will find for the window: the profile file with its journal.
    bool Stored(int x, int y) const {
        std::string bytes, journal;
        auto profile = std::make_unique<ProfileRecord>();
        if (!ReadFileBytes(File("Profile-Default.nxp"), &bytes) || bytes.size() != sizeof(*profile))
            return false;
        std::memcpy(profile.get(), bytes.data(), sizeof(*profile));
        if (ReadFileBytes(File("Profile-Default.nxj"), &journal)) {
            JournalContents contents = ParseJournal(journal.data(), journal.size());
            if (contents.headerValid &&
                contents.profileStamp == LastWrite(File("Profile-Default.nxp")))
                for (const JournalChange& change : contents.changes)
                    ReplayJournalChange(*profile, change);
        }
        for (int i = 0; i < ValidCount(profile->windowCount, kMaxWindowEntries); ++i)
            if (std::strcmp(profile->windows[i].caption, kCaption) == 0)
                return profile->windows[i].x == x && profile->windows[i].y == y;
        return false;
    }
    std::string File(const char* name) const { return program_.DataFolder().File(name); }

  private:
    ProgramUnderTest program_;
    TestWindowProcess window_;
};

void MeasureBytes(int moves, int pace) {
    Bench bench;
    if (!bench.Prepare() || !bench.StartProgram(10, 20)) {
        std::printf("bytes: the program or its window did not start\n");
        return;
    }
    const std::string profile = bench.File("Profile-Default.nxp");
    const std::string journal = bench.File("Profile-Default.nxj");
    ULONGLONG journalBytes = 0, wholeWrites = 0, previousSize = FileSize(journal);
    ULONGLONG previousWrite = LastWrite(profile);
    for (int i = 1; i <= moves; ++i) {
        bench.Move(100 + (i % 40) * 11, 120 + (i % 25) * 7);
        Sleep(static_cast<DWORD>(pace));
        const ULONGLONG size = FileSize(journal), write = LastWrite(profile);
        journalBytes += size >= previousSize ? size - previousSize : size;
        if (write != previousWrite) ++wholeWrites;
        previousSize = size;
        previousWrite = write;
    }
    bench.Quit();
    const double perMove = static_cast<double>(journalBytes) / moves;
    const double journalPerHour = perMove * 360;
    const double foldsPerHour = journalPerHour / kJournalFoldBytes;
    const double perHour = journalPerHour + (foldsPerHour + wholeWrites * 360.0 / moves) *
                                                static_cast<double>(sizeof(ProfileRecord));
    std::printf(
        "bytes: %d moves %d ms apart: journal %llu bytes (%.0f a move), whole profile "
        "writes %llu\n",
        moves, pace, journalBytes, perMove, wholeWrites);
    std::printf(
        "bytes written per hour, one learned place every 10 s: %.2f MB (journal %.2f MB, "
        "%.2f folds of 4.92 MB); goal at most 10 MB\n",
        perHour / 1e6, journalPerHour / 1e6, foldsPerHour);
}

void MeasureKills(int rounds) {
    const int delays[] = {100, 300, 600, 900, 1200, 1500, 2000, 3000};
    Bench bench;
    if (!bench.Prepare() || !bench.StartProgram(10, 20)) {
        std::printf("kill: the program or its window did not start\n");
        return;
    }
    int x = 10, y = 20, place = 0;
    int firstAlwaysKept = -1;
    std::printf("%22s %8s\n", "kill after the move", "kept");
    for (int delay : delays) {
        int kept = 0;
        for (int round = 0; round < rounds; ++round) {
            ++place;
            const int nx = 150 + (place % 30) * 13, ny = 130 + (place % 20) * 9;
            bench.Move(nx, ny);
            Sleep(static_cast<DWORD>(delay));
            bench.Kill();
            if (bench.Stored(nx, ny)) {
                ++kept;
                x = nx;
                y = ny;
            }
            if (!bench.StartProgram(x, y)) {
                std::printf("kill: the program did not start again\n");
                return;
            }
        }
        std::printf("%19d ms %5d/%d\n", delay, kept, rounds);
        std::fflush(stdout);
        if (kept == rounds && firstAlwaysKept < 0) firstAlwaysKept = delay;
        if (kept < rounds) firstAlwaysKept = -1;
    }
    bench.Quit();
    if (firstAlwaysKept >= 0)
        std::printf(
            "learning lost at a kill: at most the last %d ms (every place learned %d ms "
            "or more before the kill was kept); goal at most 5000 ms\n",
            firstAlwaysKept, firstAlwaysKept);
    else
        std::printf("learning lost at a kill: a place was lost even %d ms after its move\n",
                    delays[sizeof(delays) / sizeof(delays[0]) - 1]);
}

}  // namespace

int main(int argc, char** argv) {
    const int moves = std::atoi(Argument(argc, argv, "moves", "40"));
    const int pace = std::atoi(Argument(argc, argv, "pace", "1500"));
    const int rounds = std::atoi(Argument(argc, argv, "rounds", "3"));
    if (moves < 1 || pace < 1 || rounds < 1) {
        std::fprintf(stderr, "usage: JournalBench [moves=N] [pace=MS] [rounds=N]\n");
        return 2;
    }
    std::printf("(%s program and window)\n", sizeof(void*) == 8 ? "64-bit" : "32-bit");
    MeasureBytes(moves, pace);
    MeasureKills(rounds);
    return 0;
}
