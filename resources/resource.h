// Resource ids of the program.
#pragma once

#define IDI_APP 1            // the program's icon, enabled
#define IDI_APP_DISABLED 101 // the application tray icon while window handling is disabled
