#include "framework/StringTable.h"

// Interim table with the texts the start-up spine shows; the full program and framework tables
// with their languages replace it.
namespace {
struct Row {
    int id;
    const char* columns[3];
};
const Row kRows[] = {
    {0, {"Panewright", "Disabled", nullptr}},
    {5006, {"Could not create main window!", nullptr, nullptr}},
    {5007, {"Could not start the 64 bit application!", nullptr, nullptr}},
    {5015, {"Could not set message filter, which is required if started with administrative "
            "privileges!",
            nullptr, nullptr}},
    {5020, {"Could not set system hooks!\nPlease restart the computer if the problem persists.",
            nullptr, nullptr}},
    {61443, {"Error initializing the application!\nError code 0x%08X.", nullptr, nullptr}},
};
}  // namespace

const char* GetString(int id, int column) {
    if (column < 0 || column > 2) return "";
    for (const Row& row : kRows)
        if (row.id == id) return row.columns[column] ? row.columns[column] : "";
    return "";
}
