// The program's texts (ids below 61440), language 0, handed to the framework at start.
#pragma once
#include "framework/StringTable.h"

// The writable table closed by id 0xFFFF; the string table sorts it in place when installed.
StringRecord* ProgramStringTable();
