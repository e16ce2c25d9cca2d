// Every text the system shows comes from the built-in string table: ids below 61440 are the
// program's, ids from 61440 up the framework's.
#pragma once

// The text of a string id and column; an empty text when there is none.
const char* GetString(int id, int column);
