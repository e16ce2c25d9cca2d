// Rules as text files from the main dialog: the selected entries and an import into the current
// tab from the list's context menu, the whole profile from the "Text File..." button's menu.
#pragma once
#include <windows.h>

// Adds "Export Selected..." and "Import..." to the list's context menu.
void AppendEntryTransferItems(HMENU menu, bool anySelected);
// The menu of the "Text File..." button, below the button.
void ShowProfileTransferMenu(HWND dialog);
// Carries out one of these commands; false for any other id.
bool OnTransferCommand(HWND dialog, int id);

// Test seam: a chooser replaces the file dialogs (it returns the path or null); null puts them
// back.
using TransferFileChooser = const char* (*)(bool save, const char* defaultName);
void SetTransferFileChooser(TransferFileChooser chooser);
