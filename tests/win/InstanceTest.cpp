// Start-up errors, the single instance and the hand-over between instances, with the real program.
#include <gtest/gtest.h>

#include <string>

#include "framework/win32/Application.h"
#include "tests/win/support/TestSupport.h"

using namespace pwtest;

namespace {

// The path is quoted because the directory may contain spaces. The arguments are appended as they
// stand, so a caller quotes its own, as in -OTHER "Work Day"; empty arguments leave no trailing
// blank.
std::string ProgramCommand(const std::string& arguments) {
    std::string command = "\"" + DistDir() + "\\Panewright.exe\"";
    return arguments.empty() ? command : command + " " + arguments;
}

struct ChildTexts {
    std::string all;
};

// Runs once per child window and adds its text and a line break to the ChildTexts behind lParam,
// so a child without text still adds an empty line. Text beyond 1023 characters is cut, and TRUE
// keeps the enumeration going.
BOOL CALLBACK CollectText(HWND child, LPARAM lParam) {
    char text[1024];
    GetWindowTextA(child, text, sizeof(text));
    reinterpret_cast<ChildTexts*>(lParam)->all += std::string(text) + "\n";
    return TRUE;
}

struct WindowCount {
    const char* className;
    const char* title;
    int n;
};

// Class and title must both match whole and in letter case. One buffer serves for both, so the
// class is compared before the title overwrites it.
BOOL CALLBACK CountWindow(HWND window, LPARAM lParam) {
    auto* c = reinterpret_cast<WindowCount*>(lParam);
    char text[260];
    GetClassNameA(window, text, sizeof(text));
    if (std::string(text) != c->className) return TRUE;
    GetWindowTextA(window, text, sizeof(text));
    if (std::string(text) == c->title) ++c->n;
    return TRUE;
}

// Looks at the top-level windows of every process on the desktop, so an instance left over from
// elsewhere counts too.
int CountTopWindows(const char* className, const char* title) {
    WindowCount count = {className, title, 0};
    EnumWindows(CountWindow, reinterpret_cast<LPARAM>(&count));
    return count.n;
}

// A top-level window of the test that records the control messages broadcast between instances.
class ControlMessageProbe {
  public:
    ControlMessageProbe() {
        // Set before the window is created, because Proc already runs during CreateWindowExA.
        // There is one such pointer, so only one probe can record at a time.
        g_probe = this;
        // Windows gives every process that registers this string the same message number, which is
        // how the probe can recognise a message sent by the program.
        message_ = RegisterWindowMessageA("NRXMSG_NRXCONTROL");
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = Proc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "PwTestControlProbe";
        RegisterClassA(&windowClass);
        // An unowned top-level window, although never shown, is reached by a broadcast; a child or
        // message-only window would not be.
        window_ = CreateWindowExA(WS_EX_TOOLWINDOW, "PwTestControlProbe", "", WS_POPUP, 0, 0, 0, 0,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    }
    ~ControlMessageProbe() {
        DestroyWindow(window_);
        g_probe = nullptr;
    }
    std::string Seen() const { return seen_; }

  private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        // A failed registration leaves message_ at 0, which is also WM_NULL, so 0 is excluded to
        // keep such messages out of the record. A message with wParam 1 and lParam 2 is recorded
        // as "1/2;", with lParam reduced to its low 32 bits.
        if (g_probe && message == g_probe->message_ && message != 0)
            g_probe->seen_ +=
                std::to_string(wParam) + "/" + std::to_string(static_cast<uint32_t>(lParam)) + ";";
        return DefWindowProcA(window, message, wParam, lParam);
    }
    static ControlMessageProbe* g_probe;
    UINT message_ = 0;
    HWND window_ = nullptr;
    std::string seen_;
};
ControlMessageProbe* ControlMessageProbe::g_probe;

constexpr uint32_t kProductTag = 0x69A61562;  // CRC-32 of "Panewright"

TEST(Instance, WithoutAnInstallationRecordTheStartShowsErrorF016AndEnds) {
    DeleteInstallRecord();
    ChildProcess program;
    ASSERT_TRUE(program.Start(ProgramCommand("")));
    // The box is found once it carries its title; its text is read when it has been laid out.
    HWND box = WaitForWindow("#32770", "Panewright", program.Id());
    ASSERT_NE(box, nullptr) << "no message box titled Panewright";
    ChildTexts texts;
    WaitFor([&] {
        // Each round collects afresh; without this the texts of earlier rounds would pile up.
        texts.all.clear();
        EnumChildWindows(box, CollectText, reinterpret_cast<LPARAM>(&texts));
        return IsWindowVisible(box) && texts.all.find("0000F016") != std::string::npos;
    });
    EXPECT_NE(texts.all.find("Error initializing the application!\nError code 0x0000F016."),
              std::string::npos)
        << texts.all;
    EXPECT_EQ(MessageBoxText(box), "Error initializing the application!\nError code 0x0000F016.")
        << "the framework's own box, its two lines in their two text controls";
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(box, IDOK)));
    // Holds for a hidden Cancel button and for a missing one, since GetDlgItem then gives null,
    // which is not a visible window.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(box, IDCANCEL)));
    EXPECT_TRUE(program.Running()) << "the process waits for the message to be read";
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(program.WaitForExit());
    EXPECT_EQ(program.ExitCode(), 0u);
    EXPECT_EQ(FindTopWindow("NRXWindow", nullptr, program.Id()), nullptr);
}

// The hand-over goes to the running instance alone, under the start's own id; nothing is
// broadcast to other windows, and no file of the hand-over is left.
TEST(Instance, ASecondStartHandsItsCommandLineOverAndEnds) {
    ProgramUnderTest first;
    // -MINIMIZE keeps the main dialog closed, so a dialog that appears later is the effect of the
    // second start.
    ASSERT_TRUE(first.Start("-MINIMIZE"));
    ASSERT_NE(first.WaitForMainWindow(), nullptr);
    ControlMessageProbe probe;

    ChildProcess second;
    ASSERT_TRUE(second.Start(ProgramCommand("-OTHER \"Work Day\"")));
    ASSERT_TRUE(second.WaitForExit());
    EXPECT_EQ(second.ExitCode(), 0u);
    // The running instance carried it out: a start without "-PROFILE" opens the main dialog.
    EXPECT_TRUE(WaitFor([&] {
        // The search is limited to the first process, so a dialog shown by the second one would
        // not pass.
        HWND dialog = FindTopWindow("#32770", nullptr, first.Process().Id());
        return dialog && IsWindowVisible(dialog);
    })) << "the running instance did not show itself";
    EXPECT_EQ(probe.Seen(), "") << "the hand-over was broadcast";

    std::string command;
    ASSERT_TRUE(ReadFileBytes(first.DataFolder().File("(NRX)Cmd.nxp"), &command));
    // The file holds the arguments without the program path, now those of the second start instead
    // of -MINIMIZE, and ends with a zero byte that has to be added explicitly to the expected
    // string.
    EXPECT_EQ(command, std::string("-OTHER \"Work Day\"") + '\0');
    EXPECT_FALSE(FileExists(
        first.DataFolder().File(("(NRX)Cmd" + std::to_string(second.Id()) + ".nxp").c_str())));
    EXPECT_TRUE(first.Process().Running());
    EXPECT_EQ(CountTopWindows("NRXWindow", "Panewright"), 1);
    // The first instance writes this file only when it ends, and it is still running here, so a
    // file found now would come from the second.
    EXPECT_FALSE(FileExists(first.DataFolder().File("(NRX)App.nxp")))
        << "the second start saves nothing";
}

TEST(Instance, QuitInAnyLetterCaseEndsTheRunningInstance) {
    for (const char* option : {"-QUIT", "-quit"}) {
        // Each round has its own first instance, which must be gone before the next option is
        // tried.
        ProgramUnderTest first;
        ASSERT_TRUE(first.Start());
        ASSERT_NE(first.WaitForMainWindow(), nullptr);
        ChildProcess second;
        ASSERT_TRUE(second.Start(ProgramCommand(option)));
        ASSERT_TRUE(second.WaitForExit()) << option;
        EXPECT_EQ(second.ExitCode(), 0u);
        ASSERT_TRUE(first.Process().WaitForExit()) << option << " did not end the running one";
        EXPECT_EQ(first.Process().ExitCode(), 0u);
        std::string settings;
        ASSERT_TRUE(ReadFileBytes(first.DataFolder().File("(NRX)App.nxp"), &settings))
            << "the ending instance saves its framework state";
        EXPECT_EQ(settings.size(), 33u);
    }
}

TEST(Instance, QuitWithNothingRunningEndsAtOnceWithoutSaving) {
    // With an instance already running, -QUIT would be handed to it and the test would examine the
    // wrong case.
    ASSERT_EQ(FindTopWindow("NRXWindow", "Panewright"), nullptr);
    ProgramUnderTest program;
    ASSERT_TRUE(program.Start("-WAITFORDATAPATH -QUIT"));
    ASSERT_TRUE(program.Process().WaitForExit());
    EXPECT_EQ(program.Process().ExitCode(), 0u);
    EXPECT_FALSE(FileExists(program.DataFolder().File("(NRX)App.nxp")));
    std::string command;
    ASSERT_TRUE(ReadFileBytes(program.DataFolder().File("(NRX)Cmd.nxp"), &command))
        << "every start leaves its command line";
    EXPECT_EQ(command, std::string("-WAITFORDATAPATH -QUIT") + '\0');
}

TEST(Instance, ACommandLineOver1039CharactersIsCutThere) {
    ProgramUnderTest program;
    // The prefix is 15 characters long, which makes 1515 in all; the cut at 1039 keeps the prefix
    // and 1024 of the "w". -QUIT stands first so that it survives the cut and the program still
    // ends.
    const std::string arguments = "-QUIT -PROFILE " + std::string(1500, 'w');
    ASSERT_TRUE(program.Start(arguments));
    ASSERT_TRUE(program.Process().WaitForExit());
    EXPECT_EQ(program.Process().ExitCode(), 0u);
    std::string command;
    ASSERT_TRUE(ReadFileBytes(program.DataFolder().File("(NRX)Cmd.nxp"), &command));
    // 1039 characters and the closing zero byte make a file of 1040 bytes.
    EXPECT_EQ(command, arguments.substr(0, 1039) + '\0');
}

// The library is loaded at run time, and a missing library or function counts as no active theme.
// The answer is fetched before FreeLibrary, after which the function pointer may no longer be
// valid.
bool VisualThemeActive() {
    HMODULE theme = LoadLibraryA("uxtheme.dll");
    if (!theme) return false;
    auto isThemeActive = reinterpret_cast<BOOL(WINAPI*)()>(
        reinterpret_cast<void*>(GetProcAddress(theme, "IsThemeActive")));
    const bool active = isThemeActive && isThemeActive();
    FreeLibrary(theme);
    return active;
}

TEST(Instance, ANormalEndSavesTheFrameworkSettings) {
    ProgramUnderTest program;
    ASSERT_TRUE(program.Start());
    HWND main = program.WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    PostMessageA(main, FM_QUIT, 0, 0);
    ASSERT_TRUE(program.Process().WaitForExit());
    std::string settings;
    ASSERT_TRUE(ReadFileBytes(program.DataFolder().File("(NRX)App.nxp"), &settings));
    // A fatal check, because the lines below read the first nine bytes.
    ASSERT_EQ(settings.size(), 33u);
    // The length 8 is given because the literal would otherwise end at its first zero byte. The
    // bytes are two 32-bit numbers, low byte first: 0, then 1.
    EXPECT_EQ(settings.substr(0, 8), std::string("\0\0\0\0\1\0\0\0", 8))
        << "language 0, data format version 1";
    // The first palette computation replaces "not yet chosen" (255) by "Default" under an active
    // visual theme and by "None" without one.
    EXPECT_EQ(static_cast<unsigned char>(settings[8]), VisualThemeActive() ? 1 : 0);
}

}  // namespace
