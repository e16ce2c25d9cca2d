#include "framework/win32/DataFolderLock.h"

#include <cstdio>

#include "framework/DataFolders.h"

bool SharedLockName(int kind, uint32_t productTag, const char* dataFolder, char* out, size_t size) {
    static const char* const kPrefixes[] = {"NRXDataFolder", "NRXHandOver", "NRXInstance"};
    if (size) out[0] = '\0';
    const uint64_t key = DataFolderKey(dataFolder);
    if (key == 0 || kind < 0 || kind > SL_INSTANCE) return false;
    // No backslash: it would name a kernel namespace. Without one the object lives in the
    // session's namespace, like the windows the instances find each other by.
    const int n =
        std::snprintf(out, size, "%s-%08lX-%016llX", kPrefixes[kind],
                      static_cast<unsigned long>(productTag), static_cast<unsigned long long>(key));
    return n > 0 && static_cast<size_t>(n) < size;
}

bool CNamedLock::Acquire(const char* name, DWORD timeoutMs) {
    if (held_) return true;
    if (!mutex_) mutex_ = CreateMutexA(nullptr, FALSE, name);
    return Wait(timeoutMs);
}

bool CNamedLock::Wait(DWORD timeoutMs) {
    if (held_) return true;
    if (!mutex_) return false;
    const DWORD result = WaitForSingleObject(mutex_, timeoutMs);
    // An abandoned mutex is ours now; its last holder ended without letting go.
    held_ = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
    return held_;
}

void CNamedLock::Release() {
    if (held_) ReleaseMutex(mutex_);
    held_ = false;
}

void CNamedLock::Close() {
    Release();
    if (mutex_) CloseHandle(mutex_);
    mutex_ = nullptr;
}

CDataFolderLock::CDataFolderLock(const char* dataFolder) {
    char name[64];
    // The product does not matter here: the files are the folder's whoever writes them.
    if (SharedLockName(SL_DATA, 0, dataFolder, name, sizeof(name))) lock_.Acquire(name, INFINITE);
}
