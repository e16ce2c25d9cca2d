#include "engine/win32/TextCommands.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/Records.h"
#include "engine/win32/MainWindow.h"
#include "engine/win32/Profiles.h"
#include "engine/win32/ProfileTextFiles.h"
#include "engine/win32/WindowRules.h"
#include "framework/CommandLine.h"
#include "framework/FrameworkErrors.h"
#include "framework/win32/Application.h"
#include "framework/win32/DataFiles.h"

namespace {

// "TextCommandResult{id}": the answer to the hand-over with that id, for its start alone.
const char kResultFile[] = "TextCommandResult";

// The result file: the exit code, then the message and its zero.
struct CommandResult {
    // The code comes first and the text is stored only up to its zero, so the file's length
    // varies: the message "ab" gives 4 + 2 + 1 = 7 bytes.
    int32_t code;
    char message[2048];
};

int RunTextCommand(const TextCommand& command, HWND owner, bool running, std::string* message) {
    if (command.kind == TC_EXPORT)
        return ExportProfileFile(command.profile.c_str(), command.file.c_str(), message)
                   ? TX_OK
                   : TX_FAILED;
    // A copy, so the name compared and loaded below is the one that was current before the import,
    // whatever happens to g_settings meanwhile.
    char current[sizeof(g_settings.profileName)];
    CopyTextField(current, sizeof(current), g_settings.profileName);
    // A command without a profile name means the current profile.
    const std::string name = command.profile.empty() ? current : command.profile;
    const int result = ImportIntoProfileFile(command.file.c_str(), name.c_str(), owner, message);
    if (result == TX_OK && running) {
        // The running instance saved its profile before; now it takes the imported one in.
        BuildTriggerTable();
        // Only the current profile is loaded again, and "WORK" counts as "Work". An import into
        // another profile changes just its file and the trigger table.
        if (_stricmp(name.c_str(), current) == 0) LoadProfile(current, g_mainDialog);
    }
    return result;
}

}  // namespace

bool PrepareTextCommandLine(const char* commandLine, std::string* line, TextCommand* command) {
    std::vector<CArgument> arguments;
    CommandLineFlags flags;
    ParseCommandLine(commandLine, &arguments, &flags);
    *command = FindTextCommand(arguments);
    *line = commandLine ? commandLine : "";
    if (command->kind == TC_NONE) return true;
    if (command->kind == TC_BAD) return false;
    char full[MAX_PATH];
    // Made full here because a relative name counts from this process's current directory, and the
    // running instance may have another one.
    const DWORD length = GetFullPathNameA(command->file.c_str(), sizeof(full), full, nullptr);
    // 0 is a failure; a value of 260 or more is the size that would be needed, and then the buffer
    // holds no usable path.
    if (length == 0 || length >= sizeof(full)) {
        command->kind = TC_BAD;
        command->problem = "The file name \"" + command->file + "\" cannot be used.";
        return false;
    }
    command->file = full;
    SetTextCommandFile(&arguments, full);
    *line = JoinArguments(arguments);
    // The running instance reads the line into a buffer of this size, so 1039 characters still fit
    // with their zero and 1040 do not.
    if (line->size() >= kCommandLineSize) {
        command->kind = TC_BAD;
        command->problem = "The command line is too long.";
        return false;
    }
    return true;
}

int FinishTextCommand(int initResult, const TextCommand& command) {
    std::string message;
    int code;
    if (initResult == FR_OTHER_INSTANCE) {
        CommandResult result = {};
        const int id = static_cast<int>(g_app.SentHandOverId());
        if (!g_app.HandOverAnswered() ||
            ReadDataFile(kResultFile, id, &result, sizeof(result)) <= sizeof(result.code)) {
            code = TX_NO_ANSWER;
            message = "The running instance did not report a result.";
        } else {
            code = result.code;
            result.message[sizeof(result.message) - 1] = '\0';
            message = result.message;
        }
        char stem[64];
        std::snprintf(stem, sizeof(stem), "%s%d", kResultFile, id);
        DeleteDataFile(stem);
    } else if (initResult != 0) {
        return TX_FAILED;  // the application's start told the user already
    } else {
        LoadStartupData();
        code = RunTextCommand(command, nullptr, false, &message);
    }
    if (code != TX_OK && !message.empty()) ReportToConsole(message);
    return code;
}

bool TakeHandedOverTextCommand() {
    // Only a hand-over carries a text command: this run's own command line never does.
    const uint32_t id = g_app.ReceivedHandOverId();
    if (id == 0) return false;
    // The whole command line: the framework takes only its first 259 characters, and a full
    // path makes the line longer.
    std::vector<CArgument> arguments;
    CommandLineFlags flags;
    ParseCommandLine(g_app.HandedOverCommandLine(), &arguments, &flags);
    const TextCommand command = FindTextCommand(arguments);
    if (command.kind == TC_NONE) return false;
    std::string message = command.problem;
    const int code = command.kind == TC_BAD ? static_cast<int>(TX_FAILED)
                                            : RunTextCommand(command, g_mainDialog, true, &message);
    CommandResult result = {};
    result.code = code;
    CopyTextField(result.message, sizeof(result.message), message.c_str());
    WriteDataFile(kResultFile, static_cast<int>(id), &result,
                  sizeof(result.code) + std::strlen(result.message) + 1);
    return true;
}

void ReportToConsole(const std::string& message) {
    std::string text;
    for (char c : message) {
        if (c == '\n') text += '\r';
        text += c;
    }
    text += "\r\n";
    HANDLE out = GetStdHandle(STD_ERROR_HANDLE);
    bool attached = false;
    // A usable handle, such as one redirected to a file or pipe, is written to directly without
    // touching any console.
    if (!out || out == INVALID_HANDLE_VALUE || GetFileType(out) == FILE_TYPE_UNKNOWN) {
        // A program with a window has no console of its own; it writes to the one it was
        // started from, if any.
        if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
        attached = true;
        out = CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
    }
    DWORD written = 0;
    if (out != INVALID_HANDLE_VALUE)
        WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    // Only what was opened here is given back; a standard handle that was already there stays
    // open.
    if (attached) {
        if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
        FreeConsole();
    }
}
