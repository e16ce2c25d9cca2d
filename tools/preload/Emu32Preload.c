/* Preloaded into the Wine processes of the test and run scripts where 32-bit x86 code runs
 * through the user-mode emulator (scripts/with-i386). It corrects three places where the emulator's
 * view of the system differs from the kernel's, all fatal to Wine.
 *
 * Address space. The emulator treats MAP_FIXED_NOREPLACE as a plain hint: a block that cannot go
 * where it was asked goes somewhere else and the call succeeds. Wine's 32-bit loader reserves its
 * address space with that flag, step by step, and takes every misplaced block for a success, so
 * it walks the whole space in 64 KB steps (tens of thousands of slow calls) before a program
 * starts. Here the flag gets the kernel's meaning back: a block that did not land at its address
 * is unmapped again and the call fails with EEXIST.
 *
 * Segments. The kernel keeps the thread-local entries of the global descriptor table per thread;
 * the emulator keeps one table for the whole process. Every thread's set_thread_area (the C
 * library's %gs for its thread data, Wine's %fs for the thread's TEB) overwrites the one entry all
 * threads share, and a thread that reloads the selector afterwards (Wine reloads %fs and %gs in
 * every signal handler and on some returns from system calls, the emulator on every return from
 * a signal handler) gets the base of the thread that wrote last: its stack canary no longer
 * matches ("stack smashing detected"), it talks to the Wine server over another thread's closed
 * pipes ("Bad file descriptor"), or it faults on a null TEB. The local descriptor table is shared
 * by all threads on the kernel too, so its entries mean the same under the emulator; here every
 * thread gets an entry of its own there:
 *  - %gs: each thread loads a local entry with its own thread-data base as soon as it starts
 *    (the main thread when this library is loaded, every other one in the wrapper that
 *    pthread_create gets below);
 *  - %fs: Wine's request for a global entry is refused, so Wine gives every thread a local entry
 *    for its TEB, as it does on systems without thread-area entries, and leaves the first 512
 *    local entries alone because %gs already is a local one.
 *
 * Trap numbers. The kernel puts the processor's exception number into the context of a fault
 * signal; the emulator always puts -1 there. Wine reads that number to tell a page fault from
 * anything else, so under the emulator every fault was an illegal instruction to it: a fault that
 * Wine or a program handles (a guard page, IsBadReadPtr, a parser's guarded read) killed the
 * process, and a real one was reported as "illegal instruction" at the faulting address. Here the
 * handlers of the fault signals see the number the kernel would have given, derived from the
 * signal and its code, with the instruction-fetch bit of a page fault's error code set when the
 * fault was at the instruction's own address.
 *
 * Built for i386 and, empty, for x86_64, so that one LD_PRELOAD with the dynamic loader's $LIB
 * in its path serves the 32-bit and the 64-bit processes of a run. */
#if defined(__i386__)
#define _GNU_SOURCE
#include <asm/ldt.h>
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/ucontext.h>
#include <unistd.h>

#ifndef MAP_FIXED_NOREPLACE
#define MAP_FIXED_NOREPLACE 0x100000
#endif

static void* Map(void* address, size_t length, int protection, int flags, int fd, int64_t offset) {
    if (offset & 4095) {
        errno = EINVAL;
        return MAP_FAILED;
    }
    void* block = (void*)syscall(SYS_mmap2, address, length, protection, flags, fd,
                                 (unsigned long)(offset >> 12));
    if (block == MAP_FAILED) return MAP_FAILED;
    if ((flags & MAP_FIXED_NOREPLACE) && address && block != address) {
        syscall(SYS_munmap, block, length);
        errno = EEXIST;
        return MAP_FAILED;
    }
    return block;
}

void* mmap(void* address, size_t length, int protection, int flags, int fd, off_t offset) {
    return Map(address, length, protection, flags, fd, offset);
}

void* mmap64(void* address, size_t length, int protection, int flags, int fd, off64_t offset) {
    return Map(address, length, protection, flags, fd, offset);
}

/* ---- segments ---------------------------------------------------------------------------- */

typedef long (*SyscallFunction)(long, ...);
typedef int (*CreateFunction)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

/* Local entries 1..511: Wine takes 512 and above once %gs is a local selector. */
enum { kFirstSlot = 1, kSlotCount = 511 };

static SyscallFunction g_syscall;
static CreateFunction g_create;
static unsigned short g_globalGs; /* the C library's own selector, 0 when not switched */
static pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
static unsigned char g_slotUsed[kSlotCount];
static int g_nextSlot;
static pthread_key_t g_slotKey;

static unsigned short GetGs(void) {
    unsigned short selector;
    __asm__ volatile("movw %%gs,%0" : "=r"(selector));
    return selector;
}

static void LoadGs(unsigned short selector) {
    __asm__ volatile("movw %0,%%gs" ::"r"(selector) : "memory");
}

static void LoadFs(unsigned short selector) {
    __asm__ volatile("movw %0,%%fs" ::"r"(selector) : "memory");
}

/* The C library keeps a pointer to the thread's own data at %gs:0. */
static uintptr_t ThreadDataBase(void) {
    uintptr_t base;
    __asm__ volatile("movl %%gs:0,%0" : "=r"(base));
    return base;
}

static SyscallFunction RealSyscall(void) {
    if (!g_syscall) g_syscall = (SyscallFunction)dlsym(RTLD_NEXT, "syscall");
    return g_syscall;
}

/* A flat 4 GB data segment at base, like the C library's own thread entry. */
static struct user_desc DataSegment(unsigned entry, uintptr_t base) {
    struct user_desc d = {0};
    d.entry_number = entry;
    d.base_addr = (unsigned)base;
    d.limit = 0xfffff;
    d.seg_32bit = 1;
    d.limit_in_pages = 1;
    d.useable = 1;
    return d;
}

static int TakeSlot(void) {
    for (int n = 0; n < kSlotCount; ++n) {
        /* Round robin, so that a slot freed by an ending thread is the last to be used again. */
        int slot = (g_nextSlot + n) % kSlotCount;
        if (g_slotUsed[slot]) continue;
        g_slotUsed[slot] = 1;
        g_nextSlot = (slot + 1) % kSlotCount;
        return slot;
    }
    return -1;
}

static void FreeSlot(void* value) {
    pthread_mutex_lock(&g_lock);
    g_slotUsed[(uintptr_t)value - 1] = 0;
    pthread_mutex_unlock(&g_lock);
}

/* Gives the calling thread a local %gs entry of its own; without a free one it keeps the shared
 * global entry, as without this library. */
static void OwnGs(void) {
    pthread_mutex_lock(&g_lock);
    int slot = TakeSlot();
    pthread_mutex_unlock(&g_lock);
    if (slot < 0) return;
    struct user_desc d = DataSegment(kFirstSlot + slot, ThreadDataBase());
    if (RealSyscall()(SYS_modify_ldt, 0x11, &d, sizeof d) != 0) {
        FreeSlot((void*)(uintptr_t)(slot + 1));
        return;
    }
    LoadGs((unsigned short)(((kFirstSlot + slot) << 3) | 7));
    pthread_setspecific(g_slotKey, (void*)(uintptr_t)(slot + 1));
}

__attribute__((constructor)) static void Start(void) {
    RealSyscall();
    g_create = (CreateFunction)dlsym(RTLD_NEXT, "pthread_create");
    unsigned short gs = GetGs();
    if (!g_syscall || !g_create || !gs || (gs & 4)) return;
    if (pthread_key_create(&g_slotKey, FreeSlot) != 0) return;
    g_globalGs = gs;
    OwnGs();
    LoadFs(0); /* Wine then asks for its TEB entry itself, and is refused below */
}

long syscall(long number, ...) {
    va_list list;
    va_start(list, number);
    long a[6];
    for (int i = 0; i < 6; ++i) a[i] = va_arg(list, long);
    va_end(list);
    if (number == SYS_set_thread_area && g_globalGs && a[0] &&
        ((struct user_desc*)a[0])->entry_number == (unsigned)-1) {
        errno = ESRCH; /* as a kernel without free thread-area entries answers */
        return -1;
    }
    return RealSyscall()(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

struct ThreadStart {
    void* (*routine)(void*);
    void* argument;
    sigset_t mask;
};

static void* StartThread(void* p) {
    struct ThreadStart start = *(struct ThreadStart*)p;
    free(p);
    OwnGs();
    pthread_sigmask(SIG_SETMASK, &start.mask, NULL);
    return start.routine(start.argument);
}

/* The new thread loads the selector its creator holds at the moment of creation, and writes its
 * own base into the global entry. So the creator briefly goes back to the global selector, with
 * its own base written there first, while no signal can make it reload the selector; the new
 * thread starts with every signal blocked and unblocks them once it has its own entry. Threads
 * the C library starts internally (not through this function) would inherit the creator's local
 * entry: Wine starts none. */
int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*),
                   void* argument) {
    if (!g_globalGs) return g_create(thread, attributes, routine, argument);
    struct ThreadStart* start = malloc(sizeof *start);
    if (!start) return EAGAIN;
    start->routine = routine;
    start->argument = argument;
    sigset_t all, mask;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &mask);
    start->mask = mask;
    pthread_mutex_lock(&g_lock);
    unsigned short own = GetGs();
    struct user_desc d = DataSegment((unsigned)g_globalGs >> 3, ThreadDataBase());
    RealSyscall()(SYS_set_thread_area, &d);
    LoadGs(g_globalGs);
    int result = g_create(thread, attributes, StartThread, start);
    LoadGs(own);
    pthread_mutex_unlock(&g_lock);
    pthread_sigmask(SIG_SETMASK, &mask, NULL);
    if (result != 0) free(start); /* else the new thread frees it */
    return result;
}

/* ---- trap numbers ------------------------------------------------------------------------ */

typedef int (*SigactionFunction)(int, const struct sigaction*, struct sigaction*);
typedef void (*InfoHandler)(int, siginfo_t*, void*);

/* The processor's exception numbers, as the kernel reports them. */
enum {
    kTrapDivide = 0,
    kTrapDebug = 1,
    kTrapBreakpoint = 3,
    kTrapInvalidOpcode = 6,
    kTrapSegmentNotPresent = 11,
    kTrapProtection = 13,
    kTrapPageFault = 14,
    kTrapFloatingPoint = 16,
};
enum { kPageFaultFetch = 0x10 };

static SigactionFunction g_sigaction;
static volatile InfoHandler g_faultHandler[NSIG];

static int IsFaultSignal(int signal) {
    return signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE ||
           signal == SIGTRAP;
}

static int KernelTrapNumber(int signal, const siginfo_t* info) {
    switch (signal) {
    case SIGSEGV:
        /* A page fault carries the address; a protection fault (a bad selector, a privileged
         * instruction) comes from the kernel itself. */
        return info->si_code == SI_KERNEL ? kTrapProtection : kTrapPageFault;
    case SIGBUS:
        return kTrapSegmentNotPresent;
    case SIGILL:
        return kTrapInvalidOpcode;
    case SIGFPE:
        return info->si_code == FPE_INTDIV || info->si_code == FPE_INTOVF ? kTrapDivide
                                                                          : kTrapFloatingPoint;
    default: /* SIGTRAP: int3 comes from the kernel, a single step or watchpoint is a trace */
        return info->si_code == SI_KERNEL ? kTrapBreakpoint : kTrapDebug;
    }
}

static void FaultHandler(int signal, siginfo_t* info, void* context) {
    greg_t* regs = ((ucontext_t*)context)->uc_mcontext.gregs;
    if (regs[REG_TRAPNO] == (greg_t)-1) {
        regs[REG_TRAPNO] = KernelTrapNumber(signal, info);
        if (regs[REG_TRAPNO] == kTrapPageFault && (greg_t)(uintptr_t)info->si_addr == regs[REG_EIP])
            regs[REG_ERR] |= kPageFaultFetch;
    }
    InfoHandler handler = g_faultHandler[signal];
    if (handler) {
        handler(signal, info, context);
    } else { /* nobody's handler any more: the fault, repeated on return, ends the process */
        struct sigaction fallback = {0};
        fallback.sa_handler = SIG_DFL;
        g_sigaction(signal, &fallback, NULL);
    }
}

/* A fault signal's handler that takes the context runs behind FaultHandler; whoever asks for the
 * current action is told the handler it installed. */
int sigaction(int signal, const struct sigaction* action, struct sigaction* old) {
    if (!g_sigaction) g_sigaction = (SigactionFunction)dlsym(RTLD_NEXT, "sigaction");
    if (signal <= 0 || signal >= NSIG || !IsFaultSignal(signal))
        return g_sigaction(signal, action, old);
    InfoHandler previous = g_faultHandler[signal];
    int wrap = action && (action->sa_flags & SA_SIGINFO) && action->sa_sigaction &&
               action->sa_sigaction != FaultHandler;
    int result;
    if (wrap) {
        struct sigaction mine = *action;
        mine.sa_sigaction = FaultHandler;
        g_faultHandler[signal] = action->sa_sigaction; /* before FaultHandler can run */
        result = g_sigaction(signal, &mine, old);
        if (result != 0) g_faultHandler[signal] = previous;
    } else {
        result = g_sigaction(signal, action, old);
        if (result == 0 && action) g_faultHandler[signal] = NULL;
    }
    if (result == 0 && old && (old->sa_flags & SA_SIGINFO) && old->sa_sigaction == FaultHandler)
        old->sa_sigaction = previous;
    return result;
}
#endif
