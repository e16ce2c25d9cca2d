// Backup, restore and reset of the data folder through a configuration archive, a ZIP file
// marked by a manifest entry named like the product. Backup writes the archive at once; restore
// and reset only leave a pending archive "{data folder}\{product}.TarnwellConfig" that the next
// start applies before anything reads the data files.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// The user's backup (file dialog, then the archive), restore (file dialog, a copy beside the
// pending archive checked whole, the programs its rules run, the warning, then the copy becomes
// the pending archive) or reset (warning, then a pending archive without data files). Every
// failure has already been told the user in a message box owned by the owner window. The caller
// saves all data before a backup, and offers the restart after a restore or reset.
int ConfigurationArchive(HWND owner, int mode);

enum PendingArchiveResult : int {
    PA_NONE = 0,         // there was no pending archive
    PA_APPLIED = 1,      // the data folder now holds the archive's data files
    PA_NOT_APPLIED = 2,  // the user was told why; the data folder is as it was
    // A swap could neither be finished nor undone: no data folder is in place, the data are kept
    // beside it for the next start's recovery, and the user was told. The start must end.
    PA_STRANDED = 3,
};

// Step 13 of the start. The pending archive is first set aside, so that it is tried once only
// even when it ends the program. It is checked whole (manifest, limits, every entry read
// through), then its data files (entries with the names a backup writes, below the data folder)
// are written into a new folder beside the data folder together with the files of the
// manifest's keep list, each read back against the archive. Only then does the new folder take
// the data folder's place, the old one going to the Recycle Bin. Any failure leaves the data
// folder as it was and tells the user why; the archive is deleted in any case. Before all that,
// whatever an earlier swap left half-done is put in order. All of it runs under the data-folder
// lock; only a start that will run the program itself may call it.
int ApplyPendingArchive(const char* dataFolder, const char* productName);

// The common file dialog to save or open; the chosen full path (a buffer of the framework, valid
// until the next call) or null when cancelled or failed.
const char* SelectFile(bool save, const char* filter, const char* defaultName);

// Test seams. A chooser replaces the file dialogs of ConfigurationArchive (it returns the path or
// null); an answerer replaces its message boxes (it gets the flag word and the text and returns
// the button's id). Null puts the real ones back.
using ArchiveFileChooser = const char* (*)(bool save, const char* defaultName);
using ArchiveMessageAnswerer = int (*)(uint32_t flags, const char* text);
void SetArchiveTestHooks(ArchiveFileChooser chooser, ArchiveMessageAnswerer answerer);

// How a restore learns which programs the archive's rules would run; the framework knows no
// rules, the program hands these in. The filter says which data files (by name relative to the
// data folder) hold rules; the finder gives the command lines in one such file's bytes. Before a
// restore leaves its pending archive, the commands found are shown and the user may decline.
using ArchiveCommandFilter = bool (*)(const char* relativeName);
using ArchiveCommandFinder = std::vector<std::string> (*)(const void* bytes, size_t length);
void SetArchiveCommandFinder(ArchiveCommandFilter filter, ArchiveCommandFinder finder);
