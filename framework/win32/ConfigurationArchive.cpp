#include "framework/win32/ConfigurationArchive.h"

#include <cderr.h>
#include <commdlg.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "framework/ConfigArchive.h"
#include "framework/StringTable.h"
#include "framework/ZipArchive.h"
#include "framework/win32/Application.h"
#include "framework/win32/DataFiles.h"
#include "framework/win32/FileFinder.h"
#include "framework/win32/MessageLoop.h"
#include "framework/win32/MessageBox.h"

namespace {

constexpr uint32_t kErrorFlags = MBF_ERROR | MBF_OK | MBF_FIRST_LINE_BOLD;  // 273
constexpr uint32_t kWarningFlags =
    MBF_QUESTION | MBF_YESNOCANCEL | MBF_FIRST_LINE_BOLD | MBF_DEFAULT_CANCEL;  // 1416
constexpr uint16_t kArchiveTexts = 61449;  // 0 the warning, 1-4 the failures
// The shell deletes silently, without asking or telling, to the Recycle Bin.
constexpr FILEOP_FLAGS kDeleteFlags =
    FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI;  // 0x0654
static_assert(kDeleteFlags == 0x0654, "delete flags");
static_assert(sizeof(void*) != 4 || sizeof(OPENFILENAMEA) == 88, "OPENFILENAMEA is 88 bytes");

const char kFilter[] = "Tarnwell Configuration Data\0*.TarnwellConfig\0All files\0*.*\0";

ArchiveFileChooser g_chooser = nullptr;
ArchiveMessageAnswerer g_answerer = nullptr;
char g_fileName[MAX_PATH];

int Tell(HWND owner, uint32_t flags, int column) {
    const char* text = GetString(kArchiveTexts, column);
    if (g_answerer) return g_answerer(flags, text);
    return ShowMessageBox(owner, g_app.ProductName(), "%s", flags, 0, text);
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

int Restore(HWND owner, const char* defaultName) {
    const char* chosen = Choose(false, defaultName);
    if (!chosen) return AR_CANCELLED;
    char path[MAX_PATH];
    lstrcpynA(path, chosen, sizeof(path));
    {
        CZipReader reader;
        if (!reader.Open(path)) return AR_ARCHIVE_ERROR;
        if (reader.FindEntry(g_app.ProductName()) < 0) {
            reader.Close();
            Tell(owner, kErrorFlags, 3);
            return AR_WRONG_PRODUCT;
        }
    }
    if (Tell(owner, kWarningFlags, 0) != IDYES) return AR_CANCELLED;
    char pending[MAX_PATH];
    if (!PendingArchivePath(pending, g_app.DataFolder(), g_app.ProductName()) ||
        !CopyFileA(path, pending, FALSE)) {
        Tell(owner, kErrorFlags, 2);
        return AR_PENDING_NOT_WRITTEN;
    }
    return AR_OK;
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

// Every file of the data folder and its subfolders goes to the Recycle Bin, one at a time, but
// those of the keep list and the pending archive itself (still being read; it is deleted last).
void EmptyDataFolder(const char* dataFolder, const std::string& keepList, const char* pending) {
    CFileFinder kept;
    // The keep list comes from the archive: it is data, never a format.
    if (!keepList.empty()) kept.Search(dataFolder, "%s", true, keepList.c_str());
    CFileFinder all;
    all.Search(dataFolder, "*.*", true);
    for (int i = 0; i < all.FileCount(); ++i) {
        const char* file = all.File(i);
        if (!_stricmp(file, pending)) continue;
        bool keep = false;
        for (int k = 0; k < kept.FileCount() && !keep; ++k) keep = !std::strcmp(kept.File(k), file);
        if (keep) continue;
        char from[MAX_PATH + 1] = {};  // the path and a second NUL
        lstrcpynA(from, file, MAX_PATH);
        SHFILEOPSTRUCTA operation = {};
        operation.wFunc = FO_DELETE;
        operation.pFrom = from;
        operation.fFlags = kDeleteFlags;
        SHFileOperationA(&operation);
    }
}

bool WriteToFile(void* context, const void* bytes, size_t length) {
    DWORD written = 0;
    return WriteFile(*static_cast<HANDLE*>(context), bytes, static_cast<DWORD>(length), &written,
                     nullptr) &&
           written == length;
}

void ExtractEntries(const CZipReader& reader, int manifest, const char* dataFolder,
                    const char* pending) {
    for (int i = 0; i < reader.EntryCount(); ++i) {
        if (i == manifest) continue;
        char relative[MAX_PATH];
        char target[MAX_PATH];
        if (!SafeEntryPath(reader.EntryName(i).c_str(), relative, sizeof(relative)) ||
            !Join(target, dataFolder, relative) || !_stricmp(target, pending))
            continue;
        char folder[MAX_PATH];
        std::strcpy(folder, target);
        *std::strrchr(folder, '\\') = '\0';
        if (CreatePath(folder, false) != 0) continue;
        HANDLE file = CreateFileA(target, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) continue;
        const bool ok = reader.ExtractEntry(i, WriteToFile, &file);
        CloseHandle(file);
        if (!ok) DeleteFileA(target);
    }
}

}  // namespace

void SetArchiveTestHooks(ArchiveFileChooser chooser, ArchiveMessageAnswerer answerer) {
    g_chooser = chooser;
    g_answerer = answerer;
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

void ApplyPendingArchive(const char* dataFolder, const char* productName) {
    char pending[MAX_PATH];
    if (!dataFolder || !dataFolder[0] || !productName ||
        !PendingArchivePath(pending, dataFolder, productName))
        return;
    {
        CZipReader reader;
        if (reader.Open(pending)) {
            const int manifest = reader.FindEntry(productName);
            char text[kManifestLimit];
            const long length = manifest >= 0 ? reader.ReadEntry(manifest, text, sizeof(text)) : -1;
            // Nothing is deleted unless every entry can be read back whole.
            if (length >= 0 && reader.VerifyAll()) {
                EmptyDataFolder(dataFolder, KeepListOf(text, static_cast<size_t>(length)), pending);
                ExtractEntries(reader, manifest, dataFolder, pending);
            }
        }
    }
    DeleteFileA(pending);
}
