// The text form of a profile and of single entries: a file people can read, compare, keep under
// version control and send on. INI-like, UTF-8, one [section] per entry:
//
//   # a comment; so is a line that begins with ';'
//   [profile]                        the switches (a file with this section is a whole profile)
//   enabled = yes
//   [trigger]                        hot-key and screen-change trigger of the profile
//   hotkey = yes
//   hotkey-key = 72
//   hotkey-modifiers = ctrl alt
//   [template]                       one entry of the Templates list; [window]: of the Windows list
//   caption = "Untitled - Notepad"
//   caption-mode = matches
//   actions = move size
//
// Texts are written in double quotes with the escapes \" \\ \t \n \r and \xHH (HH below 80);
// unquoted texts are taken as they stand, without the blanks around them. Modes, flags, show
// states and hot-key modifiers are words; every number is decimal, and a number stands in for a
// value no word names, so every field the engine reads survives export and import. Keys that a
// section leaves out are zero or empty. The parser is strict: an unknown section or key, a key
// given twice, a number out of its field's range, a text too long for its field or outside the
// system's ANSI code page refuse the whole file with a message naming the line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/WindowEntry.h"

// Converts texts between the file's UTF-8 and the records' ANSI code page. Each returns false for
// a text it cannot convert exactly (a character the other side has no byte or code for).
class AnsiCodec {
  public:
    virtual ~AnsiCodec() = default;
    virtual bool ToAnsi(const std::string& utf8, std::string* ansi) const = 0;
    virtual bool ToUtf8(const std::string& ansi, std::string* utf8) const = 0;
};

// The code page where every byte is the character of the same number (ISO 8859-1): where no
// system code page is at hand.
class Latin1Codec : public AnsiCodec {
  public:
    bool ToAnsi(const std::string& utf8, std::string* ansi) const override;
    bool ToUtf8(const std::string& ansi, std::string* utf8) const override;
};

// A file larger than this is refused before it is read: the largest profile is far smaller.
constexpr size_t kMaxProfileTextSize = 32u << 20;
// A longer line is refused; the longest a field can need, every byte escaped, is far shorter.
constexpr size_t kMaxProfileTextLine = 4096;

enum TextList { TL_WINDOWS = 0, TL_TEMPLATES = 1 };

// What went wrong; line is the file's line (from 1), or 0 for what is not about one line.
// For an export, list and index name the entry that cannot be written.
struct TextError {
    int line = 0;
    std::string message;
};

struct TextEntry {
    TextList list;
    int line;  // of its section header
    WindowEntry entry;
};

// A file's contents. wholeProfile: it has a [profile] section; then the switches and the trigger
// are those of the file (zero where it leaves them out).
struct ProfileText {
    bool wholeProfile = false;
    int32_t enabled = 0;
    int32_t explorerOnly = 0;
    int32_t freeze = 0;
    ProfileTrigger trigger = {};
    std::vector<TextEntry> entries;  // in file order
};

// The whole profile: switches, trigger, the Windows list when withWindows, the Templates list.
// Counts are clamped as everywhere. Fails, naming the entry and field, on a text that does not
// convert or does not end inside its field. The run-time window handle and the list's selection
// mark are not written.
bool WriteProfileText(const ProfileRecord& profile, bool withWindows, const AnsiCodec& codec,
                      std::string* text, TextError* error);
// Entries only, each in a section of its list.
bool WriteEntriesText(const WindowEntry* entries, int count, TextList list, const AnsiCodec& codec,
                      std::string* text, TextError* error);

// Parses a file's bytes. On failure *out is left empty and error names the first wrong line.
bool ReadProfileText(const std::string& text, const AnsiCodec& codec, ProfileText* out,
                     TextError* error);

// Replaces the profile with a whole-profile file: the record is zeroed first, so unused slots
// are zero. Entries go to the list of their section.
void ReplaceWithProfileText(const ProfileText& text, ProfileRecord* profile);

// Appends the file's entries after the valid ones: every entry to the given list, or with
// ownLists each to the list of its section. Refuses, changing nothing, when a list would overflow.
bool AddTextEntries(const ProfileText& text, ProfileRecord* profile, TextList list, bool ownLists,
                    TextError* error);
