// The search for a running instance of the product, and both sides of the hand-over of a start's
// command line to it.
//
// Every hand-over has its own identity end to end: the handing-over start writes its command
// line to "(NRX)Cmd{id}.nxp" (id: its process id), sends FM_HAND_OVER with that id to the running
// instance's phantom window, and finds the answer, if any, under the same id. The running
// instance consumes the file, so a hand-over is carried out once only. Starts hand over one at a
// time (SL_HAND_OVER): the instance carries out each one to its end, questions included, before
// the next one reaches it.
#include <windows.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "framework/DataFolders.h"
#include "framework/FrameworkErrors.h"
#include "framework/win32/Application.h"
#include "framework/win32/DataFiles.h"
#include "framework/win32/DataFolderLock.h"

namespace {

const char kCommandStem[] = "(NRX)Cmd";
// An instance that refuses hand-overs this often (one of another version, or one that is
// ending) is given up on; the start then ends as a second start without an answer.
constexpr int kMaxRefusals = 30;
constexpr DWORD kRetryMs = 100;
// How long one look at the instance claim waits before the windows are searched again.
constexpr DWORD kClaimPollMs = 50;

struct Search {
    const char* productName;
    DWORD ownProcess;
    HWND found;
};

// Returning TRUE goes on to the next top-level window, FALSE ends the enumeration at the first
// match.
BOOL CALLBACK CheckWindow(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<Search*>(lParam);
    char className[64];
    if (!GetClassNameA(window, className, sizeof(className)) ||
        _stricmp(className, "NRXWindow") != 0)
        return TRUE;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == search->ownProcess) return TRUE;
    char text[260];
    GetWindowTextA(window, text, sizeof(text));
    // The product name may stand anywhere in the title, but its case must match, unlike the class
    // name's.
    if (!std::strstr(text, search->productName)) return TRUE;
    search->found = window;
    return FALSE;
}

struct PhantomSearch {
    DWORD process;
    HWND found;
};

BOOL CALLBACK CheckPhantom(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<PhantomSearch*>(lParam);
    char className[64];
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != search->process || !GetClassNameA(window, className, sizeof(className)) ||
        std::strcmp(className, "NRXPhantom") != 0)
        return TRUE;
    search->found = window;
    return FALSE;
}

// The phantom window of the process that owns the instance's window.
HWND PhantomOf(HWND instanceWindow) {
    PhantomSearch search = {0, nullptr};
    GetWindowThreadProcessId(instanceWindow, &search.process);
    if (search.process == 0) return nullptr;
    EnumWindows(CheckPhantom, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void CommandStem(uint32_t id, char* stem, size_t size) {
    std::snprintf(stem, size, "%s%lu", kCommandStem, static_cast<unsigned long>(id));
}

enum HandOverOutcome { HO_REFUSED, HO_TAKEN, HO_LOST };

}  // namespace

HWND FindRunningInstance(const char* productName) {
    if (!productName || !*productName) return nullptr;
    Search search = {productName, GetCurrentProcessId(), nullptr};
    // EnumWindows returns after the last callback, so the callback can use the local structure
    // through its pointer.
    EnumWindows(CheckWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

int CApplication::HandOverToRunningInstance(bool quit) {
    if (quit) {
        WriteLatestCommandLine();
        if (FindRunningInstance(productName_))
            SendMessageA(HWND_BROADCAST, controlMessage_, FM_QUIT, productTag_);
        secondInstance_ = 1;
        return FR_OTHER_INSTANCE;
    }
    char name[64];
    const bool named = SharedLockName(SL_INSTANCE, productTag_, dataFolder_, name, sizeof(name));
    int refusals = 0;
    for (;;) {
        // The claim is held by the instance that runs, or by a start that is about to run (its
        // window comes soon) or carries out a text command alone (the claim comes free when it
        // ends). Without a kernel object this start decides by the windows alone, as it can.
        const bool claimed =
            !named || instanceClaim_.Acquire(name, kClaimPollMs) || !instanceClaim_.Opened();
        HWND running = FindRunningInstance(productName_);
        if (claimed && !running) return FR_OK;
        if (!running) continue;
        // A window while the claim is ours: an instance of another data folder or version.
        const int outcome = SendHandOver(running);
        if (outcome == HO_REFUSED && ++refusals < kMaxRefusals) {
            Sleep(kRetryMs);
            continue;
        }
        instanceClaim_.Close();
        handOverAnswered_ = outcome == HO_TAKEN ? 1 : 0;
        secondInstance_ = 1;
        return FR_OTHER_INSTANCE;
    }
}

int CApplication::SendHandOver(HWND running) {
    const uint32_t id = processId_;
    char stem[32];
    CommandStem(id, stem, sizeof(stem));
    // One hand-over at a time: the instance answers a sent message even while it shows a
    // question of an earlier one, and two hand-overs carried out inside each other would
    // change the same profile from two stale copies.
    CNamedLock oneAtATime;
    char name[64];
    if (SharedLockName(SL_HAND_OVER, productTag_, dataFolder_, name, sizeof(name)))
        oneAtATime.Acquire(name, INFINITE);
    const size_t length = std::strlen(commandLine_) + 1;
    {
        // Released before the message is sent: the instance takes it for its saves.
        CDataFolderLock lock(dataFolder_);
        WriteDataFile(kCommandStem, -1, commandLine_, length);
        if (WriteDataFile(stem, -1, commandLine_, length) != length) return HO_REFUSED;
    }
    HWND phantom = PhantomOf(running);
    const LRESULT answer =
        phantom ? SendMessageA(phantom, controlMessage_, FM_HAND_OVER, static_cast<LPARAM>(id)) : 0;
    char path[MAX_PATH];
    const bool consumed = !DataFilePath(dataFolder_, stem, -1, path, sizeof(path)) ||
                          GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES;
    DeleteDataFile(stem);
    if (answer == 1) return HO_TAKEN;
    // Taken but not answered (the instance ended on it): trying again could carry it out twice.
    return consumed ? HO_LOST : HO_REFUSED;
}

bool CApplication::TakeHandOver(uint32_t id) {
    if (id == 0 || id > static_cast<uint32_t>(INT_MAX) || handOverId_ != 0) return false;
    char stem[32];
    CommandStem(id, stem, sizeof(stem));
    char line[kCommandLineSize] = {};
    if (ReadDataFile(stem, -1, line, sizeof(line) - 1) == 0) return false;
    if (DeleteDataFile(stem) != 0) return false;  // kept, it could be carried out again
    handOverId_ = id;
    std::memcpy(handOverLine_, line, sizeof(handOverLine_));
    return true;
}

void CApplication::FinishHandOver() {
    handOverId_ = 0;
    std::memset(handOverLine_, 0, sizeof(handOverLine_));
}

LRESULT CApplication::OnHandOver(uint32_t id) {
    HWND main = MainWindow();
    if (!main || !TakeHandOver(id)) return 0;
    // A second start shows the program: no window may stay click-through then.
    for (CAppWindow* window : frameworkWindows_) window->LeaveClickThrough();
    SendMessageA(main, FM_SHOW, 0, 0);
    FinishHandOver();
    return 1;
}
