// The installation record in the registry and the folders it leads to.
#pragma once
#include "framework/DataFolders.h"
#include "framework/FrameworkRecords.h"

// Reads HKEY_LOCAL_MACHINE "Software\Tarnwell", value named after the product, in the 32-bit
// registry view, where the setup program writes it: the 32-bit program's default view, and the
// one a 64-bit build of the same sources must ask for. False when it is missing or shorter than
// 1326 bytes; a longer value gives its first 1326 bytes.
bool ReadInstallRecord(const char* productName, InstallRecord* record);

// The data, common and program folders of the record for the current user; false when one does
// not fit in a path (that one is left empty).
bool ResolveFolders(const InstallRecord& record, const char* productName, Folders* folders);
