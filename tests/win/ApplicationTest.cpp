// The application object in this process: the phantom window's side of the hand-over, the
// autostart shortcut and QuitApplication.
#include <gtest/gtest.h>

#include <objbase.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/win32/Application.h"
#include "tests/win/support/InProcessApp.h"
#include "tests/win/support/TestSupport.h"
#include "ui/win32/FrameworkWindow.h"

using namespace pwtest;

namespace {

// Filled by RecordingProc in order of arrival. It is shared by the whole process, so a test clears
// it before the messages it wants to count.
std::vector<UINT> g_received;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // FM_MODAL_DEPTH lies in the recorded range but is left out, so that it cannot upset the exact
    // lists compared below. Recorded messages still go on to the normal procedure.
    if (message >= WM_APP + 1001 && message <= WM_APP + 1030 && message != FM_MODAL_DEPTH)
        g_received.push_back(message);
    return FrameworkWindowProc(window, message, wParam, lParam);
}

TEST(PhantomWindow, PassesControlMessagesWithTheProductTagToTheMainWindow) {
    ASSERT_TRUE(InitAppForTests());
    ASSERT_EQ(g_app.ProductTag(), 0x69A61562u);
    ASSERT_NE(g_app.PhantomWindow(), nullptr);
    // A framework window under another title, so that no started program takes it for a
    // running instance.
    ASSERT_GE(CreateMainWindow(0, RecordingProc, "Probe", 1, 0x10000400), 0);
    HWND main = g_app.MainWindow();
    ASSERT_NE(main, nullptr);
    // Drops whatever the creation of the window has already recorded.
    g_received.clear();

    HWND phantom = g_app.PhantomWindow();
    // wParam carries the command and lParam the product tag. SendMessageA returns after the
    // phantom window has handled the message, so the record can be read on the next line.
    SendMessageA(phantom, g_app.ControlMessage(), FM_SHOW, 0x12345678);  // another product
    EXPECT_TRUE(g_received.empty());
    SendMessageA(phantom, g_app.ControlMessage(), FM_SHOW, g_app.ProductTag());
    SendMessageA(phantom, g_app.ControlMessage(), FM_QUIT, g_app.ProductTag());
    EXPECT_EQ(g_received, (std::vector<UINT>{FM_SHOW, FM_QUIT}));

    g_received.clear();
    SendMessageA(phantom, g_app.TaskbarMessage(), 0, 0);
    EXPECT_EQ(g_received, std::vector<UINT>{FM_TASKBAR_CREATED});
    // Destroying the window must also clear the application's handle to it; otherwise later tests
    // would work with a dead window.
    DestroyWindow(main);
    EXPECT_EQ(g_app.MainWindow(), nullptr);
}

TEST(PhantomWindow, TheRestartRequestQuitsWithTheCurrentElevation) {
    ASSERT_TRUE(InitAppForTests());
    SendMessageA(g_app.PhantomWindow(), g_app.ControlMessage(), FM_RESTART, g_app.ProductTag());
    // Mode 2 stands for a restart with elevation, 1 for one without; 0, checked further down,
    // means no restart.
    const int expectedMode = IsElevated() ? 2 : 1;
    EXPECT_EQ(g_app.RestartMode(), expectedMode);
    EXPECT_STREQ(g_app.RestartCommandLine(), g_app.CommandLine());
    EXPECT_FALSE(g_app.EndOtherInstances());
    MSG message;
    EXPECT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "no WM_QUIT";

    // The last call wins: no restart of the test program at its end.
    g_app.QuitApplication(0, "-PROFILE Other", true);
    EXPECT_EQ(g_app.RestartMode(), 0);
    EXPECT_STREQ(g_app.RestartCommandLine(), "-PROFILE Other");
    EXPECT_TRUE(g_app.EndOtherInstances());
    g_app.QuitApplication(0, nullptr, false);
    // Takes the remaining quit requests out of the queue. A WM_QUIT left there would end the next
    // message or dialog loop that a later test runs on this thread.
    PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

std::string StartupShortcut(const char* name) {
    char folder[MAX_PATH] = {};
    SHGetFolderPathA(nullptr, CSIDL_STARTUP, nullptr, 0, folder);
    return std::string(folder) + "\\" + name + ".lnk";
}

TEST(Autostart, WritesAShortcutToTheProgramWithTheStartOptionsAndRemovesIt) {
    ASSERT_TRUE(InitAppForTests());
    const char* name = "PanewrightAutostartTest";
    const std::string path = StartupShortcut(name);
    // The shortcut has a name of its own, so the test does not touch the one the installed program
    // may use.
    ASSERT_EQ(g_app.SetAutostart(true, "-MINIMIZE", false, nullptr, name), 0);
    ASSERT_TRUE(FileExists(path));

    // The shortcut is read back through the shell's own COM object. Both interfaces are released
    // before CoUninitialize, since they must not be used after it.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IShellLinkA* link = nullptr;
    ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IShellLinkA, reinterpret_cast<void**>(&link))));
    IPersistFile* file = nullptr;
    ASSERT_TRUE(SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))));
    // IPersistFile takes wide paths only, while the path here is in the ANSI code page.
    wchar_t widePath[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, widePath, MAX_PATH);
    ASSERT_TRUE(SUCCEEDED(file->Load(widePath, STGM_READ)));
    char arguments[1024] = {};
    char target[MAX_PATH] = {};
    link->GetArguments(arguments, sizeof(arguments));
    link->GetPath(target, sizeof(target), nullptr, 0);
    file->Release();
    link->Release();
    CoUninitialize();
    // The two fixed options come first and the caller's text is appended after them.
    EXPECT_STREQ(arguments, "-WAITFORDATAPATH -AUTOSTART -MINIMIZE");
    EXPECT_EQ(_stricmp(target, (std::string(g_app.ProgramFolder()) + "\\Panewright.exe").c_str()),
              0)
        << target;

    // With true as the third argument, "-OTHER" must not get into the file. Comparing the bytes
    // shows even a rewrite that changes a single field.
    std::string before;
    ASSERT_TRUE(ReadFileBytes(path, &before));
    EXPECT_EQ(g_app.SetAutostart(true, "-OTHER", true, nullptr, name), 0);
    std::string after;
    ASSERT_TRUE(ReadFileBytes(path, &after));
    EXPECT_EQ(after, before) << "an existing shortcut is kept";

    EXPECT_EQ(g_app.SetAutostart(false, nullptr, false, nullptr, name), 0);
    EXPECT_FALSE(FileExists(path));
}

TEST(Application, StartsWithTheFrameworkSettingsAndTheProgramsTexts) {
    ASSERT_TRUE(InitAppForTests());
    EXPECT_STREQ(g_app.ProductName(), "Panewright");
    EXPECT_EQ(g_app.AppSettings().dataFormatVersion, 1);
    EXPECT_EQ(g_app.Strings().Language(), 0);
    std::string command;
    ASSERT_TRUE(ReadFileBytes(std::string(g_app.DataFolder()) + "\\(NRX)Cmd.nxp", &command));
    EXPECT_EQ(command, std::string(1, '\0')) << "the empty command line and its NUL";
}

// The running instance takes a hand-over's command line from that hand-over's own file, once,
// and reads it safely whatever the file holds. Without a hand-over it goes by its own command
// line, never by the shared "(NRX)Cmd.nxp", which may hold a start's whose hand-over is still on
// its way.
TEST(Application, AHandedOverCommandLineIsTakenOnceAndReadSafelyWhateverTheFileHolds) {
    ASSERT_TRUE(InitAppForTests());
    const uint32_t id = 4242;
    const std::string path = std::string(g_app.DataFolder()) + "\\(NRX)Cmd4242.nxp";
    const std::string latest = std::string(g_app.DataFolder()) + "\\(NRX)Cmd.nxp";
    ASSERT_TRUE(WriteFileBytes(latest, std::string("-PROFILE Other") + '\0'));
    EXPECT_EQ(g_app.ParseHandedOverCommandLine(), 0);
    EXPECT_TRUE(g_app.Arguments().empty()) << "the test's own command line is empty";
    EXPECT_FALSE(g_app.TakeHandOver(id)) << "no such hand-over";

    ASSERT_TRUE(WriteFileBytes(path, std::string("-PROFILE \"Work Day\"") + '\0' + "-QUIT"));
    ASSERT_TRUE(g_app.TakeHandOver(id));
    EXPECT_FALSE(FileExists(path)) << "a hand-over's file is consumed";
    EXPECT_EQ(g_app.ReceivedHandOverId(), id);
    EXPECT_EQ(g_app.ParseHandedOverCommandLine(), 0) << "nothing after the NUL counts";
    ASSERT_EQ(g_app.Arguments().size(), 1u);
    EXPECT_STREQ(g_app.Arguments()[0].values[0].text, "Work Day");
    g_app.FinishHandOver();
    EXPECT_EQ(g_app.ReceivedHandOverId(), 0u);
    EXPECT_FALSE(g_app.TakeHandOver(id)) << "carried out once only";

    // No NUL at all, longer than any reader's buffer, and not text.
    std::string junk = "-PROFILE ";
    for (int i = 0; i < 2000; ++i) junk += static_cast<char>(1 + i % 254);
    ASSERT_TRUE(WriteFileBytes(path, junk));
    ASSERT_TRUE(g_app.TakeHandOver(id));
    g_app.ParseHandedOverCommandLine();
    ASSERT_FALSE(g_app.Arguments().empty());
    EXPECT_STREQ(g_app.Arguments()[0].name, "-PROFILE");
    size_t total = 0;
    for (const CArgument& argument : g_app.Arguments())
        for (const ArgumentValue& value : argument.values) total += std::strlen(value.text);
    EXPECT_LE(total, 259u);
    EXPECT_EQ(std::strlen(g_app.HandedOverCommandLine()), size_t{kCommandLineSize - 1});
    g_app.FinishHandOver();
    ASSERT_TRUE(WriteFileBytes(path, std::string(1, '\0')));
    ASSERT_TRUE(g_app.TakeHandOver(id)) << "an empty command line is a hand-over too";
    EXPECT_EQ(g_app.ParseHandedOverCommandLine(), 0);
    EXPECT_TRUE(g_app.Arguments().empty());
    g_app.FinishHandOver();
    DeleteFileA(latest.c_str());
}

}  // namespace
