#include "engine/win32/ProfileTextFiles.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/ProfileTextCommand.h"
#include "engine/ProfileTriggers.h"
#include "engine/Records.h"
#include "engine/win32/ProfileJournalFile.h"
#include "engine/win32/WindowRules.h"
#include "framework/ConfigArchive.h"
#include "framework/DataFolders.h"
#include "framework/MessageBoxFlags.h"
#include "framework/MessageFormat.h"
#include "framework/StringTable.h"
#include "framework/win32/Application.h"
#include "framework/win32/DataFiles.h"
#include "framework/win32/DataFolderLock.h"
#include "framework/win32/MessageBox.h"

namespace {

// 0 export failed, 1 import failed, 2 the programs a file's rules run, 3 a file not read,
// 4 not written, 5 a profile not read, 6 the question whether a whole profile replaces.
constexpr uint16_t kTextTransferStrings = 5035;

// Calls nest: for an unreadable file, column 3 puts the path into a sentence, and column 1 then
// wraps that sentence as the reason.
std::string Formatted(int column, const char* argument) {
    char text[2048];
    const FormatArg args[] = {FormatArg(argument)};
    FormatText(text, sizeof(text), GetString(kTextTransferStrings, column), args, 1);
    return text;
}

bool Convert(UINT fromPage, UINT toPage, const std::string& in, std::string* out) {
    out->clear();
    // The Windows conversion calls treat a length of zero as an error, so empty text has to
    // succeed here.
    if (in.empty()) return true;
    const int size = static_cast<int>(in.size());
    const int wide =
        MultiByteToWideChar(fromPage, MB_ERR_INVALID_CHARS, in.data(), size, nullptr, 0);
    if (wide <= 0) return false;
    std::vector<wchar_t> buffer(static_cast<size_t>(wide));
    if (MultiByteToWideChar(fromPage, MB_ERR_INVALID_CHARS, in.data(), size, buffer.data(), wide) !=
        wide)
        return false;
    // The default-character report is not allowed for UTF-8; the round trip below covers it.
    BOOL usedDefault = FALSE;
    BOOL* defaultFlag = toPage == CP_UTF8 ? nullptr : &usedDefault;
    // Without this flag a missing character could turn into a similar one with usedDefault still
    // FALSE. UTF-8 output does not accept the flag.
    const DWORD flags = toPage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int bytes =
        WideCharToMultiByte(toPage, flags, buffer.data(), wide, nullptr, 0, nullptr, defaultFlag);
    if (bytes <= 0 || usedDefault) return false;
    out->resize(static_cast<size_t>(bytes));
    if (WideCharToMultiByte(toPage, flags, buffer.data(), wide, &(*out)[0], bytes, nullptr,
                            defaultFlag) != bytes ||
        usedDefault)
        return false;
    return true;
}

// Only a conversion that comes back to the same bytes is exact: code pages map some bytes to
// characters that map back elsewhere.
bool ConvertExactly(UINT fromPage, UINT toPage, const std::string& in, std::string* out) {
    // In code page 932, for example, the bytes ED 40 decode to a character that encodes back as FA
    // 5C, so that text is refused. The output may already be filled by then; callers must go by
    // the result.
    std::string back;
    return Convert(fromPage, toPage, in, out) && Convert(toPage, fromPage, *out, &back) &&
           back == in;
}

// Whether the profile's file is there at all, readable or not.
bool ProfileFileExists(const char* stem) {
    char path[MAX_PATH];
    return DataFilePath(g_app.DataFolder(), stem, -1, path, sizeof(path)) &&
           GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

bool ProfileStem(const char* name, char* stem, size_t size) {
    return name && std::strlen(name) < kProfileNameSize && ProfileFileStem(name, stem, size);
}

}  // namespace

bool SystemAnsiCodec::ToAnsi(const std::string& utf8, std::string* ansi) const {
    return ConvertExactly(CP_UTF8, CP_ACP, utf8, ansi);
}

bool SystemAnsiCodec::ToUtf8(const std::string& ansi, std::string* utf8) const {
    return ConvertExactly(CP_ACP, CP_UTF8, ansi, utf8);
}

std::string TextTransferFailure(bool import, const std::string& reason) {
    return Formatted(import ? 1 : 0, reason.c_str());
}

bool ReadProfileTextFile(const char* path, std::string* text, std::string* message) {
    text->clear();
    // The call without a buffer only asks for the size, so the limit is tested before memory is
    // taken. A file of exactly the limit passes.
    const size_t size = ReadWholeFile(path, nullptr, 0);
    if (size > kMaxProfileTextSize) {
        *message = TextTransferFailure(true, "The file is too large.");
        return false;
    }
    text->resize(size);
    // Zero can mean an empty file or a failed open, so the file attributes decide. A second read
    // that returns another count than the first is a failure too.
    if (size == 0 || ReadWholeFile(path, &(*text)[0], size) != size) {
        // An empty file holds no rules; one that cannot be opened says so.
        if (size == 0 && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES &&
            !(GetFileAttributesA(path) & FILE_ATTRIBUTE_DIRECTORY)) {
            text->clear();
            return true;
        }
        *message = TextTransferFailure(true, Formatted(3, path));
        return false;
    }
    return true;
}

bool WriteProfileTextFile(const char* path, const std::string& text, std::string* message) {
    if (WriteWholeFile(path, text.data(), text.size(), false) == text.size()) return true;
    *message = TextTransferFailure(false, Formatted(4, path));
    return false;
}

// A [profile] without entries passes, and so do entries without a [profile]; a text that parses
// but has neither is refused.
bool LoadProfileTextFile(const char* path, ProfileText* parsed, std::string* message) {
    std::string text;
    if (!ReadProfileTextFile(path, &text, message)) return false;
    TextError error;
    if (!ReadProfileText(text, SystemAnsiCodec(), parsed, &error)) {
        *message = TextTransferFailure(true, error.message);
        return false;
    }
    // A trigger alone belongs to no profile, and an empty file is no set of rules.
    if (!parsed->wholeProfile && parsed->entries.empty()) {
        *message = TextTransferFailure(true, "The file holds no [profile] and no entries.");
        return false;
    }
    return true;
}

bool ConfirmTextCommands(HWND owner, const ProfileText& parsed) {
    std::vector<std::string> commands;
    for (const TextEntry& entry : parsed.entries) {
        // The command field has a fixed size and the scan stops at its end, so a command that
        // fills it needs no terminator.
        const size_t length = strnlen(entry.entry.command, sizeof(entry.entry.command));
        if ((entry.entry.actionFlags & AF_EXECUTE) && length)
            commands.emplace_back(entry.entry.command, length);
    }
    if (commands.empty()) return true;
    const std::string list = CommandListText(commands, 640);
    // The text goes in as an argument of "%s", so a percent sign in a command is not taken for a
    // placeholder. No is the default button, and any answer but Yes declines.
    return ShowMessageBox(owner, GetString(0, 0), "%s",
                          MBF_QUESTION | MBF_YESNO | MBF_FIRST_LINE_BOLD | MBF_DEFAULT_NO, 0,
                          Formatted(2, list.c_str()).c_str()) == IDYES;
}

bool ExportProfileFile(const char* profileName, const char* path, std::string* message) {
    char stem[300];
    if (!ProfileStem(profileName, stem, sizeof(stem))) {
        *message = TextTransferFailure(false, "The profile name cannot be used.");
        return false;
    }
    std::unique_ptr<ProfileRecord> profile(new (std::nothrow) ProfileRecord);
    char keptAs[MAX_PATH];
    // A profile being written by another process is read once it is whole.
    CDataFolderLock lock(g_app.DataFolder());
    if (!profile || ReadRecordFile(stem, profile.get(), sizeof(ProfileRecord), keptAs,
                                   sizeof(keptAs)) != RF_READ) {
        *message = TextTransferFailure(false, Formatted(5, profileName));
        return false;
    }
    ReplayProfileJournal(stem, *profile);  // what it learned since its file was written
    std::string text;
    TextError error;
    if (!WriteProfileText(*profile, true, SystemAnsiCodec(), &text, &error)) {
        *message = TextTransferFailure(false, error.message);
        return false;
    }
    return WriteProfileTextFile(path, text, message);
}

int ImportIntoProfileFile(const char* path, const char* profileName, HWND owner,
                          std::string* message) {
    char stem[300];
    if (!ProfileStem(profileName, stem, sizeof(stem))) {
        *message = TextTransferFailure(true, "The profile name cannot be used.");
        return TX_FAILED;
    }
    ProfileText parsed;
    if (!LoadProfileTextFile(path, &parsed, message)) return TX_FAILED;
    std::unique_ptr<ProfileRecord> profile(new (std::nothrow) ProfileRecord);
    if (!profile) {
        *message = TextTransferFailure(true, Formatted(5, profileName));
        return TX_FAILED;
    }
    // Read, change and write as one step against every other process of the data folder, the
    // question included: what another process writes meanwhile would otherwise be lost.
    CDataFolderLock lock(g_app.DataFolder());
    char keptAs[MAX_PATH];
    const int read =
        ReadRecordFile(stem, profile.get(), sizeof(ProfileRecord), keptAs, sizeof(keptAs));
    if (read == RF_MISSING && ProfileFileExists(stem)) {
        // There but not readable: starting empty would replace the profile with the import.
        *message = TextTransferFailure(true, Formatted(5, profileName));
        return TX_FAILED;
    }
    // What the profile learned since its file was written is kept with the import.
    if (read == RF_READ) ReplayProfileJournal(stem, *profile);
    // A damaged profile file has been set aside by the reader; the import then starts afresh.
    if (read != RF_READ) {
        std::memset(profile.get(), 0, sizeof(ProfileRecord));
        profile->enabled = 1;
    }
    if (parsed.wholeProfile) {
        ReplaceWithProfileText(parsed, profile.get());
    } else {
        TextError error;
        if (!AddTextEntries(parsed, profile.get(), TL_TEMPLATES, true, &error)) {
            *message = TextTransferFailure(true, error.message);
            return TX_FAILED;
        }
    }
    if (!ConfirmTextCommands(owner, parsed)) return TX_DECLINED;
    if (WriteDataFile(stem, -1, profile.get(), sizeof(ProfileRecord)) != sizeof(ProfileRecord)) {
        *message = TextTransferFailure(true, Formatted(4, profileName));
        return TX_FAILED;
    }
    RemoveFoldedJournal(stem);
    return TX_OK;
}
