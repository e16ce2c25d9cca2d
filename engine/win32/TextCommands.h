// "-EXPORT name file" and "-IMPORT file [name]" on the command line: carried out by the program
// alone when no instance runs, else handed over to the running instance like "-PROFILE", which
// leaves its result in a data file for the start that handed over. Either way the start ends
// with a TextCommandExit as its exit code, and a failure is written to its console.
#pragma once
#include <windows.h>

#include <string>

#include "engine/ProfileTextCommand.h"

// Before the application starts: finds the command and makes its file a full path in the command
// line to use (*line). False for a command line with a wrong text command (the problem is set).
bool PrepareTextCommandLine(const char* commandLine, std::string* line, TextCommand* command);

// After the application's Init returned initResult: the command carried out here, or the running
// instance's result taken. The exit code.
int FinishTextCommand(int initResult, const TextCommand& command);

// The running instance, on a second start's command line: carries out a text command it holds and
// leaves the result; false when it holds none.
bool TakeHandedOverTextCommand();

// To the standard error handle when there is one, else to the console of the parent process.
void ReportToConsole(const std::string& message);
