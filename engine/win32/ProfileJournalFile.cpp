#include "engine/win32/ProfileJournalFile.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/ProfileJournal.h"
#include "engine/ProfileTriggers.h"
#include "engine/Records.h"
#include "engine/win32/Profiles.h"
#include "framework/DataFolders.h"
#include "framework/win32/Application.h"

namespace {

// A journal longer than this is not read: far past any fold, it is no journal of ours.
constexpr DWORD kMaxJournalRead = 64 * 1024 * 1024;

JournalQueue g_queue;
UINT_PTR g_timer;

bool JournalPath(const char* stem, char* path, size_t size) {
    char profile[MAX_PATH];
    if (!DataFilePath(g_app.DataFolder(), stem, -1, profile, sizeof(profile))) return false;
    const size_t length = std::strlen(profile);  // ends in ".nxp"
    if (length < 4 || length >= size) return false;
    std::memcpy(path, profile, length - 4);
    std::snprintf(path + length - 4, size - (length - 4), ".nxj");
    return true;
}

// The stamp a journal is begun on: the profile file's last write time, 0 when there is none.
uint64_t ProfileStamp(const char* stem) {
    char path[MAX_PATH];
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!DataFilePath(g_app.DataFolder(), stem, -1, path, sizeof(path)) ||
        !GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return 0;
    return uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32 | data.ftLastWriteTime.dwLowDateTime;
}

bool CurrentStem(char* stem, size_t size) {
    char name[kProfileNameSize];
    CopyTextField(name, sizeof(name), g_settings.profileName);
    return ProfileFileStem(name, stem, size);
}

bool ReadJournalFile(const char* path, std::string* bytes) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const DWORD size = GetFileSize(file, nullptr);
    bool ok = size != INVALID_FILE_SIZE;
    if (ok) {
        bytes->resize(size < kMaxJournalRead ? size : kMaxJournalRead);
        DWORD read = 0;
        ok = bytes->empty() ||
             (ReadFile(file, &(*bytes)[0], static_cast<DWORD>(bytes->size()), &read, nullptr) &&
              read == bytes->size());
    }
    CloseHandle(file);
    return ok;
}

// Appends the records to the journal of stem, begun afresh when the file holds no journal of the
// profile file as it is now. The records reach the disk before it returns. The journal's length
// afterwards, 0 when nothing could be written.
size_t AppendToJournal(const char* stem, const std::string& records) {
    char path[MAX_PATH];
    if (!JournalPath(stem, path, sizeof(path))) return 0;
    HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    const uint64_t stamp = ProfileStamp(stem);
    DWORD size = GetFileSize(file, nullptr);
    bool current = false;
    if (size != INVALID_FILE_SIZE && size >= kJournalHeaderSize) {
        char header[kJournalHeaderSize];
        DWORD read = 0;
        if (ReadFile(file, header, sizeof(header), &read, nullptr) && read == sizeof(header)) {
            JournalContents contents = ParseJournal(header, sizeof(header));
            current = contents.headerValid && contents.profileStamp == stamp;
        }
    }
    std::string bytes;
    if (!current) {
        // Stale (a journal of an older profile file whose removal failed) or no journal at all.
        SetFilePointer(file, 0, nullptr, FILE_BEGIN);
        SetEndOfFile(file);
        size = 0;
        bytes = JournalHeaderBytes(stamp);
    }
    bytes += records;
    SetFilePointer(file, 0, nullptr, FILE_END);
    DWORD written = 0;
    const bool ok =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size() && FlushFileBuffers(file);
    CloseHandle(file);
    return ok ? size_t{size} + written : 0;
}

void CALLBACK OnJournalTimer(HWND, UINT, UINT_PTR, DWORD) noexcept {
    FlushProfileJournal();
}

}  // namespace

void JournalLearnedEntry(const WindowEntry& entry, bool toFront) {
    g_queue.Note(entry, toFront);
    if (!g_timer) g_timer = SetTimer(nullptr, 0, kJournalDelayMs, OnJournalTimer);
    // Without a timer the change is written now rather than never.
    if (!g_timer) FlushProfileJournal();
}

void FlushProfileJournal() {
    if (g_timer) KillTimer(nullptr, g_timer);
    g_timer = 0;
    if (g_queue.Empty()) return;
    char stem[kProfileNameSize + 16];
    if (!CurrentStem(stem, sizeof(stem))) {
        g_queue.Clear();
        return;
    }
    // What could not be appended stays in memory and reaches the profile file at the next save.
    const size_t length = AppendToJournal(stem, g_queue.TakeRecords());
    if (length >= kJournalFoldBytes) SaveProfile();
}

void ProfileFileWritten(const char* stem) {
    if (g_timer) KillTimer(nullptr, g_timer);
    g_timer = 0;
    g_queue.Clear();
    char path[MAX_PATH];
    if (!JournalPath(stem, path, sizeof(path))) return;
    if (DeleteFileA(path) || GetLastError() == ERROR_FILE_NOT_FOUND) return;
    // A journal that cannot go is emptied; one that cannot even be emptied is stale now (it was
    // begun on the file just replaced) and is never replayed.
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, TRUNCATE_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

void RemoveFoldedJournal(const char* stem) {
    char path[MAX_PATH];
    if (JournalPath(stem, path, sizeof(path))) DeleteFileA(path);
}

void DiscardProfileJournal(const char* stem) {
    char current[kProfileNameSize + 16];
    if (CurrentStem(current, sizeof(current)) && _stricmp(current, stem) == 0) g_queue.Clear();
    char path[MAX_PATH];
    if (JournalPath(stem, path, sizeof(path))) DeleteFileA(path);
}

bool ReplayProfileJournal(const char* stem, ProfileRecord& profile) {
    char path[MAX_PATH];
    std::string bytes;
    if (!JournalPath(stem, path, sizeof(path)) || !ReadJournalFile(path, &bytes)) return false;
    JournalContents contents = ParseJournal(bytes.data(), bytes.size());
    if (!contents.headerValid || contents.profileStamp != ProfileStamp(stem)) return false;
    bool replayed = false;
    for (const JournalChange& change : contents.changes)
        replayed = ReplayJournalChange(profile, change) || replayed;
    return replayed;
}
