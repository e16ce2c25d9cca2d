// POSIX sockets under the HTTP client, for the native build and its tests.
#ifndef _WIN32
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include <openssl/ssl.h>

#include "net/SocketLayer.h"

namespace {
int Fd(SockHandle s) {
    return static_cast<int>(s);
}
}  // namespace

int SockCreateTcp(SockHandle* out) {
    // The TLS library writes with write(), which raises SIGPIPE when the peer has gone; the
    // client wants the error instead, as Winsock gives it.
    static const bool ignored = signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    (void)ignored;
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return SCR_FAILED;
    *out = static_cast<SockHandle>(fd);
    return SCR_OK;
}

bool SockSetNonBlocking(SockHandle s) {
    int flags = fcntl(Fd(s), F_GETFL, 0);
    return flags >= 0 && fcntl(Fd(s), F_SETFL, flags | O_NONBLOCK) == 0;
}

bool SockResolveIPv4(const char* host, uint32_t* address) {
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return false;
    *address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return true;
}

int SockStartConnect(SockHandle s, uint32_t address, int port) {
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = address;
    if (connect(Fd(s), reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 0) return SCS_DONE;
    // EINPROGRESS means the outcome comes later: the socket turns writable, and SockPendingError
    // then tells success from failure.
    return errno == EINPROGRESS ? SCS_PENDING : SCS_FAILED;
}

int SockWait(SockHandle s, SockWaitKind kind, int milliseconds) {
    pollfd p = {Fd(s), 0, 0};
    p.events = kind == SW_READ ? POLLIN : kind == SW_WRITE ? POLLOUT : POLLPRI;
    int n = poll(&p, 1, milliseconds);
    // A signal cut the wait short; that counts as not ready, not as a failure, so a polling caller
    // can ask again.
    if (n < 0) return errno == EINTR ? 0 : -1;
    if (n == 0) return 0;
    // A closed or failed connection counts as readable: the read that follows reports it.
    if (kind == SW_READ) return 1;
    if (kind == SW_WRITE) return (p.revents & (POLLOUT | POLLERR | POLLHUP)) ? 1 : 0;
    // poll reports errors and hang-ups without being asked for them. Urgent data by itself does
    // not count as ready here, so SW_EXCEPT answers 1 just for a failed or closed connection.
    return (p.revents & (POLLERR | POLLHUP)) ? 1 : 0;
}

int SockPendingError(SockHandle s) {
    int error = 0;
    socklen_t size = sizeof(error);
    // Reading SO_ERROR also clears it, so a second call would no longer report the same failure.
    if (getsockopt(Fd(s), SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
    return error;
}

int SockSend(SockHandle s, const void* data, int length) {
    ssize_t n = send(Fd(s), data, static_cast<size_t>(length), MSG_NOSIGNAL);
    return n < 0 ? -1 : static_cast<int>(n);
}

int SockRecv(SockHandle s, void* data, int length) {
    ssize_t n = recv(Fd(s), data, static_cast<size_t>(length), 0);
    // On a non-blocking socket -1 also covers "no data yet"; 0 is left for the peer's orderly end.
    return n < 0 ? -1 : static_cast<int>(n);
}

bool SockShutdownClose(SockHandle s) {
    // The result is ignored: shutdown fails on a socket that never connected, and that socket
    // still has to be closed.
    shutdown(Fd(s), SHUT_RDWR);
    return close(Fd(s)) == 0 || errno == EBADF;
}

uint32_t SockTickCount() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The cut to 32 bits wraps after 2^32 ms, about 49.7 days; the unsigned difference of two
    // ticks stays right across one wrap.
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                                 static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

void SockSleep(int milliseconds) {
    timespec wait = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    // nanosleep puts the time left into wait when a signal interrupts it, so the loop sleeps the
    // rest and not the whole time again.
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

namespace {
// pthread_create passes one pointer, so body and argument travel together in a heap block that
// outlives the return of SockStartThread.
struct ThreadStart {
    void (*body)(void*);
    void* argument;
};

void* RunThread(void* start) {
    ThreadStart copy = *static_cast<ThreadStart*>(start);
    delete static_cast<ThreadStart*>(start);
    copy.body(copy.argument);
    return nullptr;
}
}  // namespace

bool SockStartThread(void (*body)(void*), void* argument) {
    auto* start = new (std::nothrow) ThreadStart{body, argument};
    if (!start) return false;
    pthread_t thread;
    if (pthread_create(&thread, nullptr, RunThread, start) != 0) {
        // Once a thread runs, RunThread owns start and deletes it; here none was created, so it is
        // freed on the spot.
        delete start;
        return false;
    }
    pthread_detach(thread);
    return true;
}

bool SetUpServerVerification(SSL_CTX* context) {
    if (SSL_CTX_set_default_verify_paths(context) != 1) return false;
    // Without a callback the library's own chain check decides, and SSL_VERIFY_PEER makes a
    // client's handshake fail when that check does.
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    return true;
}
#endif
