// Locks that the processes of the program share, each a named mutex keyed by the data folder, so
// that processes of one data folder wait for each other and those of another folder do not.
//
// The data-folder lock is taken by every process for a read-change-write of data files (a save,
// an import) and for the swap of a restore. Hold it briefly: never while waiting for another
// process that may itself wait for it (a sent message to the running instance, for one).
//
// A mutex is re-entrant in the thread that holds it, and a process that ends while holding one
// leaves it free (abandoned); what that process was writing is then half-done, which the atomic
// writes and the restore's recovery at start take care of.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

enum SharedLockKind : int {
    SL_DATA = 0,       // read-change-write of data files, the swap of a restore
    SL_HAND_OVER = 1,  // one hand-over to the running instance at a time
    SL_INSTANCE = 2,   // held for its whole life by the process that runs the program
};

// The kernel object name of a lock for a data folder (and product tag); false when the folder is
// empty.
bool SharedLockName(int kind, uint32_t productTag, const char* dataFolder, char* out, size_t size);

// A named mutex, held or not. Not copyable; released by its destructor on the thread that took
// it.
class CNamedLock {
  public:
    CNamedLock() = default;
    ~CNamedLock() { Close(); }
    CNamedLock(const CNamedLock&) = delete;
    CNamedLock& operator=(const CNamedLock&) = delete;

    // Creates or opens the mutex (once) and waits up to timeoutMs for it; true when held.
    bool Acquire(const char* name, DWORD timeoutMs);
    // Waits once more on the mutex opened by Acquire.
    bool Wait(DWORD timeoutMs);
    void Release();
    void Close();
    bool Held() const { return held_; }
    // The mutex could be created or opened.
    bool Opened() const { return mutex_ != nullptr; }

  private:
    HANDLE mutex_ = nullptr;
    bool held_ = false;
};

// The data-folder lock for the life of the object; waits as long as another process holds it. A
// null or empty folder takes nothing (there are no data files to guard then).
class CDataFolderLock {
  public:
    explicit CDataFolderLock(const char* dataFolder);
    CDataFolderLock(const CDataFolderLock&) = delete;
    CDataFolderLock& operator=(const CDataFolderLock&) = delete;
    bool Held() const { return lock_.Held(); }

  private:
    CNamedLock lock_;
};
