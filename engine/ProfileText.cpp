/*
 * Converts profile records to an editable UTF-8 text and back. Writer appends sections to the
 * caller's string, while Parser goes through a text line by line and fills a ProfileText, settling
 * each entry once its section ends. That result reaches a record in a second step, which replaces
 * the whole profile or appends entries to its lists. Both directions share the word tables and
 * fall back to plain numbers for values without a word, so unusual values survive a round trip.
 * The first failure stops the work, is described in a TextError and leaves the output of writing
 * or reading empty.
 */
#include "engine/ProfileText.h"

#include <cstddef>
#include <cstring>
#include <set>

namespace {

// Indexed by the mode value itself, so the order must follow the MM_ constants, with
// MM_NOT_CONTAINS last; ModeWord and Mode both use it as the upper bound.
const char* const kModeWords[] = {"matches", "contains", "begins-with", "ends-with",
                                  "not-contains"};

// Serves two kinds of table: bits that are combined, and whole values that are compared for
// equality, as with the states.
struct FlagWord {
    uint32_t value;
    const char* word;
};
// Words are written in the order of this table, but may be read in any order. A bit without a row
// here is written as a number.
const FlagWord kActionWords[] = {
    {AF_MOVE, "move"},
    {AF_LAST_POSITION, "last-position"},
    {AF_SIZE, "size"},
    {AF_LAST_SIZE, "last-size"},
    {AF_MAXIMIZE, "maximize"},
    {AF_MINIMIZE, "minimize"},
    {AF_RESTORE, "restore"},
    {AF_KEEP, "keep"},
    {AF_IGNORE, "ignore"},
    {AF_CLOSE, "close"},
    {AF_TEXT_DELAY, "text-delay"},
    {AF_TIME_DELAY, "time-delay"},
    {AF_IGNORE_IF_EXISTS, "ignore-if-exists"},
    {AF_EXECUTE, "execute"},
    {AF_ONE_TIME_ONLY, "one-time-only"},
    {AF_ACTIVATE, "activate"},
    {AF_VIEW_MODE, "view-mode"},
};
// The hot-key's modifiers as RegisterHotKey takes them (bits 8 and up of the stored value).
const FlagWord kModifierWords[] = {{1, "alt"}, {2, "ctrl"}, {4, "shift"}, {8, "win"}};
// These are whole values, not bits, so they must not be passed to WordsOf or FlagWords.
const FlagWord kStateWords[] = {{STATE_NONE, "none"},
                                {STATE_NORMAL, "normal"},
                                {STATE_MAXIMIZED, "maximized"},
                                {STATE_MINIMIZED, "minimized"}};

// Reads and writes as "any". A file that gives 2147483647 as a number means the same.
constexpr int32_t kAnyScreenValue = 0x7FFFFFFF;

// Returns size itself when there is no zero in the field, which callers use to tell an
// unterminated text from one that merely fills the field up to its last byte.
size_t BoundedLength(const char* text, size_t size) {
    const void* zero = std::memchr(text, 0, size);
    return zero ? static_cast<size_t>(static_cast<const char*>(zero) - text) : size;
}

bool TakesCaptionParts(int8_t mode) {
    return mode == MM_CONTAINS || mode == MM_NOT_CONTAINS;
}

// ---- UTF-8 ----

// Decodes one code point of strict UTF-8 (no overlong forms, no surrogates, at most U+10FFFF);
// false at a byte that does not start a valid sequence.
bool DecodeUtf8(const std::string& text, size_t* at, uint32_t* codePoint) {
    // Plain char may be signed, in which case bytes from 0x80 up would be negative and fail the
    // range checks below.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(*at);
    int extra;
    uint32_t value;
    // The smallest code point that needs this many bytes. It exposes overlong forms: E0 80 80
    // decodes to 0, which is below 0x800.
    uint32_t least;
    if (lead < 0x80) {
        *codePoint = lead;
        ++*at;
        return true;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        // The range starts at C2 because C0 and C1 could only introduce overlong forms of
        // characters below 0x80.
        extra = 1, value = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, value = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, value = lead & 0x07, least = 0x10000;
    } else {
        return false;
    }
    // The remaining size counts the lead byte too, so it must exceed extra: a three-byte sequence
    // with two bytes left gives 2 <= 2 and fails before anything is read past the end.
    if (text.size() - *at <= static_cast<size_t>(extra)) return false;
    for (int i = 1; i <= extra; ++i) {
        const unsigned char next = byte(*at + i);
        if ((next & 0xC0) != 0x80) return false;
        // Each continuation byte adds six bits. E2 82 AC starts as 2, becomes 0x82 and ends as
        // 0x20AC.
        value = (value << 6) | (next & 0x3F);
    }
    // Position and result are stored only after this last check, so a failed call leaves both as
    // they were.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    *codePoint = value;
    *at += extra + 1;
    return true;
}

// An empty text is valid. The loop has no step of its own because DecodeUtf8 moves the position
// past each code point.
bool IsValidUtf8(const std::string& text) {
    uint32_t codePoint;
    for (size_t at = 0; at < text.size();)
        if (!DecodeUtf8(text, &at, &codePoint)) return false;
    return true;
}

// ---- writing ----

std::string Quote(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "\"";
    // Escaping keeps a value on one line and free of the raw control characters that Parser::Line
    // refuses. Bytes from 0x80 up pass unchanged, being parts of UTF-8 sequences.
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (byte < 0x20 || byte == 0x7F) {
            // Two digits are always written, since the reader expects exactly two: 0x1B becomes
            // \x1B. A zero byte, which the reader would refuse, does not get here because
            // Writer::Text cuts the field at its zero.
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Spells the known bits as words and puts what is left into one decimal number. With the modifier
// table, 6 gives "ctrl shift" and 18 gives "ctrl 16", which FlagWords combines to 18 again.
std::string WordsOf(uint32_t value, const FlagWord* words, size_t wordCount) {
    std::string out;
    for (size_t i = 0; i < wordCount; ++i) {
        if (!(value & words[i].value)) continue;
        if (!out.empty()) out += ' ';
        out += words[i].word;
        // Clearing the bit leaves only the unnamed ones for the number after the loop.
        value &= ~words[i].value;
    }
    if (value) {
        if (!out.empty()) out += ' ';
        out += std::to_string(value);
    }
    return out.empty() ? "none" : out;
}

// A mode outside the table is written as a number, which Parser::Mode accepts; the range check
// also guards the array index.
std::string ModeWord(int8_t mode) {
    return mode >= 0 && mode <= MM_NOT_CONTAINS ? kModeWords[mode] : std::to_string(mode);
}

std::string StateWord(int32_t state) {
    for (const FlagWord& word : kStateWords)
        if (static_cast<int32_t>(word.value) == state) return word.word;
    return std::to_string(state);
}

// Values other than 0 and 1 keep their number instead of being flattened to "yes", so the stored
// field comes back unchanged.
std::string SwitchWord(int32_t value) {
    return value == 1 ? "yes" : value == 0 ? "no" : std::to_string(value);
}

std::string ScreenValue(int32_t value) {
    return value == kAnyScreenValue ? "any" : std::to_string(value);
}

const char* ListName(TextList list) {
    return list == TL_WINDOWS ? "Windows" : "Templates";
}

// Holds references to the codec, text and error, so these must outlive it. It only appends;
// clearing the text beforehand, and again after a failure, is left to the functions that create
// it.
class Writer {
  public:
    Writer(const AnsiCodec& codec, std::string* text, TextError* error)
        : codec_(codec), text_(*text), error_(*error) {}

    void Line(const char* key, const std::string& value) {
        text_ += key;
        text_ += " = ";
        text_ += value;
        text_ += '\n';
    }

    // A text field up to its zero; fails when it has none or does not convert.
    bool Text(const char* key, const char* field, size_t size) {
        const size_t length = BoundedLength(field, size);
        // A result equal to size means there is no zero in the field. Such a text is refused
        // rather than cut.
        if (length == size) return Fail(key, "has no end inside its field");
        std::string utf8;
        // The codec's output is checked as well, because Parser::Line rejects a whole line that is
        // not strict UTF-8 and the file could not be read back.
        if (!codec_.ToUtf8(std::string(field, length), &utf8) || !IsValidUtf8(utf8))
            return Fail(key, "holds a character that has no Unicode form");
        Line(key, Quote(utf8));
        return true;
    }

    bool Entry(const WindowEntry& entry, TextList list, int index) {
        // Set before the first Text call, since Fail names the entry by these two fields.
        list_ = list;
        index_ = index;
        text_ += list == TL_WINDOWS ? "\n[window]\n" : "\n[template]\n";
        if (!Text("caption", entry.caption, kCaptionSize)) return false;
        // Text has succeeded on this field, so first is below kCaptionSize. For "ab", zero, "cd",
        // zero it is 2, and the second part starts at index 3.
        const size_t first = BoundedLength(entry.caption, kCaptionSize);
        // Only these modes read the second part; it must end inside the field as well.
        if (TakesCaptionParts(entry.captionMode) && first + 1 < kCaptionSize &&
            entry.caption[first + 1] != '\0' &&
            !Text("caption-second", entry.caption + first + 1, kCaptionSize - first - 1))
            return false;
        Pattern("caption", entry.captionLength, first, entry.captionMode);
        if (!Text("class", entry.windowClass, kClassSize)) return false;
        Pattern("class", entry.classLength, BoundedLength(entry.windowClass, kClassSize),
                entry.classMode);
        if (!Text("program", entry.program, kProgramSize)) return false;
        Pattern("program", entry.programLength, BoundedLength(entry.program, kProgramSize),
                entry.programMode);
        // The list mark is left out because the section header already says which list the entry
        // belongs to; the reader clears the same bit.
        Line("actions", WordsOf(entry.actionFlags & ~AF_LIST_MARK, kActionWords,
                                sizeof(kActionWords) / sizeof(kActionWords[0])));
        Line("x", std::to_string(entry.x));
        Line("y", std::to_string(entry.y));
        Line("width", std::to_string(entry.width));
        Line("height", std::to_string(entry.height));
        Line("state", StateWord(entry.lastState));
        Line("text-delay", std::to_string(entry.textDelayMs));
        Line("time-delay", std::to_string(entry.timeDelayMs));
        if (!Text("command", entry.command, kCommandSize)) return false;
        Line("view-mode", std::to_string(entry.viewMode));
        Line("icon-size", std::to_string(entry.iconSize));
        return true;
    }

  private:
    // The length key only where it differs from the text's: every writer of the program sets it
    // to the text's length, so only a record from elsewhere carries it.
    void Pattern(const std::string& name, int16_t length, size_t textLength, int8_t mode) {
        // The comparison is in bytes of the stored field, not of the UTF-8 text, and for a caption
        // covers the first part only. A caption of 8 bytes with length 8 gets no key; with length
        // 4 it gets "caption-length = 4". FinishSection fills in the same default.
        if (static_cast<size_t>(length) != textLength || length < 0)
            Line((name + "-length").c_str(), std::to_string(length));
        Line((name + "-mode").c_str(), ModeWord(mode));
    }

    bool Fail(const char* key, const char* what) {
        error_.line = 0;
        error_.message = "Entry " + std::to_string(index_ + 1) + " of the " + ListName(list_) +
                         " list cannot be written: its " + key + " " + what + ".";
        return false;
    }

    const AnsiCodec& codec_;
    std::string& text_;
    TextError& error_;
    TextList list_ = TL_TEMPLATES;
    int index_ = 0;
};

// Both lines begin with '#', so the reader skips them as comments.
const char kFileHeading[] =
    "# Panewright rules (UTF-8). One [window] or [template] section per entry; the help file\n"
    "# describes every key.\n";

// ---- reading ----

std::string Trim(const std::string& text) {
    // Strips spaces and tabs only; a text made of nothing else leaves begin equal to end and gives
    // an empty string.
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    return text.substr(begin, end - begin);
}

// Changes ASCII letters only, whatever the locale, so the bytes of multi-byte UTF-8 characters
// stay intact.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Splits at runs of spaces and tabs and lowers each word, which makes flag words case-insensitive.
// A blank text gives no words, which FlagWords turns into 0.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
        size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
        if (end > at) words.push_back(Lower(text.substr(at, end - at)));
        at = end;
    }
    return words;
}

// A decimal integer within [least, most]: an optional '-' and digits, nothing else.
bool ParseNumber(const std::string& text, int64_t least, int64_t most, int64_t* value) {
    size_t at = text.size() > 0 && text[0] == '-' ? 1 : 0;
    // Refuses an empty text and a lone '-'. The limit of 12 digits keeps the sum far inside 64
    // bits, so the range check below sees the true number; leading zeros count towards it.
    if (at == text.size() || text.size() - at > 12) return false;
    int64_t number = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') return false;
        number = number * 10 + (text[at] - '0');
    }
    if (text[0] == '-') number = -number;
    if (number < least || number > most) return false;
    *value = number;
    return true;
}

// Returns -1 for other characters, so callers must test the result before computing with it.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads one text in a single pass, so each text needs a new Parser. Most values go straight into
// the output as their line is read, but captions and lengths wait in pending_ until the entry's
// section ends. Each handler returns false through Fail, and that ends the pass.
class Parser {
  public:
    Parser(const AnsiCodec& codec, ProfileText* out, TextError* error)
        : codec_(codec), out_(*out), error_(*error) {}

    bool Parse(const std::string& text) {
        // The explicit 0 reports the error for the file as a whole, without a line number.
        if (text.size() > kMaxProfileTextSize) return Fail("The file is too large.", 0);
        // Skips a byte order mark. Left in place, it would stand before the first '[' or '#' and
        // hide it from Line.
        size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            // The last line needs no line break; at then ends up beyond the size, which stops the
            // loop.
            if (end == std::string::npos) end = text.size();
            ++line_;
            std::string lineText = text.substr(at, end - at);
            at = end + 1;
            // Accepts CRLF line ends. Just one '\r' is dropped, so a further one is refused as a
            // control character.
            if (!lineText.empty() && lineText.back() == '\r') lineText.pop_back();
            if (!Line(lineText)) return false;
        }
        // No header follows the last section, so its entry has to be completed here.
        return FinishSection();
    }

  private:
    enum Section { S_NONE, S_PROFILE, S_TRIGGER, S_ENTRY };

    // A negative line stands for the current one, and 0 for no line at all. The constant false
    // lets callers return the call directly.
    bool Fail(const std::string& message, int line = -1) {
        error_.line = line < 0 ? line_ : line;
        error_.message =
            error_.line ? "Line " + std::to_string(error_.line) + ": " + message : message;
        return false;
    }

    bool Line(const std::string& text) {
        if (text.size() > kMaxProfileTextLine) return Fail("the line is too long.");
        // Tabs may stand as they are; other control characters in a value must be written as
        // escapes within quotes.
        for (char c : text) {
            const unsigned char byte = static_cast<unsigned char>(c);
            if ((byte < 0x20 && c != '\t') || byte == 0x7F)
                return Fail("the line holds a control character.");
        }
        if (!IsValidUtf8(text)) return Fail("the line is not UTF-8 text.");
        const std::string trimmed = Trim(text);
        // A comment takes a whole line. A '#' or ';' after a value is part of that value.
        if (trimmed.empty() || trimmed[0] == '#' || trimmed[0] == ';') return true;
        if (trimmed[0] == '[') return Header(trimmed);
        // The first '=' splits the line, so a value may hold more of them: "command = a.exe b=c"
        // has the value "a.exe b=c".
        const size_t equals = trimmed.find('=');
        if (equals == std::string::npos)
            return Fail("a line must be a [section], a comment or name = value.");
        if (section_ == S_NONE) return Fail("a value before the first [section].");
        const std::string key = Lower(Trim(trimmed.substr(0, equals)));
        const std::string value = Trim(trimmed.substr(equals + 1));
        // Keys are remembered in lower case and per section, so "X" after "x" is a duplicate,
        // while the next section may use the key again. The handlers for texts depend on this, as
        // they copy without clearing the field first.
        if (!keys_.insert(key).second) return Fail("\"" + key + "\" is given twice.");
        switch (section_) {
            case S_PROFILE:
                return ProfileKey(key, value);
            case S_TRIGGER:
                return TriggerKey(key, value);
            default:
                return EntryKey(key, value);
        }
    }

    bool Header(const std::string& text) {
        // This also refuses a lone "[", so the text has at least two characters when the brackets
        // are cut off below.
        if (text.back() != ']') return Fail("a section header must end with ']'.");
        // Must come before a new entry is appended, because FinishSection completes the entry at
        // the back of the list.
        if (!FinishSection()) return false;
        const std::string name = Lower(Trim(text.substr(1, text.size() - 2)));
        keys_.clear();
        if (name == "profile" || name == "trigger") {
            // These two sections may each appear once, while [window] and [template] repeat, one
            // per entry.
            bool& seen = name == "profile" ? seenProfile_ : seenTrigger_;
            if (seen) return Fail("the file has a second [" + name + "] section.");
            seen = true;
            section_ = name == "profile" ? S_PROFILE : S_TRIGGER;
            if (name == "profile") out_.wholeProfile = true;
            return true;
        }
        TextList list;
        if (name == "window") {
            list = TL_WINDOWS;
        } else if (name == "template") {
            list = TL_TEMPLATES;
        } else {
            return Fail("unknown section [" + name +
                        "]; known are [profile], [trigger], [window] and [template].");
        }
        int& count = list == TL_WINDOWS ? windows_ : templates_;
        const int capacity = list == TL_WINDOWS ? kMaxWindowEntries : kMaxTemplateEntries;
        // Counted per list and checked before the entry is stored, so a text that was read holds
        // no more entries for a list than a record can take.
        if (++count > capacity)
            return Fail("more than " + std::to_string(capacity) + " entries for the " +
                        ListName(list) + " list.");
        section_ = S_ENTRY;
        pending_ = Pending();
        out_.entries.emplace_back();
        TextEntry& entry = out_.entries.back();
        // Zeroes the entry so that keys not given mean 0 and texts copied later end in a zero
        // without one being written. List and line must be set after it. TextEntry has to stay
        // plain data for this to be valid.
        std::memset(&entry, 0, sizeof(entry));
        entry.list = list;
        entry.line = line_;
        return true;
    }

    bool Switch(const std::string& value, int32_t* field) {
        const std::string word = Lower(value);
        int64_t number;
        if (word == "yes") {
            *field = 1;
        } else if (word == "no") {
            *field = 0;
        } else if (ParseNumber(value, INT32_MIN, INT32_MAX, &number)) {
            *field = static_cast<int32_t>(number);
        } else {
            return Fail("expected yes, no or a number.");
        }
        return true;
    }

    bool Number(const std::string& value, int64_t least, int64_t most, int64_t* number) {
        if (ParseNumber(value, least, most, number)) return true;
        return Fail("expected a whole number from " + std::to_string(least) + " to " +
                    std::to_string(most) + ".");
    }

    bool Int32(const std::string& value, int32_t* field) {
        int64_t number;
        if (!Number(value, INT32_MIN, INT32_MAX, &number)) return false;
        *field = static_cast<int32_t>(number);
        return true;
    }

    // Words of the table and numbers, together; "none" or nothing is 0.
    bool FlagWords(const std::string& value, const FlagWord* words, size_t wordCount, uint32_t most,
                   uint32_t* field) {
        // Values are combined by OR, so order and repetition do not matter: "ctrl shift 16" gives
        // 2 | 4 | 16 = 22.
        uint32_t flags = 0;
        for (const std::string& token : Words(value)) {
            if (token == "none") continue;
            bool known = false;
            for (size_t i = 0; i < wordCount && !known; ++i)
                if (token == words[i].word) flags |= words[i].value, known = true;
            int64_t number;
            // The number is parsed only for a token the table does not know, and just that case
            // uses it below.
            if (!known && !ParseNumber(token, 0, most, &number))
                return Fail("unknown word \"" + token + "\".");
            if (!known) flags |= static_cast<uint32_t>(number);
        }
        *field = flags;
        return true;
    }

    bool ProfileKey(const std::string& key, const std::string& value) {
        if (key == "enabled") return Switch(value, &out_.enabled);
        if (key == "explorer-only") return Switch(value, &out_.explorerOnly);
        if (key == "freeze") return Switch(value, &out_.freeze);
        return Fail("unknown key \"" + key + "\" in [profile].");
    }

    bool ScreenValue(const std::string& value, int32_t* field) {
        if (Lower(value) == "any") {
            *field = kAnyScreenValue;
            return true;
        }
        return Int32(value, field);
    }

    bool TriggerKey(const std::string& key, const std::string& value) {
        ProfileTrigger& trigger = out_.trigger;
        // One 32-bit value holds the key in its low 8 bits and the modifiers above. Each of the
        // two keys replaces its own part and keeps the other, so they may come in either order:
        // key 65 with "ctrl" gives (2 << 8) | 65 = 577.
        uint32_t hotKey = static_cast<uint32_t>(trigger.hotKey);
        if (key == "hotkey") return Switch(value, &trigger.hotKeyEnabled);
        if (key == "hotkey-key") {
            int64_t number;
            if (!Number(value, 0, 255, &number)) return false;
            trigger.hotKey =
                static_cast<int32_t>((hotKey & ~0xFFu) | static_cast<uint32_t>(number));
            return true;
        }
        if (key == "hotkey-modifiers") {
            uint32_t modifiers;
            // The limit of 24 bits makes the shift by 8 below lossless.
            if (!FlagWords(value, kModifierWords, 4, 0xFFFFFF, &modifiers)) return false;
            trigger.hotKey = static_cast<int32_t>((hotKey & 0xFFu) | (modifiers << 8));
            return true;
        }
        if (key == "screen") return Switch(value, &trigger.screenEnabled);
        if (key == "check-at-start") return Switch(value, &trigger.checkAtStart);
        if (key == "screen-left") return ScreenValue(value, &trigger.originX);
        if (key == "screen-top") return ScreenValue(value, &trigger.originY);
        if (key == "screen-width") return ScreenValue(value, &trigger.width);
        if (key == "screen-height") return ScreenValue(value, &trigger.height);
        return Fail("unknown key \"" + key + "\" in [trigger].");
    }

    // A text value: quoted with escapes, or as it stands; then in the ANSI code page.
    bool TextValue(const std::string& value, std::string* ansi) {
        std::string utf8;
        // Escapes count only inside quotes. Without them a backslash is an ordinary character, so
        // a\b needs no doubling, but spaces at either end are already trimmed away.
        if (!value.empty() && value[0] == '"') {
            size_t at = 1;
            for (; at < value.size() && value[at] != '"'; ++at) {
                if (value[at] != '\\') {
                    utf8 += value[at];
                    continue;
                }
                // A backslash at the very end of the line yields '\0' here and falls through to
                // the unknown escape error.
                const char next = ++at < value.size() ? value[at] : '\0';
                if (next == '"' || next == '\\') {
                    utf8 += next;
                } else if (next == 't') {
                    utf8 += '\t';
                } else if (next == 'n') {
                    utf8 += '\n';
                } else if (next == 'r') {
                    utf8 += '\r';
                } else if (next == 'x' && at + 2 < value.size() && HexDigit(value[at + 1]) >= 0 &&
                           HexDigit(value[at + 2]) >= 0) {
                    const int byte = HexDigit(value[at + 1]) * 16 + HexDigit(value[at + 2]);
                    // A zero would end the text early inside its field, and a single byte from
                    // 0x80 up would not be valid UTF-8.
                    if (byte == 0 || byte >= 0x80)
                        return Fail("\\x takes a character from 01 to 7F.");
                    utf8 += static_cast<char>(byte);
                    // Moves to the second digit; the loop's own step then leaves the escape.
                    at += 2;
                } else {
                    return Fail(
                        "unknown escape in a quoted text; known are \\\" \\\\ \\t \\n "
                        "\\r and \\xHH.");
                }
            }
            // One test covers both mistakes: without a closing quote at equals the size, and with
            // text after the quote at + 1 is below it.
            if (at + 1 != value.size())
                return Fail("a quoted text must end with '\"' at the end of the line.");
        } else {
            utf8 = value;
        }
        if (!codec_.ToAnsi(utf8, ansi))
            return Fail("the text holds characters outside the system's code page.");
        return true;
    }

    bool TextKey(const std::string& value, size_t size, std::string* ansi) {
        if (!TextValue(value, ansi)) return false;
        // The limit applies to the converted bytes, not to the UTF-8 text, and keeps one byte of
        // the field for the closing zero.
        if (ansi->size() >= size)
            return Fail("the text is longer than " + std::to_string(size - 1) + " bytes.");
        return true;
    }

    // The table index is the stored value. A number is taken as well, because ModeWord writes one
    // for a mode without a word.
    bool Mode(const std::string& value, int8_t* field) {
        const std::string word = Lower(value);
        for (int i = 0; i <= MM_NOT_CONTAINS; ++i)
            if (word == kModeWords[i]) {
                *field = static_cast<int8_t>(i);
                return true;
            }
        int64_t number;
        if (!ParseNumber(value, INT8_MIN, INT8_MAX, &number))
            return Fail("expected matches, contains, begins-with, ends-with or not-contains.");
        *field = static_cast<int8_t>(number);
        return true;
    }

    // Limited to what the record's 16-bit field can hold, though kept in an int so that kUnset
    // stays distinct from every length a file can give.
    bool Length(const std::string& value, int* field) {
        int64_t number;
        if (!Number(value, INT16_MIN, INT16_MAX, &number)) return false;
        *field = static_cast<int>(number);
        return true;
    }

    // The entry's 32-bit numbers; the record is packed, so they are written by copying.
    bool EntryNumber(const std::string& key, const std::string& value, WindowEntry& entry) {
        // Maps a key to its place in the record. The copy below writes four bytes at that offset,
        // so a field of another size must not be added here.
        static const struct {
            const char* key;
            size_t offset;
        } kFields[] = {
            {"x", offsetof(WindowEntry, x)},
            {"y", offsetof(WindowEntry, y)},
            {"width", offsetof(WindowEntry, width)},
            {"height", offsetof(WindowEntry, height)},
            {"text-delay", offsetof(WindowEntry, textDelayMs)},
            {"time-delay", offsetof(WindowEntry, timeDelayMs)},
            {"view-mode", offsetof(WindowEntry, viewMode)},
            {"icon-size", offsetof(WindowEntry, iconSize)},
            {"state", offsetof(WindowEntry, lastState)},
            {"actions", offsetof(WindowEntry, actionFlags)},
        };
        for (const auto& field : kFields) {
            if (key != field.key) continue;
            int32_t number = 0;
            uint32_t flags = 0;
            if (key == "actions") {
                if (!FlagWords(value, kActionWords, sizeof(kActionWords) / sizeof(kActionWords[0]),
                               UINT32_MAX, &flags))
                    return false;
                // Keeps the bit pattern, so flags with the top bit set become a negative number
                // with the same bytes.
                number = static_cast<int32_t>(flags);
            } else if (key == "state") {
                if (!State(value, &number)) return false;
            } else if (!Int32(value, &number)) {
                return false;
            }
            std::memcpy(reinterpret_cast<char*>(&entry) + field.offset, &number, sizeof(number));
            return true;
        }
        // EntryKey passes on whatever it does not handle itself, so a misspelt key of an entry is
        // reported here.
        return Fail("unknown key \"" + key + "\" in an entry.");
    }

    // Words are compared without regard to case; other values are taken as numbers, matching what
    // StateWord writes.
    bool State(const std::string& value, int32_t* state) {
        const std::string word = Lower(value);
        for (const FlagWord& known : kStateWords)
            if (word == known.word) {
                *state = static_cast<int32_t>(known.value);
                return true;
            }
        int64_t number;
        if (!ParseNumber(value, INT32_MIN, INT32_MAX, &number))
            return Fail("expected none, normal, maximized, minimized or a number.");
        *state = static_cast<int32_t>(number);
        return true;
    }

    bool EntryKey(const std::string& key, const std::string& value) {
        // Header has appended this entry before setting S_ENTRY, so the list is not empty here.
        WindowEntry& entry = out_.entries.back().entry;
        std::string text;
        if (key == "caption" || key == "caption-second") {
            if (!TextKey(value, kCaptionSize, &text)) return false;
            (key == "caption" ? pending_.caption : pending_.second) = text;
            // Remembered because the combined length is checked only at the end of the section,
            // when line_ has moved on.
            if (key == "caption-second") pending_.secondLine = line_;
            return true;
        }
        if (key == "class") {
            if (!TextKey(value, kClassSize, &text)) return false;
            // No closing zero is copied. Header zeroed the field, TextKey left at least one byte
            // free, and the duplicate check rules out an earlier, longer text.
            std::memcpy(entry.windowClass, text.data(), text.size());
            return true;
        }
        if (key == "program" || key == "command") {
            if (!TextKey(value, key == "program" ? kProgramSize : kCommandSize, &text))
                return false;
            std::memcpy(key == "program" ? entry.program : entry.command, text.data(), text.size());
            return true;
        }
        if (key == "caption-mode") return Mode(value, &entry.captionMode);
        if (key == "class-mode") return Mode(value, &entry.classMode);
        if (key == "program-mode") return Mode(value, &entry.programMode);
        if (key == "caption-length") return Length(value, &pending_.captionLength);
        if (key == "class-length") return Length(value, &pending_.classLength);
        if (key == "program-length") return Length(value, &pending_.programLength);
        return EntryNumber(key, value, entry);
    }

    // The caption's parts and the length fields are known only when the section is complete.
    bool FinishSection() {
        // Runs at each header and at the end of the text; unless an entry is open there is nothing
        // to complete.
        if (section_ != S_ENTRY) return true;
        section_ = S_NONE;
        WindowEntry& entry = out_.entries.back().entry;
        const std::string& first = pending_.caption;
        const std::string& second = pending_.second;
        // The 2 stands for the zero after each part. Parts of 5 and 3 bytes take 10 in all, with
        // the second starting at index 6.
        if (!second.empty() && first.size() + second.size() + 2 > kCaptionSize)
            return Fail("the caption's two parts are longer than " +
                            std::to_string(kCaptionSize - 2) + " bytes together.",
                        pending_.secondLine);
        std::memcpy(entry.caption, first.data(), first.size());
        std::memcpy(entry.caption + first.size() + 1, second.data(), second.size());
        // A length given in the file wins over the computed one, even where it differs from the
        // text. The default leaves out the second part.
        entry.captionLength = static_cast<int16_t>(
            pending_.captionLength == kUnset ? first.size() : pending_.captionLength);
        entry.classLength = static_cast<int16_t>(pending_.classLength == kUnset
                                                     ? BoundedLength(entry.windowClass, kClassSize)
                                                     : pending_.classLength);
        entry.programLength = static_cast<int16_t>(pending_.programLength == kUnset
                                                       ? BoundedLength(entry.program, kProgramSize)
                                                       : pending_.programLength);
        // A plain number under "actions" can carry this bit, so it is removed after the keys have
        // been read.
        entry.actionFlags &= ~AF_LIST_MARK;
        return true;
    }

    // Lies below INT16_MIN, the least value Length accepts, so it cannot be mistaken for a length
    // from the file.
    static constexpr int kUnset = INT32_MIN;
    // What an entry's keys have given so far but cannot be stored yet: the second caption part is
    // placed after the first, and default lengths need the final texts, while the keys may come in
    // any order.
    struct Pending {
        std::string caption;
        std::string second;
        int secondLine = 0;
        int captionLength = kUnset;
        int classLength = kUnset;
        int programLength = kUnset;
    };

    const AnsiCodec& codec_;
    ProfileText& out_;
    TextError& error_;
    // Raised before a line is handled, so messages count from 1.
    int line_ = 0;
    Section section_ = S_NONE;
    std::set<std::string> keys_;
    bool seenProfile_ = false;
    bool seenTrigger_ = false;
    int windows_ = 0;
    int templates_ = 0;
    Pending pending_;
};

}  // namespace

// Code points up to 0xFF equal their Latin-1 bytes, so conversion is a plain narrowing. On failure
// the output keeps what was converted up to that point.
bool Latin1Codec::ToAnsi(const std::string& utf8, std::string* ansi) const {
    ansi->clear();
    uint32_t codePoint;
    for (size_t at = 0; at < utf8.size();) {
        if (!DecodeUtf8(utf8, &at, &codePoint) || codePoint > 0xFF) return false;
        *ansi += static_cast<char>(codePoint);
    }
    return true;
}

// Cannot fail, as each byte has a code point. From 0x80 up it takes two bytes: 0xE9 becomes 0xC0 |
// 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
bool Latin1Codec::ToUtf8(const std::string& ansi, std::string* utf8) const {
    utf8->clear();
    for (char c : ansi) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            *utf8 += c;
        } else {
            *utf8 += static_cast<char>(0xC0 | (byte >> 6));
            *utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return true;
}

bool WriteProfileText(const ProfileRecord& profile, bool withWindows, const AnsiCodec& codec,
                      std::string* text, TextError* error) {
    // Replaces what the caller's string held. If an entry fails later, the string is cleared, so
    // no partial file is left to save.
    text->assign(kFileHeading);
    Writer writer(codec, text, error);
    *text += "\n[profile]\n";
    writer.Line("enabled", SwitchWord(profile.enabled));
    writer.Line("explorer-only", SwitchWord(profile.explorerOnly));
    writer.Line("freeze", SwitchWord(profile.freeze));
    const ProfileTrigger& trigger = profile.trigger;
    // Unsigned, so that the shift for the modifiers brings in zeros even when the stored value is
    // negative. 577 splits into key 65 and modifiers 2, "ctrl".
    const uint32_t hotKey = static_cast<uint32_t>(trigger.hotKey);
    *text += "\n[trigger]\n";
    writer.Line("hotkey", SwitchWord(trigger.hotKeyEnabled));
    writer.Line("hotkey-key", std::to_string(hotKey & 0xFF));
    writer.Line("hotkey-modifiers", WordsOf(hotKey >> 8, kModifierWords, 4));
    writer.Line("screen", SwitchWord(trigger.screenEnabled));
    writer.Line("check-at-start", SwitchWord(trigger.checkAtStart));
    writer.Line("screen-left", ScreenValue(trigger.originX));
    writer.Line("screen-top", ScreenValue(trigger.originY));
    writer.Line("screen-width", ScreenValue(trigger.width));
    writer.Line("screen-height", ScreenValue(trigger.height));
    // Without the Windows list its entries are simply left out; nothing in the text says so.
    const int windows = withWindows ? ValidCount(profile.windowCount, kMaxWindowEntries) : 0;
    for (int i = 0; i < windows; ++i)
        if (!writer.Entry(profile.windows[i], TL_WINDOWS, i)) return text->clear(), false;
    const int templates = ValidCount(profile.templateCount, kMaxTemplateEntries);
    for (int i = 0; i < templates; ++i)
        if (!writer.Entry(profile.templates[i], TL_TEMPLATES, i)) return text->clear(), false;
    return true;
}

// Writes entries without [profile] or [trigger], so reading the text back does not set
// wholeProfile. The count is used as given, and the caller must keep it within the array.
bool WriteEntriesText(const WindowEntry* entries, int count, TextList list, const AnsiCodec& codec,
                      std::string* text, TextError* error) {
    text->assign(kFileHeading);
    Writer writer(codec, text, error);
    for (int i = 0; i < count; ++i)
        if (!writer.Entry(entries[i], list, i)) return text->clear(), false;
    return true;
}

bool ReadProfileText(const std::string& text, const AnsiCodec& codec, ProfileText* out,
                     TextError* error) {
    *out = ProfileText();
    *error = TextError();
    // The parser fills *out as it goes, so a failure resets it below and callers do not see half a
    // profile. The error is kept.
    Parser parser(codec, out, error);
    if (parser.Parse(text)) return true;
    *out = ProfileText();
    return false;
}

void ReplaceWithProfileText(const ProfileText& text, ProfileRecord* profile) {
    // Starts from an empty record, so old entries and settings disappear, and fields the text has
    // no key for become zero.
    std::memset(profile, 0, sizeof(*profile));
    profile->enabled = text.enabled;
    profile->explorerOnly = text.explorerOnly;
    profile->freeze = text.freeze;
    profile->trigger = text.trigger;
    TextError unused;
    // The lists are empty here and the parser has capped each one, so a text from ReadProfileText
    // fits and the error can be dropped. With ownLists true the list argument has no effect.
    AddTextEntries(text, profile, TL_TEMPLATES, true, &unused);
}

// Appends the entries behind those already present. With ownLists each goes to the list its
// section named, otherwise to the given one, which may then have to take windows and templates
// together.
bool AddTextEntries(const ProfileText& text, ProfileRecord* profile, TextList list, bool ownLists,
                    TextError* error) {
    int windows = ValidCount(profile->windowCount, kMaxWindowEntries);
    int templates = ValidCount(profile->templateCount, kMaxTemplateEntries);
    // Indexed by the TextList value, so its two constants must be 0 and 1.
    int added[2] = {0, 0};
    for (const TextEntry& entry : text.entries) ++added[ownLists ? entry.list : list];
    // Room in both lists is checked before the first copy, so a failure leaves the profile
    // unchanged. The parser's own limits are not enough, as the lists may already hold entries.
    if (windows + added[TL_WINDOWS] > kMaxWindowEntries ||
        templates + added[TL_TEMPLATES] > kMaxTemplateEntries) {
        // When both lists would overflow, the message names Windows.
        const TextList full =
            windows + added[TL_WINDOWS] > kMaxWindowEntries ? TL_WINDOWS : TL_TEMPLATES;
        error->line = 0;
        error->message = std::string("The ") + ListName(full) + " list has room for " +
                         std::to_string(full == TL_WINDOWS ? kMaxWindowEntries - windows
                                                           : kMaxTemplateEntries - templates) +
                         " more entries; the file has " + std::to_string(added[full]) + ".";
        return false;
    }
    for (const TextEntry& entry : text.entries) {
        if ((ownLists ? entry.list : list) == TL_WINDOWS)
            profile->windows[windows++] = entry.entry;
        else
            profile->templates[templates++] = entry.entry;
    }
    // The clamped counts plus the new entries are stored, which also replaces a count that was out
    // of range before.
    profile->windowCount = windows;
    profile->templateCount = templates;
    return true;
}
