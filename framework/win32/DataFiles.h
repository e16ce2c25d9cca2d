// Data files: raw fixed-size records in the data folder, named {stem}.nxp or {stem}{n}.nxp.
#pragma once
#include <cstddef>
#include <cstdint>

// Bytes read; 0 when the file is missing or cannot be opened. number -1 = no number.
size_t ReadDataFile(const char* stem, int number, void* buffer, size_t size);
// How a record file was read by ReadRecordFile.
enum RecordFileResult : int {
    RF_READ = 0,     // the file was exactly one record; the record holds it
    RF_MISSING = 1,  // no such file, or it could not be opened; the record is unchanged
    RF_DAMAGED = 2,  // the file had another size; the record is unchanged and the file was moved
                     // aside (keptAs names it; empty when it could not be moved)
};
// Reads a data file that must be the whole image of a fixed-size record (no number): the record
// gets the file's bytes only when they are exactly one record, never part of them. keptAs gets
// the file name a damaged file now has in the data folder.
int ReadRecordFile(const char* stem, void* record, size_t size, char* keptAs, size_t keptAsSize);

// Bytes written; 0 on failure. The file is replaced as a whole.
size_t WriteDataFile(const char* stem, int number, const void* buffer, size_t size);
// 0 when the file was deleted, 1 otherwise.
int DeleteDataFile(const char* stem);
// Bytes read; with a null buffer the file's size; 0 when it cannot be opened.
size_t ReadWholeFile(const char* path, void* buffer, size_t size);
// Bytes written; 0 when the file cannot be created even after creating its folder.
size_t WriteWholeFile(const char* path, const void* buffer, size_t size, bool append);
// 0 the folder exists or was created; 1 a level could not be created; 2 empty path.
int CreatePath(const char* folder, bool pause);
// 0 when a file can be created in the folder; 2 when it cannot.
int TestDataPath(const char* folder);

// Copies every file directly inside {program folder}\Init into the data folder under the same
// name, never replacing a file that exists there; copies that fail are skipped. Files copied.
int CopyInitialDataFiles(const char* programFolder, const char* dataFolder);

// Test seam of the replacing write: called after the complete replacement was written to its
// temporary file and before it is moved over the old file. Returning false stops the write
// there, as a crash at that moment would (the temporary stays, the old file is untouched, the
// write returns 0). Null (the default) means no hook.
using ReplaceWriteHook = bool (*)(const char* temporaryPath, const char* path);
void SetReplaceWriteHook(ReplaceWriteHook hook);
