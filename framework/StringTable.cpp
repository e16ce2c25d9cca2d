/*
 * Looks up texts by id and column in tables that are sorted in place, so that Find can search by
 * halves. Installing a table sorts it, and that has to happen before a lookup reaches it. The id
 * alone decides whether the program's or the framework's table is searched, and the current
 * language picks the copy. The free GetString goes through the one process-wide table and turns a
 * missing text into an empty one.
 */
#include "framework/StringTable.h"

#include <utility>

#include "framework/FrameworkErrors.h"

int SortStringTable(StringRecord* table) {
    if (!table) return 0;
    int count = 0;
    while (table[count].id != kStringTableEnd) ++count;
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (table[j].id < table[i].id) std::swap(table[i], table[j]);
    return count;
}

CStringTable::CStringTable(StringRecord* frameworkTable) {
    frameworkTables_[0] = frameworkTable;
    frameworkCount_ = SortStringTable(frameworkTable);
}

const char* CStringTable::LanguageName(int language) const {
    return (language >= 0 && language < kLanguageCount) ? languageNames_[language] : nullptr;
}

// Binary search over [0, count - 1] with the middle rounded up, then a look at both ends.
const StringRecord* CStringTable::Find(const StringRecord* table, int count, uint16_t id) {
    if (!table || count <= 0) return nullptr;
    int lo = 0;
    int hi = count - 1;
    // The middle lies strictly between both ends, so the range shrinks each time: for 4 records, 0
    // to 3 gives 2, then 0 to 2 gives 1. An equal id moves lo, which keeps the match in range.
    while (hi - lo >= 2) {
        int mid = (lo + hi + 1) / 2;
        if (id < table[mid].id)
            hi = mid;
        else
            lo = mid;
    }
    if (table[lo].id == id) return &table[lo];
    if (table[hi].id == id) return &table[hi];
    return nullptr;
}

const char* CStringTable::GetString(uint16_t id, int column) const {
    if (id == kStringTableEnd || column < 0 || column >= kStringColumns) return nullptr;
    const StringRecord* row;
    if (id < kFirstFrameworkStringId) {
        const StringRecord* table = applicationTables_[language_];
        if (!table) table = applicationTables_[0];
        row = Find(table, applicationCount_, id);
    } else {
        row = Find(frameworkTables_[language_], frameworkCount_, id);
    }
    return row ? row->texts[column] : nullptr;
}

void CStringTable::SetString(uint16_t id, int column, const char* text) {
    if (id == kStringTableEnd || column < 0 || column >= kStringColumns) return;
    // Unlike GetString, this does not fall back to language 0: while the current language has no
    // table of its own, nothing changes.
    StringRecord* table = applicationTables_[language_];
    if (const StringRecord* row = Find(table, applicationCount_, id))
        table[row - table].texts[column] = text;
}

int CStringTable::SetApplicationTable(int language, StringRecord* table) {
    if (language < 0 || language >= kLanguageCount) return 61446;
    if (!table) table = applicationTables_[0];
    if (!applicationTables_[language] && table) {
        applicationTables_[language] = table;
        // One count serves both languages, so their tables need the same number of records.
        applicationCount_ = SortStringTable(table);
    }
    return FR_OK;
}

CStringTable& AppStrings() {
    static CStringTable strings(FrameworkStringTable());
    return strings;
}

const char* GetString(int id, int column) {
    // Checked before the cast, which would turn 65541 into id 5.
    if (id < 0 || id > 0xFFFF) return "";
    const char* text = AppStrings().GetString(static_cast<uint16_t>(id), column);
    return text ? text : "";
}
