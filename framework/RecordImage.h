// Whether the bytes read from a data file may become a record. A record file is the raw image
// of a fixed-size record and nothing else, so a file of any other length is damaged: taking it
// would fill only part of the record and leave the rest as it was, mixing two records.
#pragma once
#include <cstddef>

enum RecordImageVerdict : int {
    RI_ACCEPT = 0,
    RI_DAMAGED = 1,
};

// bytes: what was read, length its count; a reader asks for one byte more than the record so
// that a longer file shows. Accepted only when it is exactly one record.
RecordImageVerdict JudgeRecordImage(const void* bytes, size_t length, size_t recordSize);

// The name a damaged data file is kept under beside itself: "{name}.damaged" for attempt 0,
// "{name}.damaged{n}" for attempt n, so that no earlier copy is ever replaced. Such a name ends
// in no data-file extension, so it is never read, listed as a profile or backed up again. False
// when it does not fit in size.
bool DamagedFileName(const char* fileName, int attempt, char* out, size_t size);
