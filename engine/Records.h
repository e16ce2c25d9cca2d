// The engine's records for the life of the process, and the entries the program builds itself:
// the special templates, the default templates, the default settings.
#pragma once
#include "engine/WindowEntry.h"

// Single static instances; the dialogs edit them in place, so the engine sees every change.
extern SettingsRecord g_settings;
extern ProfileRecord g_profile;

enum SpecialTemplate { ST_EXPLORER = 0, ST_NOT_EXPLORER_IGNORE = 1, ST_FREEZE = 2 };
extern WindowEntry g_specialTemplates[3];

constexpr const char* kExplorerClass = "CabinetWClass";
constexpr const char* kDefaultExplorerCaption = "Windows Explorer";
constexpr const char* kDefaultProfileName = "Default";

// Writes a pattern text zero-terminated into its field (cut to the field's size - 1), zeroing
// the field first, and returns the length written.
int16_t SetPatternText(char* field, int fieldSize, const char* text);
void SetCaption(WindowEntry& entry, const char* caption, MatchMode mode);
void SetClass(WindowEntry& entry, const char* windowClass, MatchMode mode);
void SetProgram(WindowEntry& entry, const char* program, MatchMode mode);
// Copies a text into a fixed buffer, always terminated, cut when too long.
void CopyTextField(char* buffer, size_t size, const char* text);

// A profile name names a file in the data folder ("Profile-" + name + ".nxp"): it must be a
// plain, non-empty file-name part that names that file and no other: no folder separators, "..",
// drive or stream colons, wildcards, control characters, reserved device names (CON, NUL, COM1,
// LPT1 ..., also with an extension), no trailing dot or space, and short enough that the whole
// file name fits the 255 characters a file name may have.
constexpr int kMaxProfileNameLength = 255 - 8 - 4;
bool IsSafeProfileName(const char* name);

// explorerCaption: "Windows Explorer" or the caption learned from an Explorer folder window.
void BuildSpecialTemplates(WindowEntry out[3], const char* explorerCaption);
// The settings of a first start. learnExplorerCaption: the system is Vista or later.
void BuildDefaultSettings(SettingsRecord& settings, bool learnExplorerCaption,
                          const char* profileName);
// The whole record zeroed, enabled, with the eight default templates. productName names the
// program's own dialogs.
void BuildDefaultProfile(ProfileRecord& profile, const char* productName);
