/* Preloaded into the Wine processes of the test and run scripts where 32-bit x86 code runs
 * through the user-mode emulator (scripts/with-i386).
 *
 * The emulator treats MAP_FIXED_NOREPLACE as a plain hint: a block that cannot go where it was
 * asked goes somewhere else and the call succeeds. Wine's 32-bit loader reserves its address
 * space with that flag, step by step, and takes every misplaced block for a success, so it walks
 * the whole space in 64 KB steps (tens of thousands of slow calls) before a program starts. Here
 * the flag gets the kernel's meaning back: a block that did not land at its address is unmapped
 * again and the call fails with EEXIST.
 *
 * Built for i386 and, empty, for x86_64, so that one LD_PRELOAD with the dynamic loader's $LIB
 * in its path serves the 32-bit and the 64-bit processes of a run. */
#if defined(__i386__)
#define _GNU_SOURCE
#include <errno.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef MAP_FIXED_NOREPLACE
#define MAP_FIXED_NOREPLACE 0x100000
#endif

static void* Map(void* address, size_t length, int protection, int flags, int fd,
                 int64_t offset) {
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
#endif
