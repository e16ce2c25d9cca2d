/* What a 32-bit Linux program sees of three things the kernel guarantees and Wine's 32-bit side
 * relies on. Each line is one finding; tests/check-emulator compares them with the kernel's
 * answers, under the emulator with the preload library that Wine's processes get there. */
#define _GNU_SOURCE
#include <errno.h>
#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#ifndef MAP_FIXED_NOREPLACE
#define MAP_FIXED_NOREPLACE 0x100000
#endif

static sigjmp_buf g_back;
static int g_trap, g_error, g_signal;

static void OnFault(int signal, siginfo_t* info, void* context) {
    (void)info;
    const greg_t* regs = ((ucontext_t*)context)->uc_mcontext.gregs;
    g_signal = signal;
    g_trap = (int)regs[REG_TRAPNO];
    g_error = (int)regs[REG_ERR];
    siglongjmp(g_back, 1);
}

static void OnSignal(int signal) { (void)signal; }

static void* ThreadDataBase(void) {
    void* base;
    __asm__ volatile("movl %%gs:0,%0" : "=r"(base));
    return base;
}

static volatile int g_stop;
static void* Idle(void* argument) {
    (void)argument;
    while (!g_stop) usleep(1000);
    return NULL;
}

static void Report(const char* what) {
    printf("%s: signal %d, trap %d, error %#x\n", what, g_signal, g_trap, g_error);
}

int main(void) {
    setvbuf(stdout, NULL, _IONBF, 0);

    /* A signal handled by a thread leaves it its own thread data, whatever threads came after. */
    signal(SIGUSR1, OnSignal);
    void* own = ThreadDataBase();
    pthread_t other;
    pthread_create(&other, NULL, Idle, NULL);
    usleep(20000);
    raise(SIGUSR1);
    printf("thread data after a signal: %s\n", ThreadDataBase() == own ? "own" : "another thread's");
    g_stop = 1;
    pthread_join(other, NULL);

    /* A block asked for where another one lies is refused. */
    long page = sysconf(_SC_PAGESIZE);
    char* taken = mmap(NULL, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    void* again = mmap(taken, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    printf("fixed block over a taken one: %s\n",
           again == MAP_FAILED && errno == EEXIST ? "refused (EEXIST)"
           : again == taken                       ? "placed over it"
                                                  : "placed elsewhere");

    /* Each fault's handler is told the processor's exception number and error code. */
    struct sigaction action = {0};
    action.sa_sigaction = OnFault;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    const int faults[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP};
    for (unsigned i = 0; i < sizeof faults / sizeof faults[0]; ++i) sigaction(faults[i], &action, NULL);
    struct sigaction current;
    sigaction(SIGSEGV, NULL, &current);
    printf("handler reported back: %s\n", current.sa_sigaction == OnFault ? "as installed" : "another");

    unsigned char* code = mmap(NULL, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    code[0] = 0xc3; /* ret */
    mprotect(code, page, PROT_READ);
    if (!sigsetjmp(g_back, 1)) { volatile char* p = (char*)16; (void)*p; }
    Report("read of an unmapped address");
    if (!sigsetjmp(g_back, 1)) code[1] = 1;
    Report("write to a read-only page");
    if (!sigsetjmp(g_back, 1)) ((void (*)(void))code)();
    Report("call into a page that may not be executed");
    if (!sigsetjmp(g_back, 1)) __asm__ volatile("ud2");
    Report("undefined instruction");
    if (!sigsetjmp(g_back, 1))
        __asm__ volatile("xorl %%edx,%%edx; movl $1,%%eax; xorl %%ecx,%%ecx; divl %%ecx" ::: "eax", "ecx", "edx");
    Report("division by zero");
    if (!sigsetjmp(g_back, 1)) __asm__ volatile("int3");
    Report("breakpoint");
    if (!sigsetjmp(g_back, 1)) __asm__ volatile("hlt");
    Report("privileged instruction");
    return 0;
}
