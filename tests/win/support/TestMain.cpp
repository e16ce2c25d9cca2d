#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

// The keeper of a test session (scripts/test starts one per Wine session): Wine closes a desktop,
// and its shell with the notification area, a second after its last user has gone, and between
// two tests there is such a second. A test that starts just then joins a desktop whose shell is
// already told to end and loses it a moment later: its tray icons and the system's display
// updates go with the shell. The keeper stays a user of the desktop until the session ends.
// It also starts the shell itself, outside every test's job: the shell is started by the first
// process that needs the desktop, and a program a test started would take the shell into the
// job that ends with the test.
int HoldDesktop() {
    GetDesktopWindow();
    for (int i = 0; i < 200 && !FindWindowA("Shell_TrayWnd", nullptr); ++i) Sleep(100);
    std::printf("desktop held%s\n", FindWindowA("Shell_TrayWnd", nullptr) ? "" : " (no shell)");
    std::fflush(stdout);
    for (;;) Sleep(INFINITE);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--hold-desktop") == 0) return HoldDesktop();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
