// Profiles as text files on Windows: the system's ANSI code page, the files, the question before
// rules that run programs are taken in.
#pragma once
#include <windows.h>

#include <string>

#include "engine/ProfileText.h"

// Through UTF-16, without best-fit substitutes: a character the code page lacks is refused.
class SystemAnsiCodec : public AnsiCodec {
  public:
    bool ToAnsi(const std::string& utf8, std::string* ansi) const override;
    bool ToUtf8(const std::string& ansi, std::string* utf8) const override;
};

// A text file whole; false, with a message, when it cannot be read or is too large.
bool ReadProfileTextFile(const char* path, std::string* text, std::string* message);
// Replaces the file; false, with a message, when it cannot be written.
bool WriteProfileTextFile(const char* path, const std::string& text, std::string* message);
// Reads and parses a file; the message names the first wrong line.
bool LoadProfileTextFile(const char* path, ProfileText* parsed, std::string* message);

// The commands the file's "Execute" rules would run are shown and the user asked, as before a
// restore; true when there are none or the user agrees.
bool ConfirmTextCommands(HWND owner, const ProfileText& parsed);

// Writes the stored profile of that name as a whole-profile text with its Windows list.
bool ExportProfileFile(const char* profileName, const char* path, std::string* message);

// Reads the file into the stored profile of that name: a whole profile replaces it, entries are
// added to their lists (a profile without a file starts empty and enabled). A TextCommandExit.
int ImportIntoProfileFile(const char* path, const char* profileName, HWND owner,
                          std::string* message);

// The message of a failed export or import, with the reason (a text of the string table).
std::string TextTransferFailure(bool import, const std::string& reason);
