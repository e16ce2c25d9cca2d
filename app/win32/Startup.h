// The application's start-up: the framework's steps and those of the toolkit and the update check
// above it, in one list, and the toolkit's part of shutdown.
#pragma once
#include <windows.h>

#include <cstdint>

#include "framework/StringTable.h"

// Runs the start-up steps in order; 0 or a framework result code. The string table is the
// program's for language 0 (null: the one installed already). The application object's
// destructor runs the shutdown steps, the toolkit's among them.
int StartApplication(HINSTANCE instance, uint16_t productStringId, StringRecord* stringTable,
                     bool allowSeveral, int32_t dataFormatVersion, const char* commandLine,
                     int showCommand);
