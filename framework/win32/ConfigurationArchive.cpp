#include "framework/win32/ConfigurationArchive.h"

#include <cderr.h>
#include <commdlg.h>
#include <shellapi.h>

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "framework/ConfigArchive.h"
#include "framework/MessageFormat.h"
#include "framework/StringTable.h"
#include "framework/ZipArchive.h"
#include "framework/win32/Application.h"
#include "framework/win32/DataFiles.h"
#include "framework/win32/DataFolderLock.h"
#include "framework/win32/FileFinder.h"
#include "framework/win32/MessageLoop.h"
#include "framework/win32/MessageBox.h"

namespace {

constexpr uint32_t kErrorFlags = MBF_ERROR | MBF_OK | MBF_FIRST_LINE_BOLD;  // 273
constexpr uint32_t kWarningFlags =
    MBF_QUESTION | MBF_YESNOCANCEL | MBF_FIRST_LINE_BOLD | MBF_DEFAULT_CANCEL;  // 1416
constexpr uint32_t kCommandsFlags =
    MBF_QUESTION | MBF_YESNO | MBF_FIRST_LINE_BOLD | MBF_DEFAULT_NO;  // 4424
// 0 the warning, 1-4 the failures, 5 the programs an archive's rules run
constexpr uint16_t kArchiveTexts = 61449;
// The shell deletes silently, without asking or telling, to the Recycle Bin.
constexpr FILEOP_FLAGS kDeleteFlags =
    FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI;  // 0x0654
static_assert(kDeleteFlags == 0x0654, "delete flags");
static_assert(sizeof(void*) != 4 || sizeof(OPENFILENAMEA) == 88, "OPENFILENAMEA is 88 bytes");

const char kFilter[] = "Tarnwell Configuration Data\0*.TarnwellConfig\0All files\0*.*\0";

ArchiveFileChooser g_chooser = nullptr;
ArchiveMessageAnswerer g_answerer = nullptr;
ArchiveCommandFilter g_commandFilter = nullptr;
ArchiveCommandFinder g_commandFinder = nullptr;
char g_fileName[MAX_PATH];

int TellText(HWND owner, uint32_t flags, const char* text) {
    if (g_answerer) return g_answerer(flags, text);
    return ShowMessageBox(owner, g_app.ProductName(), "%s", flags, 0, text);
}

int Tell(HWND owner, uint32_t flags, int column) {
    return TellText(owner, flags, GetString(kArchiveTexts, column));
}

bool Join(char* out, const char* folder, const char* name) {
    const int n = std::snprintf(out, MAX_PATH, "%s\\%s", folder, name);
    return n > 0 && n < MAX_PATH;
}

bool PendingArchivePath(char* out, const char* dataFolder, const char* productName) {
    const int n =
        std::snprintf(out, MAX_PATH, "%s\\%s.%s", dataFolder, productName, kArchiveExtension);
    return n > 0 && n < MAX_PATH;
}

UINT_PTR CALLBACK FileDialogHook(HWND window, UINT message, WPARAM, LPARAM) noexcept {
    // With the Explorer style the hook owns a child of the dialog; the dialog is its parent.
    if (message == WM_SHOWWINDOW) CentreWindow(GetParent(window));
    return 0;
}

const char* Choose(bool save, const char* defaultName) {
    if (g_chooser) return g_chooser(save, defaultName);
    return SelectFile(save, kFilter, defaultName);
}

bool WriteToFile(void* context, const void* bytes, size_t length) {
    DWORD written = 0;
    return WriteFile(*static_cast<HANDLE*>(context), bytes, static_cast<DWORD>(length), &written,
                     nullptr) &&
           written == length;
}

bool Exists(const char* path) {
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

bool Suffixed(char* out, const char* path, const char* suffix) {
    const int n = std::snprintf(out, MAX_PATH, "%s%s", path, suffix);
    return n > 0 && n < MAX_PATH;
}

// A folder and everything in it: gone for good, or to the Recycle Bin.
bool RemoveFolder(const char* folder, bool recycle) {
    if (!Exists(folder)) return true;
    char from[MAX_PATH + 1] = {};  // the path and a second NUL
    lstrcpynA(from, folder, MAX_PATH);
    SHFILEOPSTRUCTA operation = {};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from;
    operation.fFlags = recycle ? kDeleteFlags : kDeleteFlags & ~FOF_ALLOWUNDO;
    SHFileOperationA(&operation);
    return !Exists(folder);
}

// The file's size and CRC-32 as they now stand on the disk.
bool FileMatches(const char* path, uint64_t size, uint32_t crc) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::vector<unsigned char> buffer(65536);
    uint64_t total = 0;
    uLong sum = crc32(0L, Z_NULL, 0);
    DWORD got = 0;
    bool ok = true;
    while ((ok = ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) !=
                 0) &&
           got > 0) {
        total += got;
        sum = crc32(sum, buffer.data(), got);
    }
    CloseHandle(file);
    return ok && total == size && static_cast<uint32_t>(sum) == crc;
}

// Writes one entry below the folder and reads it back against the archive's size and CRC.
bool ExtractVerified(const CZipReader& reader, int index, const char* folder) {
    char relative[MAX_PATH];
    char target[MAX_PATH];
    if (!SafeEntryPath(reader.EntryName(index).c_str(), relative, sizeof(relative)) ||
        !Join(target, folder, relative))
        return false;
    char parent[MAX_PATH];
    std::strcpy(parent, target);
    *std::strrchr(parent, '\\') = '\0';
    if (CreatePath(parent, false) != 0) return false;
    HANDLE file = CreateFileA(target, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = reader.ExtractEntry(index, WriteToFile, &file);
    if (!FlushFileBuffers(file)) ok = false;
    CloseHandle(file);
    return ok && FileMatches(target, reader.EntrySize(index), reader.EntryCrc(index));
}

// The files of the old data folder that the manifest's keep list names, copied to the same
// places below the new folder (the archive's own files are written over them afterwards).
bool CopyKeptFiles(const char* dataFolder, const std::string& keepList, const char* newFolder,
                   const char* aside) {
    if (keepList.empty()) return true;
    CFileFinder kept;
    // The keep list comes from the archive: it is data, never a format.
    kept.Search(dataFolder, "%s", true, keepList.c_str());
    for (int i = 0; i < kept.FileCount(); ++i) {
        const char* file = kept.File(i);
        if (!_stricmp(file, aside)) continue;
        char relative[MAX_PATH];
        char target[MAX_PATH];
        if (!ArchiveEntryName(dataFolder, file, relative, sizeof(relative)) ||
            !Join(target, newFolder, relative))
            return false;
        char parent[MAX_PATH];
        std::strcpy(parent, target);
        *std::strrchr(parent, '\\') = '\0';
        if (CreatePath(parent, false) != 0 || !CopyFileA(file, target, FALSE)) return false;
    }
    return true;
}

// The reasons a pending archive was not applied: string 61453, column 0 frames one of these.
enum NotApplied : int {
    NA_UNREADABLE = 1,
    NA_TOO_LARGE = 2,
    NA_NOT_WRITTEN = 3,
    NA_NOT_SWAPPED = 4,
    NA_INTERRUPTED = 5,
};
constexpr uint16_t kPendingTexts = 61453;
constexpr uint32_t kNoticeFlags = MBF_EXCLAMATION | MBF_OK | MBF_FIRST_LINE_BOLD;

// The data folder's path in the text of a data folder that cannot be reached.
std::string FormatStranded(const char* dataFolder) {
    char text[1024];
    const FormatArg args[] = {FormatArg(dataFolder)};
    FormatText(text, sizeof(text), GetString(61448, 0), args, 1);
    return text;
}

void TellNotApplied(int reason) {
    char text[1024];
    const FormatArg args[] = {FormatArg(GetString(kPendingTexts, reason))};
    FormatText(text, sizeof(text), GetString(kPendingTexts, 0), args, 1);
    TellText(nullptr, kNoticeFlags, text);
}

// The folders a restore works with, beside the data folder: the new one it fills and the one the
// old data move to when the two are swapped.
struct RestoreFolders {
    char fresh[MAX_PATH];
    char replaced[MAX_PATH];
};
bool RestoreFoldersOf(const char* dataFolder, RestoreFolders* folders) {
    return Suffixed(folders->fresh, dataFolder, "~restore") &&
           Suffixed(folders->replaced, dataFolder, "~replaced");
}

// Renames a folder. A file just written may be held for a moment by a scanner or an indexer, so
// a refusal for a sharing or access reason is tried again a few times.
bool RenameFolder(const char* from, const char* to) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (MoveFileA(from, to)) return true;
        const DWORD error = GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) return false;
        Sleep(100);
    }
    return false;
}

// A free name beside the folder: {folder}{suffix}, then {folder}{suffix}2 and on.
bool FreeSibling(const char* folder, const char* suffix, char* out) {
    for (int n = 1; n < 100; ++n) {
        char numbered[32];
        std::snprintf(numbered, sizeof(numbered), n == 1 ? "%s" : "%s%d", suffix, n);
        if (!Suffixed(out, folder, numbered)) return false;
        if (!Exists(out)) return true;
    }
    return false;
}

enum SwapRecovery : int {
    SR_NONE = 0,         // nothing was half-done, or only the clean-up of a finished swap
    SR_FINISHED = 1,     // a swap stopped between its renames was finished
    SR_ROLLED_BACK = 2,  // it could not be finished: the old data are back in place
    SR_STRANDED = 3,     // neither: no data folder is in place; every folder is kept
};

// The file a build leaves in the new folder once every file in it is written and checked. It
// tells a whole restored folder from anything else found in the data folder's place, and goes
// when the old data have gone.
const char kRestoredMark[] = "(NRX)Restored.mark";

bool HasRestoredMark(const char* folder) {
    char path[MAX_PATH];
    return Join(path, folder, kRestoredMark) && Exists(path);
}

bool WriteRestoredMark(const char* folder) {
    char path[MAX_PATH];
    if (!Join(path, folder, kRestoredMark)) return false;
    HANDLE file =
        CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool flushed = FlushFileBuffers(file) != 0;
    CloseHandle(file);
    return flushed;
}

void DeleteRestoredMark(const char* folder) {
    char path[MAX_PATH];
    if (Join(path, folder, kRestoredMark)) DeleteFileA(path);
}

// The restored folder is in place: the old data go to the Recycle Bin, and then the mark.
void FinishSwap(const char* dataFolder, const RestoreFolders& folders) {
    if (RemoveFolder(folders.replaced, true)) DeleteRestoredMark(dataFolder);
}

// Puts in order whatever a swap left half-done, when a start ended in it or its renames failed.
// The old data moved to "~replaced" are kept until a whole restored folder (with its mark) is
// in the data folder's place. A data folder without the mark beside "~replaced" was made by a
// write that came between the renames: it is moved aside, and to the Recycle Bin once the data
// folder is in place again. A "~restore" alone beside the data folder is a build that never got
// to its swap, a copy of the archive and nothing else.
int RecoverSwap(const char* dataFolder, const RestoreFolders& folders) {
    const bool data = Exists(dataFolder);
    const bool fresh = Exists(folders.fresh);
    if (!Exists(folders.replaced)) {
        if (data && fresh) RemoveFolder(folders.fresh, false);
        if (data) DeleteRestoredMark(dataFolder);
        return SR_NONE;
    }
    if (data && HasRestoredMark(dataFolder)) {
        FinishSwap(dataFolder, folders);  // finished but for the clean-up
        return SR_NONE;
    }
    char stray[MAX_PATH] = {};
    if (data) {
        if (!FreeSibling(dataFolder, "~stray", stray) || !RenameFolder(dataFolder, stray))
            return SR_STRANDED;
    }
    int result = SR_STRANDED;
    if (fresh && HasRestoredMark(folders.fresh) && RenameFolder(folders.fresh, dataFolder)) {
        FinishSwap(dataFolder, folders);
        result = SR_FINISHED;
    } else if (RenameFolder(folders.replaced, dataFolder)) {
        RemoveFolder(folders.fresh, false);
        result = SR_ROLLED_BACK;
    }
    if (stray[0] && result != SR_STRANDED) RemoveFolder(stray, true);
    return result;
}

// Fills the new folder from the checked archive; 0 or the reason it failed. The old data folder
// is not touched.
int BuildRestoredFolder(const CZipReader& reader, const ArchiveContents& contents,
                        const char* dataFolder, const char* aside, const RestoreFolders& folders) {
    char manifest[kManifestLimit];
    const long length = reader.ReadEntry(contents.manifest, manifest, sizeof(manifest));
    if (length < 0) return NA_UNREADABLE;
    if (!RemoveFolder(folders.fresh, false) || !CreateDirectoryA(folders.fresh, nullptr))
        return NA_NOT_WRITTEN;
    bool ok = CopyKeptFiles(dataFolder, KeepListOf(manifest, static_cast<size_t>(length)),
                            folders.fresh, aside);
    for (size_t i = 0; ok && i < contents.dataFiles.size(); ++i)
        ok = ExtractVerified(reader, contents.dataFiles[i], folders.fresh);
    if (ok) ok = WriteRestoredMark(folders.fresh);
    if (!ok) {
        RemoveFolder(folders.fresh, false);
        return NA_NOT_WRITTEN;
    }
    return 0;
}

// Not a text of its own: the data folder is not in place, which the start reports like a data
// folder it cannot reach.
constexpr int NA_STRANDED = 100;

// The new folder takes the data folder's place and the old one goes to the Recycle Bin once the
// new one is in place; 0 or the reason it failed. When the second rename fails the first is
// undone; when that fails too, both folders are kept for the recovery (NA_STRANDED).
int SwapInRestoredFolder(const char* dataFolder, const RestoreFolders& folders) {
    if (!RenameFolder(dataFolder, folders.replaced)) {
        RemoveFolder(folders.fresh, false);
        return NA_NOT_SWAPPED;
    }
    if (RenameFolder(folders.fresh, dataFolder)) {
        FinishSwap(dataFolder, folders);
        return 0;
    }
    switch (RecoverSwap(dataFolder, folders)) {
        case SR_FINISHED:
            return 0;
        case SR_ROLLED_BACK:
            return NA_NOT_SWAPPED;
        default:
            return NA_STRANDED;
    }
}

// The manifest alone, or with every data file of the folder and its subfolders.
int WriteArchive(HWND owner, const char* path, bool withDataFiles) {
    CZipWriter writer;
    if (!writer.Create(path)) {
        Tell(owner, kErrorFlags, 1);
        return AR_ARCHIVE_ERROR;
    }
    const std::string manifest =
        BuildManifest("", g_app.VersionMajor(), g_app.VersionMinor(), g_app.VersionBuild());
    if (!writer.AddFromMemory(g_app.ProductName(), manifest.data(), manifest.size())) {
        writer.Close();
        Tell(owner, kErrorFlags, 1);
        return AR_ARCHIVE_ERROR;
    }
    int failed = 0;
    if (withDataFiles) {
        CFileFinder finder;
        finder.Search(g_app.DataFolder(), "*.nxp", true);
        for (int i = 0; i < finder.FileCount(); ++i) {
            char name[MAX_PATH];
            if (!ArchiveEntryName(g_app.DataFolder(), finder.File(i), name, sizeof(name)) ||
                !writer.AddFromFile(name, finder.File(i)))
                ++failed;
        }
    }
    // Without its central directory the file is no archive at all.
    if (!writer.Close()) {
        Tell(owner, kErrorFlags, 1);
        return AR_ARCHIVE_ERROR;
    }
    if (failed) {
        Tell(owner, kErrorFlags, 4);
        return AR_FILES_NOT_ADDED;
    }
    return AR_OK;
}

int Backup(HWND owner, const char* defaultName) {
    const char* chosen = Choose(true, defaultName);
    if (!chosen) return AR_CANCELLED;
    char path[MAX_PATH];
    lstrcpynA(path, chosen, sizeof(path));
    return WriteArchive(owner, path, true);
}

// The command lines the archive's rules would run, as the program's reader finds them.
std::vector<std::string> CommandsIn(const CZipReader& reader, const ArchiveContents& contents) {
    std::vector<std::string> commands;
    if (!g_commandFilter || !g_commandFinder) return commands;
    for (int index : contents.dataFiles) {
        char relative[MAX_PATH];
        if (!SafeEntryPath(reader.EntryName(index).c_str(), relative, sizeof(relative)) ||
            !g_commandFilter(relative))
            continue;
        // Within the entry size limit, checked before.
        std::vector<char> bytes(static_cast<size_t>(reader.EntrySize(index)));
        if (reader.ReadEntry(index, bytes.data(), bytes.size()) != static_cast<long>(bytes.size()))
            continue;
        for (std::string& command : g_commandFinder(bytes.data(), bytes.size()))
            commands.push_back(std::move(command));
    }
    return commands;
}

// The checks and questions of a restore, on the copy that is to become the pending archive, so
// that what the user agreed to is what the next start applies.
int CheckAndAsk(HWND owner, const char* path) {
    std::vector<std::string> commands;
    {
        CZipReader reader;
        if (!reader.Open(path, kMaxArchiveEntries)) {
            if (!reader.TooManyEntries()) return AR_ARCHIVE_ERROR;
            Tell(owner, kErrorFlags, 1);
            return AR_ARCHIVE_ERROR;
        }
        ArchiveContents contents;
        const int check = CheckConfigArchive(reader, g_app.ProductName(), &contents);
        if (check == AC_WRONG_PRODUCT) {
            Tell(owner, kErrorFlags, 3);
            return AR_WRONG_PRODUCT;
        }
        if (check != AC_OK) {
            Tell(owner, kErrorFlags, 1);
            return AR_ARCHIVE_ERROR;
        }
        commands = CommandsIn(reader, contents);
    }
    // Rules that run programs would run them as soon as a window matches: the user sees which
    // before anything of the archive is used.
    if (!commands.empty()) {
        char text[1024];
        const std::string list = CommandListText(commands, 640);
        const FormatArg args[] = {FormatArg(list.c_str())};
        FormatText(text, sizeof(text), GetString(kArchiveTexts, 5), args, 1);
        if (TellText(owner, kCommandsFlags, text) != IDYES) return AR_CANCELLED;
    }
    if (Tell(owner, kWarningFlags, 0) != IDYES) return AR_CANCELLED;
    return AR_OK;
}

int Restore(HWND owner, const char* defaultName) {
    const char* chosen = Choose(false, defaultName);
    if (!chosen) return AR_CANCELLED;
    char path[MAX_PATH];
    lstrcpynA(path, chosen, sizeof(path));
    char pending[MAX_PATH];
    char incoming[MAX_PATH];
    if (!PendingArchivePath(pending, g_app.DataFolder(), g_app.ProductName()) ||
        !Suffixed(incoming, pending, ".new") || !CopyFileA(path, incoming, FALSE)) {
        Tell(owner, kErrorFlags, 2);
        return AR_PENDING_NOT_WRITTEN;
    }
    int result = CheckAndAsk(owner, incoming);
    if (result == AR_OK &&
        !MoveFileExA(incoming, pending, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        Tell(owner, kErrorFlags, 2);
        result = AR_PENDING_NOT_WRITTEN;
    }
    DeleteFileA(incoming);
    return result;
}

int Reset(HWND owner) {
    if (Tell(owner, kWarningFlags, 0) != IDYES) return AR_CANCELLED;
    char pending[MAX_PATH];
    if (!PendingArchivePath(pending, g_app.DataFolder(), g_app.ProductName())) {
        Tell(owner, kErrorFlags, 1);
        return AR_ARCHIVE_ERROR;
    }
    return WriteArchive(owner, pending, false);
}

}  // namespace

void SetArchiveTestHooks(ArchiveFileChooser chooser, ArchiveMessageAnswerer answerer) {
    g_chooser = chooser;
    g_answerer = answerer;
}

void SetArchiveCommandFinder(ArchiveCommandFilter filter, ArchiveCommandFinder finder) {
    g_commandFilter = filter;
    g_commandFinder = finder;
}

const char* SelectFile(bool save, const char* filter, const char* defaultName) {
    lstrcpynA(g_fileName, defaultName ? defaultName : "", sizeof(g_fileName));
    OPENFILENAMEA request = {};
    request.lStructSize = sizeof(request);
    request.hwndOwner = GetActiveWindow();
    request.lpstrFilter = filter;
    request.nFilterIndex = 1;
    request.lpstrFile = g_fileName;
    request.nMaxFile = sizeof(g_fileName);
    request.lpfnHook = FileDialogHook;
    request.Flags = save ? OFN_ENABLESIZING | OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_ENABLEHOOK |
                               OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT
                         : OFN_ENABLESIZING | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_ENABLEHOOK |
                               OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    for (int attempt = 0; attempt < 2; ++attempt) {
        ChangeModalDepth(true);
        const BOOL chosen = save ? GetSaveFileNameA(&request) : GetOpenFileNameA(&request);
        ChangeModalDepth(false);
        if (chosen) return g_fileName;
        // A preset name the dialog refuses is dropped, and the dialog shown once more.
        if (attempt > 0 || CommDlgExtendedError() != FNERR_INVALIDFILENAME) break;
        g_fileName[0] = '\0';
    }
    return nullptr;
}

int ConfigurationArchive(HWND owner, int mode) {
    char defaultName[MAX_PATH];
    std::snprintf(defaultName, sizeof(defaultName), "%s.%s", g_app.ProductName(),
                  kArchiveExtension);
    switch (mode) {
        case AM_RESTORE:
            return Restore(owner, defaultName);
        case AM_BACKUP:
            return Backup(owner, defaultName);
        case AM_RESET:
            return Reset(owner);
    }
    return AR_CANCELLED;
}

namespace {

// ApplyPendingArchive under the data-folder lock; the reason to tell, if any, in *told.
int ApplyLocked(const char* dataFolder, const char* productName, int* told) {
    char pending[MAX_PATH];
    char aside[MAX_PATH];
    RestoreFolders folders;
    if (!PendingArchivePath(pending, dataFolder, productName) ||
        !Suffixed(aside, pending, ".applying") || !RestoreFoldersOf(dataFolder, &folders))
        return PA_NONE;
    switch (RecoverSwap(dataFolder, folders)) {
        case SR_STRANDED:
            *told = NA_STRANDED;
            return PA_STRANDED;
        case SR_ROLLED_BACK:
            *told = NA_INTERRUPTED;
            break;
    }
    // An archive still set aside was being applied when the program ended: it is not tried again.
    if (Exists(aside)) {
        DeleteFileA(aside);
        RemoveFolder(folders.fresh, false);
        *told = NA_INTERRUPTED;
        if (!Exists(pending)) return PA_NOT_APPLIED;
    }
    if (!Exists(pending)) return *told ? PA_NOT_APPLIED : PA_NONE;
    // Set aside before it is read, so that an archive that ends the program is tried once only.
    if (!MoveFileExA(pending, aside, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(pending);
        *told = NA_UNREADABLE;
        return PA_NOT_APPLIED;
    }
    // The old data moved aside by a swap whose clean-up failed are kept: a new swap needs the
    // place, and must not take it from them.
    if (Exists(folders.replaced)) {
        DeleteFileA(aside);
        *told = NA_NOT_SWAPPED;
        return PA_NOT_APPLIED;
    }
    int reason = 0;
    {
        CZipReader reader;
        ArchiveContents contents;
        if (!reader.Open(aside, kMaxArchiveEntries)) {
            reason = reader.TooManyEntries() ? NA_TOO_LARGE : NA_UNREADABLE;
        } else {
            const int check = CheckConfigArchive(reader, productName, &contents);
            if (check == AC_TOO_LARGE)
                reason = NA_TOO_LARGE;
            else if (check != AC_OK)
                reason = NA_UNREADABLE;
            else
                reason = BuildRestoredFolder(reader, contents, dataFolder, aside, folders);
        }
    }
    // The archive is closed before its folder is renamed; it is deleted whatever happened.
    if (reason == 0) {
        DeleteFileA(aside);
        reason = SwapInRestoredFolder(dataFolder, folders);
    }
    DeleteFileA(aside);
    if (reason == 0) return PA_APPLIED;
    *told = reason;
    return reason == NA_STRANDED ? PA_STRANDED : PA_NOT_APPLIED;
}

}  // namespace

int ApplyPendingArchive(const char* dataFolder, const char* productName) {
    if (!dataFolder || !dataFolder[0] || !productName) return PA_NONE;
    int told = 0;
    int result;
    {
        // Every process of the data folder waits while its folder is swapped, and no two starts
        // build or recover at once.
        CDataFolderLock lock(dataFolder);
        result = ApplyLocked(dataFolder, productName, &told);
    }
    if (told == NA_STRANDED)
        TellText(nullptr, kErrorFlags, FormatStranded(dataFolder).c_str());
    else if (told)
        TellNotApplied(told);
    return result;
}
