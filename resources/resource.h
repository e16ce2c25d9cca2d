// Resource ids of the program.
#pragma once

#define IDI_APP 1            // the program's icon, enabled
#define IDI_APP_DISABLED 101 // the application tray icon while window handling is disabled

// The framework's message box.
#define IDD_MESSAGEBOX 50100
#define IDC_MESSAGEBOX_ICON 51000
#define IDC_MESSAGEBOX_FIRSTLINE 51002
#define IDC_MESSAGEBOX_LINES 51003
