/*
 * Runs the resolver on a detached thread while the caller polls for its answer or for the word to
 * stop. Both work on one heap-allocated Lookup, which holds its own copy of the host name because
 * the caller may return while the resolver still runs.
 */
#include "net/NameLookup.h"

#include <atomic>
#include <cstring>
#include <new>

#include "net/SocketLayer.h"

namespace {

constexpr int kPollMs = 10;
constexpr size_t kHostSize = 260;

// Shared by the waiting caller and the lookup thread; the last of the two to let go frees it.
struct Lookup {
    std::atomic<int> owners{2};
    std::atomic<int> state{-1};  // -1 running, else a NameLookupResult
    uint32_t address = 0;
    NameResolver resolve = nullptr;
    char host[kHostSize] = {};
};

void LetGo(Lookup* lookup) {
    if (lookup->owners.fetch_sub(1) == 1) delete lookup;
}

void RunLookup(void* argument) {
    auto* lookup = static_cast<Lookup*>(argument);
    uint32_t address = 0;
    const bool found = lookup->resolve(lookup->host, &address);
    lookup->address = address;
    // Stored after the address, so a caller that reads NL_FOUND from state also sees the finished
    // address.
    lookup->state.store(found ? NL_FOUND : NL_NOT_FOUND);
    LetGo(lookup);
}

}  // namespace

int LookUpName(const char* host, NameResolver resolve, bool (*stop)(const void* context),
               const void* context, uint32_t* address) {
    if (!host || !*host || !resolve || std::strlen(host) >= kHostSize) return NL_NOT_FOUND;
    auto* lookup = new (std::nothrow) Lookup();
    if (!lookup) return NL_NOT_FOUND;
    lookup->resolve = resolve;
    std::strcpy(lookup->host, host);
    if (!SockStartThread(RunLookup, lookup)) {
        // No thread took its share, so a single LetGo would leave the count at one and free
        // nothing.
        delete lookup;
        return NL_NOT_FOUND;
    }
    int result = NL_STOPPED;
    for (;;) {
        const int state = lookup->state.load();
        if (state >= 0) {
            if (state == NL_FOUND) *address = lookup->address;
            result = state;
            break;
        }
        // Asked after state, so an answer already there wins over a stop.
        if (stop && stop(context)) break;
        SockSleep(kPollMs);
    }
    LetGo(lookup);
    return result;
}
