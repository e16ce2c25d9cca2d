// The few socket, clock and trust-store calls where Winsock and POSIX sockets differ. Everything
// above this layer (the HTTP client and its TLS mode) is one code base for both.
#pragma once
#include <cstddef>
#include <cstdint>

typedef struct ssl_ctx_st SSL_CTX;

using SockHandle = uintptr_t;
constexpr SockHandle kInvalidSock = ~static_cast<SockHandle>(0);

enum SockCreateResult { SCR_OK = 0, SCR_FAILED = 1, SCR_STARTUP_FAILED = 11 };
// An IPv4 TCP stream socket. On Windows a socket library that is not started yet is started
// (version 1.1) and the creation tried once more.
int SockCreateTcp(SockHandle* out);
bool SockSetNonBlocking(SockHandle s);
// The first IPv4 address of the host, in network byte order.
bool SockResolveIPv4(const char* host, uint32_t* address);

enum SockConnectStart { SCS_DONE = 0, SCS_PENDING = 1, SCS_FAILED = -1 };
int SockStartConnect(SockHandle s, uint32_t address, int port);

enum SockWaitKind { SW_READ, SW_WRITE, SW_EXCEPT };
// 1 ready, 0 not within the time, -1 the wait itself failed.
int SockWait(SockHandle s, SockWaitKind kind, int milliseconds);
// A pending connect that became writable: 0 it stands, else the socket's error.
int SockPendingError(SockHandle s);

// Bytes moved, or -1 on failure. Receive returns 0 when the peer ended the connection.
int SockSend(SockHandle s, const void* data, int length);
int SockRecv(SockHandle s, void* data, int length);
// Shuts down both directions and closes; false when the close failed.
bool SockShutdownClose(SockHandle s);

// Milliseconds from a counter that may wrap.
uint32_t SockTickCount();
void SockSleep(int milliseconds);

// Runs body(argument) on a detached thread of its own; false when no thread could be started.
bool SockStartThread(void (*body)(void*), void* argument);

// Makes the context verify the server when the handshake runs, against the host name set on the
// connection (SSL_set1_host, or the address for a dotted address). On Windows the system's own
// chain engine decides, with its SSL policy and the host name: the roots it trusts (those it
// fetches on demand included), the certificates it distrusts and revocation, as the system's
// other programs see them. Elsewhere the library's default trust paths.
bool SetUpServerVerification(SSL_CTX* context);
