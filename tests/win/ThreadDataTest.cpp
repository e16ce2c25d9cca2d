// Every thread keeps its own thread data while other threads come and go and while it is
// suspended and resumed. Where 32-bit code runs through a user-mode emulator that keeps one
// descriptor table for the whole process, a thread that reloads its segment selectors (as Wine
// does on every signal, and a suspension is one) could take over the data of the thread that
// started last; the test process then crashes or a thread sees another thread's identity.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <vector>

namespace {

// How every TEB begins: the thread information block, the environment, then the ids of the
// process and of the thread.
struct TebStart {
    NT_TIB tib;
    void* environment;
    HANDLE process;
    HANDLE thread;
};

// The compiler takes the segment-relative read of the TEB's address for an empty array.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
DWORD ThreadIdFromTeb() {
    auto* teb = reinterpret_cast<const TebStart*>(NtCurrentTeb());
    return static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(teb->thread));
}
#pragma GCC diagnostic pop

struct Worker {
    HANDLE handle = nullptr;
    DWORD id = 0;
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    std::atomic<int> strangers{0};  // rounds in which the thread saw another thread's identity
};

DWORD WINAPI RunWorker(void* parameter) {
    auto* worker = static_cast<Worker*>(parameter);
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    while (!worker->stop) {
        // The identity from the TEB through %fs, and a Wine server call through the
        // thread's own connection.
        if (ThreadIdFromTeb() != worker->id || WaitForSingleObject(event, 0) != WAIT_TIMEOUT)
            ++worker->strangers;
        ++worker->rounds;
        SwitchToThread();
    }
    CloseHandle(event);
    return 0;
}

DWORD WINAPI EndAtOnce(void*) {
    return 7;
}

}  // namespace

TEST(ThreadData, EachThreadKeepsItsOwnThroughNewThreadsAndSuspensions) {
    constexpr int kWorkers = 4;
    constexpr int kRounds = 60;
    std::vector<Worker> workers(kWorkers);
    for (Worker& worker : workers) {
        worker.handle = CreateThread(nullptr, 0, RunWorker, &worker, CREATE_SUSPENDED, &worker.id);
        ASSERT_NE(worker.handle, nullptr);
        ResumeThread(worker.handle);
    }
    for (int round = 0; round < kRounds; ++round) {
        // A new thread writes its own entries; then every worker takes a signal.
        HANDLE brief = CreateThread(nullptr, 0, EndAtOnce, nullptr, 0, nullptr);
        ASSERT_NE(brief, nullptr);
        for (Worker& worker : workers) {
            ASSERT_NE(SuspendThread(worker.handle), static_cast<DWORD>(-1));
            ASSERT_NE(ResumeThread(worker.handle), static_cast<DWORD>(-1));
        }
        ASSERT_EQ(WaitForSingleObject(brief, 60000), WAIT_OBJECT_0);
        DWORD code = 0;
        GetExitCodeThread(brief, &code);
        EXPECT_EQ(code, 7u);
        CloseHandle(brief);
    }
    for (Worker& worker : workers) worker.stop = true;
    for (Worker& worker : workers) {
        ASSERT_EQ(WaitForSingleObject(worker.handle, 60000), WAIT_OBJECT_0);
        CloseHandle(worker.handle);
        EXPECT_GT(worker.rounds.load(), 0);
        EXPECT_EQ(worker.strangers.load(), 0) << "thread " << worker.id;
    }
}
