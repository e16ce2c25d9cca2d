// Resource ids of the program.
#pragma once

#define IDI_APP 1            // the program's icon, enabled
#define IDI_APP_DISABLED 101 // the application tray icon while window handling is disabled

// The framework's message box.
#define IDD_MESSAGEBOX 50100
#define IDC_MESSAGEBOX_ICON 51000
#define IDC_MESSAGEBOX_FIRSTLINE 51002
#define IDC_MESSAGEBOX_LINES 51003
// The update dialog and the program information dialog.
#define IDD_UPDATE 50101
#define IDD_INFO 50102
#define IDC_INFO_HELP 9
#define IDC_ICON_LEFT 51000
#define IDC_ICON_RIGHT 51001
#define IDC_PRODUCT_VERSION 51002
#define IDC_RESTORE 51005
#define IDC_BACKUP 51006
#define IDC_RESET 51007
#define IDC_PRODUCT_GROUP 51008
#define IDC_WEB_LINK 51010
#define IDC_COPYRIGHT 51014
#define IDC_CONFIG_GROUP 51023
#define IDC_PROGRAM_LINK 51024
#define IDC_DATA_LINK 51025
#define IDC_AUTO_CHECK 51026
#define IDC_CHECK_NOW 51027
#define IDC_INSTALLED_VERSION 51028
#define IDC_AVAILABLE_VERSION 51030
#define IDC_UPDATE_STATUS 51031
#define IDC_UPDATE_GROUP 51032
// Pictures of the framework's window menu.
#define IDI_MENU_CAPTION 50000
#define IDI_MENU_COLOR 50001
#define IDI_MENU_LOCK 50002
#define IDI_MENU_ON_TOP 50003
#define IDI_MENU_TASKBAR 50004
#define IDI_MENU_TRANSPARENCY 50005
#define IDI_MENU_ARROW_DOWN 50006
#define IDI_MENU_ARROW_RIGHT 50007
// The main dialog (template 500) and its controls.
#define IDD_MAIN 500
#define IDC_MAIN_PROPERTIES 24
#define IDC_MAIN_NEW 27
#define IDC_MAIN_REMOVE 22
#define IDC_MAIN_MOVE_UP 28
#define IDC_MAIN_MOVE_DOWN 29
#define IDC_MAIN_OPTIONS 3
#define IDC_MAIN_HELP 9
#define IDC_MAIN_ABOUT 4
#define IDC_MAIN_QUIT 20
#define IDC_MAIN_REFRESH 21
#define IDC_MAIN_APPLY 5
#define IDC_MAIN_PROFILE_GROUP 1055
#define IDC_MAIN_PROFILE 1047
#define IDC_MAIN_TRIGGER 1058
#define IDC_MAIN_SAVE 1051
#define IDC_MAIN_DELETE 1053
#define IDC_MAIN_TABS 1002
#define IDC_MAIN_LIST 1003
#define IDC_MAIN_ENABLED 1020
#define IDC_MAIN_EXPLORER_ONLY 1044
#define IDC_MAIN_FREEZE 1049
#define IDC_MAIN_HIDE_CLOSED 1043
