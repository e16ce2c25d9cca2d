// Backup, restore and reset of the data folder through a configuration archive, a ZIP file
// marked by a manifest entry named like the product. Backup writes the archive at once; restore
// and reset only leave a pending archive "{data folder}\{product}.TarnwellConfig" that the next
// start applies before anything reads the data files.
#pragma once
#include <windows.h>

#include <cstdint>

enum ArchiveMode : int {
    AM_RESTORE = 0,
    AM_BACKUP = 1,
    AM_RESET = 2,
};

enum ArchiveResult : int {
    AR_OK = 0,
    AR_CANCELLED = 1,      // a file dialog cancelled, or the warning not answered with Yes
    AR_ARCHIVE_ERROR = 2,  // cannot be created or written; a restore file that is no archive
    AR_PENDING_NOT_WRITTEN = 3,
    AR_WRONG_PRODUCT = 4,    // the chosen archive has no manifest entry of this product
    AR_FILES_NOT_ADDED = 5,  // some data files could not be added to the backup
};

// The user's backup (file dialog, then the archive), restore (file dialog, check, warning, then
// the pending archive) or reset (warning, then a pending archive without data files). Every
// failure has already been told the user in a message box owned by the owner window. The caller
// saves all data before a backup, and offers the restart after a restore or reset.
int ConfigurationArchive(HWND owner, int mode);

// Step 13 of the start: empties the data folder (to the Recycle Bin, keeping the manifest's keep
// list) and extracts the pending archive into it, then deletes the pending archive in any case.
// The archive is read through and checked before anything is deleted, so a damaged one changes
// nothing; entries whose names would lead out of the data folder are skipped. Silent.
void ApplyPendingArchive(const char* dataFolder, const char* productName);

// The common file dialog to save or open; the chosen full path (a buffer of the framework, valid
// until the next call) or null when cancelled or failed.
const char* SelectFile(bool save, const char* filter, const char* defaultName);

// Test seams. A chooser replaces the file dialogs of ConfigurationArchive (it returns the path or
// null); an answerer replaces its message boxes (it gets the flag word and the text and returns
// the button's id). Null puts the real ones back.
using ArchiveFileChooser = const char* (*)(bool save, const char* defaultName);
using ArchiveMessageAnswerer = int (*)(uint32_t flags, const char* text);
void SetArchiveTestHooks(ArchiveFileChooser chooser, ArchiveMessageAnswerer answerer);
