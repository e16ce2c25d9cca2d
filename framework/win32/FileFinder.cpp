/*
 * Builds the list of folders below a base folder first, then runs each pattern over the newly
 * listed folders and collects the full paths of the files that match. Both lists live in the
 * object and take new paths through one duplicate check that ignores case. Search drives it all:
 * it copies the base folder and the filled-in patterns into members, walks the tree, then scans. A
 * path too long for a buffer is skipped and the search goes on.
 */
#include "framework/win32/FileFinder.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Deep enough for any real tree; guards against junction loops that would recurse forever.
constexpr int kMaxDepth = 64;

bool IsDots(const char* name) {
    return !std::strcmp(name, ".") || !std::strcmp(name, "..");
}

// {folder}\{name} when it fits in a path buffer.
bool Join(char* out, const char* folder, const char* name) {
    // snprintf gives the length the whole text would need, so 259 characters pass and 260 or more
    // mean the text was cut.
    int n = std::snprintf(out, MAX_PATH, "%s\\%s", folder, name);
    return n > 0 && n < MAX_PATH;
}

}  // namespace

bool CFileFinder::Contains(const std::vector<FoundPath>& list, const char* path) {
    for (const FoundPath& entry : list)
        if (!_stricmp(entry.path, path)) return true;
    return false;
}

bool CFileFinder::Append(std::vector<FoundPath>& list, const char* path) {
    if (Contains(list, path)) return false;
    FoundPath entry;
    std::strncpy(entry.path, path, sizeof(entry.path) - 1);
    entry.path[sizeof(entry.path) - 1] = '\0';
    list.push_back(entry);
    return true;
}

int CFileFinder::Search(const char* baseFolder, const char* patternFormat, bool reset, ...) {
    std::strncpy(baseFolder_, baseFolder ? baseFolder : "", sizeof(baseFolder_) - 1);
    baseFolder_[sizeof(baseFolder_) - 1] = '\0';
    va_list arguments;
    va_start(arguments, reset);
    std::vsnprintf(patterns_, sizeof(patterns_), patternFormat ? patternFormat : "", arguments);
    va_end(arguments);
    if (!baseFolder_[0]) return -1;
    if (!patterns_[0]) return 0;
    if (reset) {
        files_.clear();
        folders_.clear();
    }
    // Folders from earlier searches lie before this index. If the base folder is already listed,
    // Append adds nothing, and known folders are not scanned again.
    const size_t firstFolder = folders_.size();
    Append(folders_, baseFolder_);
    CollectFolders(baseFolder_, 0);
    for (size_t i = firstFolder; i < folders_.size(); ++i) {
        const char* pattern = patterns_;
        while (*pattern) {
            // With "*.txt;*.ini" the first separator is at offset 5, so "*.txt" is copied out and
            // the next round starts at offset 6.
            const char* end = std::strchr(pattern, separator_);
            size_t length = end ? static_cast<size_t>(end - pattern) : std::strlen(pattern);
            if (length == 0) break;
            char one[MAX_PATH];
            if (length < sizeof(one)) {
                std::memcpy(one, pattern, length);
                one[length] = '\0';
                SearchFolder(folders_[i].path, one);
            }
            if (!end) break;
            pattern = end + 1;
        }
    }
    return FileCount();
}

void CFileFinder::CollectFolders(const char* folder, int depth) {
    if (depth >= kMaxDepth) return;
    char query[MAX_PATH];
    if (!Join(query, folder, "*.*")) return;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(query, &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || IsDots(data.cFileName)) continue;
        char child[MAX_PATH];
        if (!Join(child, folder, data.cFileName)) continue;
        // A folder already in the list is not entered again, so its subfolders are not walked a
        // second time.
        if (Append(folders_, child)) CollectFolders(child, depth + 1);
    } while (FindNextFileA(find, &data));
    FindClose(find);
}

// A pattern may name a subfolder ("Init\*.*"); the files found keep that part of the path.
void CFileFinder::SearchFolder(const char* folder, const char* pattern) {
    char query[MAX_PATH];
    if (!Join(query, folder, pattern)) return;
    char prefix[MAX_PATH];
    // The find data holds bare names, so the folder part is cut from the query: "C:\Data\Init\*.*"
    // leaves "C:\Data\Init". Join put in at least one backslash, so strrchr finds one.
    std::strcpy(prefix, query);
    *std::strrchr(prefix, '\\') = '\0';
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(query, &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        char file[MAX_PATH];
        if (Join(file, prefix, data.cFileName)) Append(files_, file);
    } while (FindNextFileA(find, &data));
    FindClose(find);
}
