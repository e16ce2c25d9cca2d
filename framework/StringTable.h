// Every text the system shows comes from the built-in string table: ids below 61440 are the
// program's, ids from 61440 up the framework's. Each table exists once per language.
#pragma once
#include <cstdint>

constexpr int kStringColumns = 16;
constexpr uint16_t kStringTableEnd = 0xFFFF;  // id of the record that closes a table
constexpr uint16_t kFirstFrameworkStringId = 61440;
constexpr int kLanguageCount = 2;  // 0 "English", 1 "Deutsch"

// One row of a table. Tables are writable arrays closed by a record with id 0xFFFF: they are
// sorted in place when installed and SetString replaces pointers in them.
struct StringRecord {
    uint16_t id;
    const char* texts[kStringColumns];  // null = no text in that column
};

// Counts the records before the terminator and orders them by id in place (each position takes
// the smallest id of the records after it, by swapping whole records). Returns the count.
int SortStringTable(StringRecord* table);

class CStringTable {
  public:
    // The framework's own table becomes language 0's framework table, sorted at once.
    explicit CStringTable(StringRecord* frameworkTable);
    CStringTable(const CStringTable&) = delete;
    CStringTable& operator=(const CStringTable&) = delete;

    // The text of that cell, or null for an unknown id, id 0xFFFF, a column of 16 or more or an
    // empty cell. Program ids fall back to language 0's table when the current language has none.
    const char* GetString(uint16_t id, int column) const;
    // Replaces a cell of the current language's application table; an unknown id changes
    // nothing. The caller keeps the text alive while the table may show it.
    void SetString(uint16_t id, int column, const char* text);
    // Installs (and sorts) a program table for a language that has none yet; null means the one
    // installed for language 0. 0, or 61446 for a language index above 1.
    int SetApplicationTable(int language, StringRecord* table);

    // The current language, read once at start; anything above 1 is language 0.
    void SetLanguage(int language) { language_ = (language < 0 || language > 1) ? 0 : language; }
    int Language() const { return language_; }
    const char* LanguageName(int language) const;

  private:
    static const StringRecord* Find(const StringRecord* table, int count, uint16_t id);

    const char* languageNames_[kLanguageCount] = {"English", "Deutsch"};
    StringRecord* applicationTables_[kLanguageCount] = {};
    StringRecord* frameworkTables_[kLanguageCount] = {};
    int applicationCount_ = 0;
    int frameworkCount_ = 0;
    int language_ = 0;
};

// The framework's own table (language 0), stored in the order it is listed, unsorted.
StringRecord* FrameworkStringTable();

// The process's string table, owned for the application object.
CStringTable& AppStrings();

// The text of a string id and column from the process's table; an empty text when there is none,
// so that callers may hand it to any text function.
const char* GetString(int id, int column);
