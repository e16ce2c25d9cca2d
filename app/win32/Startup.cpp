#include "app/win32/Startup.h"

#include <cstring>

#include "framework/CommandLine.h"
#include "framework/FrameworkErrors.h"
#include "framework/win32/Application.h"
#include "framework/win32/DataFiles.h"
#include "ui/win32/DrawKit.h"
#include "ui/win32/FrameworkWindow.h"
#include "ui/win32/UIItem.h"
#include "update/win32/UpdateCheck.h"

namespace {

void InitDrawingKitFonts() {
    DrawKit().CreateResources();
}

void InitColourScheme() {
    DrawKit().ComputeColors();
}

void InitUIItemClass() {
    RegisterItemClasses(g_app.Instance());
}

// Passes a failed definition through ReportInitError and returns what that gives back, so
// StartApplication stops on the reported result and not on the raw one.
int InitBuiltInCommands() {
    if (int result = DefineBuiltInCommands()) return g_app.ReportInitError(result);
    return FR_OK;
}

// The automatic update check is started here once it exists.
void InitUpdateCheck() {
    AutoUpdateCheck();
}

void FreeDrawingKit() {
    DrawKit().FreeResources();
}

}  // namespace

int StartApplication(HINSTANCE instance, uint16_t productStringId, StringRecord* stringTable,
                     bool allowSeveral, int32_t dataFormatVersion, const char* commandLine,
                     int showCommand) {
    // The toolkit's part of shutdown: open menus close before the application object destroys
    // any window, and the kit's fonts and images go after its last step.
    g_app.SetShutdownSteps(CloseAllMenus, FreeDrawingKit);
    g_app.InitDpiAwareness();                                                 // step 1
    g_app.InitIdentity(instance, productStringId, stringTable, commandLine);  // step 2
    g_app.InitControlMessage();                                               // step 3
    g_app.InitMetrics();                                                      // step 4
    InitDrawingKitFonts();                                                    // step 5
    g_app.InitShowCommand(showCommand);                                       // step 6
    const int parsed = g_app.ParseCommandLine(g_app.CommandLine());           // step 7
    g_app.InitProgramFile();                                                  // step 8
    if (int result = g_app.InitInstallRecord()) return result;                // step 9
    if (int result = g_app.InitFolders()) return result;                      // step 10
    if (parsed == CL_WAIT_FOR_DATA_PATH)                                      // step 11
        if (int result = g_app.WaitForDataFolders()) return result;
    // Step 20 comes first: the data folder and a pending archive are touched only by a start
    // that runs the program itself, never under a running instance that has them in memory.
    if (!allowSeveral || parsed == CL_QUIT)  // step 20
        if (int result = g_app.HandOverToRunningInstance(parsed == CL_QUIT)) return result;
    CopyInitialDataFiles(g_app.ProgramFolder(), g_app.DataFolder());  // step 12
    if (int result = g_app.InitApplyPendingArchive()) return result;  // step 13
    g_app.InitAppSettings(dataFormatVersion);                         // step 14
    g_app.WriteLatestCommandLine();                                   // step 15
    InitColourScheme();                                               // step 16
    if (int result = g_app.InitCommonControls()) return result;       // step 17
    g_app.InitTaskbarMessage();                                       // step 18
    g_app.InitSystemVersion();                                        // step 19
    InitUIItemClass();                                                // step 21
    if (int result = g_app.InitPhantomWindow()) return result;        // step 22
    if (int result = g_app.InitTooltipWindow()) return result;        // step 23
    if (int result = InitBuiltInCommands()) return result;            // step 24
    InitUpdateCheck();                                                // step 25
    return FR_OK;                                                     // step 26
}
