// Where the data live: the folder rules of the installation record and the names of data files.
#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/FrameworkRecords.h"

constexpr size_t kPathSize = 260;  // 259 characters and the NUL

// What the system tells the rules: the user's name and the two application-data folders (empty
// when they could not be resolved).
struct FolderInputs {
    const char* productName;
    const char* userName;
    const char* appDataFolder;
    const char* commonAppDataFolder;
};

struct Folders {
    char data[kPathSize];
    char common[kPathSize];
    char program[kPathSize];
};

// Fills the three folders from the record. False when a folder does not fit in 259 characters:
// that folder is then left empty rather than cut, since a cut path names some other folder.
bool ComputeFolders(const InstallRecord& record, const FolderInputs& inputs, Folders* folders);

// {folder}\{stem}.nxp, or {folder}\{stem}{number}.nxp for a number of 0 or more. False, with an
// empty result, when the folder is empty (files must never land in the root of the current
// drive) or the path does not fit in 259 characters.
bool DataFilePath(const char* folder, const char* stem, int number, char* out, size_t size);

// One key per data folder however its path is written: letters in either case, '/' or '\' as
// separator, with or without trailing separators. Processes that share a data folder build the
// names of their shared locks from it. 0 for a null or empty folder.
uint64_t DataFolderKey(const char* folder);
