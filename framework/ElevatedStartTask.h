// The scheduled task that starts the program at log-on with the user's full rights, without a
// prompt each time: the way to place the windows of programs that run as administrator, which a
// program without those rights may not move. The task is registered from its XML definition
// (the Task Scheduler's schema of version 1.2, Windows Vista and later); its principal is the
// user, logged on interactively, at the highest run level the user has; it runs once per log-on
// of that user, without a time limit, on battery too. UAC is never turned off for it.
#pragma once
#include <string>

// The task's name in the scheduler's root folder: one task per user of the machine.
std::string ElevatedStartTaskName(const std::string& product, const std::string& user);

// The task's XML definition. program: the full path of the program file; arguments: its
// command-line arguments; user: DOMAIN\name of the user it runs for; description: shown in the
// scheduler. Texts are escaped for XML.
std::string ElevatedStartTaskXml(const std::string& program, const std::string& arguments,
                                 const std::string& user, const std::string& description);

// Whether a registered task's XML (as the scheduler gives it back) starts this program file: its
// first Exec action's Command equals the path without regard to case, after unescaping and
// without surrounding quotes. A task that starts another file (the program moved, or an older
// installation) does not count as the option being on.
bool TaskStartsProgram(const std::string& xml, const std::string& program);

// The Options switch "Start with administrator rights". Registering a task that runs at the
// highest level needs those rights: the switch can be changed only while the program runs elevated
// on Vista or later, and otherwise shows what is registered, greyed.
struct ElevatedStartSwitch {
    bool enabled;
    bool checked;
};
ElevatedStartSwitch ElevatedStartSwitchState(int systemVersionCode, bool elevated,
                                             bool taskStartsThisProgram);

// What OK does with the task. A task that starts another program file (the program moved) is
// replaced when the switch is on, and removed when it is off.
enum class ElevatedStartChange { None, Register, Remove };
ElevatedStartChange ElevatedStartChangeOnOk(const ElevatedStartSwitch& opened, bool taskExists,
                                            bool checked);

std::string XmlEscape(const std::string& text);
std::string XmlUnescape(const std::string& text);
