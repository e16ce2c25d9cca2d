#include "framework/win32/DataFiles.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "framework/DataFolders.h"
#include "framework/RecordImage.h"
#include "framework/win32/Application.h"

namespace {

ReplaceWriteHook g_replaceWriteHook;

constexpr DWORD kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;

bool Exists(const char* path) {
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// Opens for writing; when that fails because the folder is missing, creates the folder with all
// its parents and tries once more.
HANDLE CreateForWriting(const char* path, DWORD disposition) {
    HANDLE file = CreateFileA(path, GENERIC_WRITE, kShareReadWrite, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    char folder[MAX_PATH];
    if (std::strlen(path) >= sizeof(folder)) return INVALID_HANDLE_VALUE;
    std::strcpy(folder, path);
    char* slash = std::strrchr(folder, '\\');
    if (!slash) return INVALID_HANDLE_VALUE;
    *slash = '\0';
    if (!Exists(folder)) CreatePath(folder, true);
    return CreateFileA(path, GENERIC_WRITE, kShareReadWrite, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

size_t WriteAll(HANDLE file, const void* buffer, size_t size) {
    if (size > 0xFFFFFFFFu) return 0;
    DWORD written = 0;
    if (size && !WriteFile(file, buffer, static_cast<DWORD>(size), &written, nullptr)) return 0;
    return written;
}

// The replacement is written beside the file under a name of its own and moved over the old
// file only when it is complete, so that a crash or a full disk in the middle of a write never
// leaves a cut or empty data file behind.
size_t ReplaceWholeFile(const char* path, const void* buffer, size_t size) {
    char temporary[MAX_PATH + 32];
    std::snprintf(temporary, sizeof(temporary), "%s.%lu.tmp", path,
                  static_cast<unsigned long>(GetCurrentProcessId()));
    HANDLE file = CreateForWriting(temporary, CREATE_ALWAYS);
    if (file == INVALID_HANDLE_VALUE) return 0;
    size_t written = WriteAll(file, buffer, size);
    bool flushed = FlushFileBuffers(file) != 0;
    CloseHandle(file);
    if (written != size || !flushed) {
        DeleteFileA(temporary);
        return 0;
    }
    if (g_replaceWriteHook && !g_replaceWriteHook(temporary, path)) return 0;
    if (!MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(temporary);
        return 0;
    }
    return written;
}

bool DataPath(const char* stem, int number, char* out) {
    return DataFilePath(g_app.DataFolder(), stem, number, out, MAX_PATH);
}

// Moves a damaged file aside under the first free name that says so; never over another file.
bool KeepDamagedFile(const char* path, char* keptAs, size_t keptAsSize) {
    const char* name = std::strrchr(path, '\\');
    name = name ? name + 1 : path;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char aside[MAX_PATH];
        char asideName[MAX_PATH];
        if (!DamagedFileName(path, attempt, aside, sizeof(aside)) ||
            !DamagedFileName(name, attempt, asideName, sizeof(asideName)))
            return false;
        if (MoveFileExA(path, aside, MOVEFILE_WRITE_THROUGH)) {
            if (keptAs) lstrcpynA(keptAs, asideName, static_cast<int>(keptAsSize));
            return true;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS)
            return false;
    }
    return false;
}

}  // namespace

void SetReplaceWriteHook(ReplaceWriteHook hook) {
    g_replaceWriteHook = hook;
}

size_t ReadDataFile(const char* stem, int number, void* buffer, size_t size) {
    char path[MAX_PATH];
    return DataPath(stem, number, path) ? ReadWholeFile(path, buffer, size) : 0;
}

int ReadRecordFile(const char* stem, void* record, size_t size, char* keptAs, size_t keptAsSize) {
    if (keptAs && keptAsSize) keptAs[0] = '\0';
    char path[MAX_PATH];
    if (!DataPath(stem, -1, path)) return RF_MISSING;
    HANDLE file =
        CreateFileA(path, GENERIC_READ, kShareReadWrite, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return RF_MISSING;
    // One byte more than the record, so that a longer file is seen as such.
    std::unique_ptr<char[]> bytes(new (std::nothrow) char[size + 1]);
    DWORD got = 0;
    const bool read = bytes && size < 0xFFFFFFFFu &&
                      ReadFile(file, bytes.get(), static_cast<DWORD>(size + 1), &got, nullptr);
    CloseHandle(file);
    if (!read) return RF_MISSING;
    if (JudgeRecordImage(bytes.get(), got, size) == RI_ACCEPT) {
        std::memcpy(record, bytes.get(), size);
        return RF_READ;
    }
    KeepDamagedFile(path, keptAs, keptAsSize);
    return RF_DAMAGED;
}

size_t WriteDataFile(const char* stem, int number, const void* buffer, size_t size) {
    char path[MAX_PATH];
    return DataPath(stem, number, path) ? WriteWholeFile(path, buffer, size, false) : 0;
}

int DeleteDataFile(const char* stem) {
    char path[MAX_PATH];
    return DataPath(stem, -1, path) && DeleteFileA(path) ? 0 : 1;
}

size_t ReadWholeFile(const char* path, void* buffer, size_t size) {
    if (!path || !*path) return 0;
    HANDLE file =
        CreateFileA(path, GENERIC_READ, kShareReadWrite, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    size_t result = 0;
    if (!buffer) {
        DWORD high = 0;
        DWORD low = GetFileSize(file, &high);
        if (low != INVALID_FILE_SIZE || GetLastError() == NO_ERROR)
            result = high ? static_cast<size_t>(-1) : low;
    } else {
        DWORD got = 0;
        DWORD want = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(size);
        if (ReadFile(file, buffer, want, &got, nullptr)) result = got;
    }
    CloseHandle(file);
    return result;
}

size_t WriteWholeFile(const char* path, const void* buffer, size_t size, bool append) {
    if (!path || !*path || std::strlen(path) >= MAX_PATH) return 0;
    if (!append) return ReplaceWholeFile(path, buffer, size);
    HANDLE file = CreateForWriting(path, OPEN_ALWAYS);
    if (file == INVALID_HANDLE_VALUE) return 0;
    SetFilePointer(file, 0, nullptr, FILE_END);
    size_t written = WriteAll(file, buffer, size);
    CloseHandle(file);
    return written;
}

int CreatePath(const char* folder, bool pause) {
    if (!folder || !*folder) return 2;
    if (Exists(folder)) return 0;
    char path[MAX_PATH];
    if (std::strlen(folder) >= sizeof(path)) return 1;
    std::strcpy(path, folder);
    const size_t length = std::strlen(path);
    // Upwards: cut at the last backslash until the remaining prefix exists.
    size_t existing = 0;  // length of the prefix that exists; 0 when none does
    char probe[MAX_PATH];
    std::strcpy(probe, path);
    for (;;) {
        char* slash = std::strrchr(probe, '\\');
        if (!slash) break;
        *slash = '\0';
        if (probe[0] && Exists(probe)) {
            existing = std::strlen(probe);
            break;
        }
    }
    // Downwards: re-append one component at a time.
    size_t end = existing ? existing + 1 : 0;
    while (end <= length) {
        while (end < length && path[end] != '\\') ++end;
        char saved = path[end];
        path[end] = '\0';
        if (path[0]) {
            CreateDirectoryA(path, nullptr);
            if (!Exists(path)) {
                if (pause) Sleep(100);
                return 1;
            }
        }
        path[end] = saved;
        ++end;
    }
    return 0;
}

int TestDataPath(const char* folder) {
    if (!folder) return 2;
    char path[MAX_PATH];
    size_t length = std::strlen(folder);
    if (length && folder[length - 1] == '\\') --length;
    static const char kName[] = "\\NRXWriteTest.tmp";
    if (length + sizeof(kName) > sizeof(path)) return 2;
    std::memcpy(path, folder, length);
    std::memcpy(path + length, kName, sizeof(kName));
    HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, kShareReadWrite, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 2;
    CloseHandle(file);
    DeleteFileA(path);
    return 0;
}

int CopyInitialDataFiles(const char* programFolder, const char* dataFolder) {
    if (!programFolder || !*programFolder || !dataFolder || !*dataFolder) return 0;
    // Only the files directly inside Init are ever used, so only that folder is listed: a walk
    // of the whole program folder would follow any junction in it (a link to a drive's root
    // makes the start take as long as the walk of that drive).
    char query[MAX_PATH];
    int n = std::snprintf(query, sizeof(query), "%s\\Init\\*.*", programFolder);
    if (n < 0 || n >= static_cast<int>(sizeof(query))) return 0;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(query, &found);
    if (find == INVALID_HANDLE_VALUE) return 0;
    int copied = 0;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        char source[MAX_PATH];
        char target[MAX_PATH];
        n = std::snprintf(source, sizeof(source), "%s\\Init\\%s", programFolder, found.cFileName);
        if (n < 0 || n >= static_cast<int>(sizeof(source))) continue;
        n = std::snprintf(target, sizeof(target), "%s\\%s", dataFolder, found.cFileName);
        if (n < 0 || n >= static_cast<int>(sizeof(target))) continue;
        if (CopyFileA(source, target, TRUE)) ++copied;
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return copied;
}
