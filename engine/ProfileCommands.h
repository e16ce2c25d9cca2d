// Which programs a profile would run: the command lines of its "Execute" entries. A profile from
// elsewhere (a restored archive, an import) is shown by these before it may replace the user's.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/WindowEntry.h"

// The command lines of every valid entry of both lists (counts clamped as everywhere) that has
// AF_EXECUTE and a command, Windows list first, each in list order, each as stored up to its
// zero.
std::vector<std::string> ExecuteCommandsOf(const ProfileRecord& profile);

// The same for the bytes of a profile file. An image that is not exactly one record is damaged
// and never loaded, so it runs nothing.
std::vector<std::string> ExecuteCommandsOfImage(const void* bytes, size_t length);

// Whether a data-file name relative to the data folder is one the program loads as a profile:
// "Profile-" + name + ".nxp" directly in the folder, in any letter case, as the file system
// finds it.
bool IsProfileFileName(const char* relativeName);
