// A name lookup that the one who asked can stop waiting for. The system's resolver can be neither
// cancelled nor given a time limit, and it may hang for minutes (a name server that does not
// answer); so the lookup runs on a thread of its own, and a caller that gives up (a cancel, a
// deadline) leaves that thread to end by itself when the resolver returns.
#pragma once
#include <cstdint>

// The first IPv4 address of the host, in network byte order; false when there is none.
using NameResolver = bool (*)(const char* host, uint32_t* address);

enum NameLookupResult { NL_FOUND = 0, NL_NOT_FOUND = 1, NL_STOPPED = 2 };

// Looks the host up with resolve on a thread of its own and waits for it, asking stop(context)
// every few milliseconds; once stop says true the wait ends at once with NL_STOPPED.
int LookUpName(const char* host, NameResolver resolve, bool (*stop)(const void* context),
               const void* context, uint32_t* address);
