/*
 * Plays the server's side of TCP connections on the loopback interface, so that tests can drive a
 * client against scripted answers. The server's constructor binds a port and starts one thread,
 * which takes connections one after another: it reads the request, records it, runs the script and
 * closes the socket. Waits for input are cut into slices of at most 20 ms, so that the shared stop
 * flag set by the destructor is noticed soon. The recorded requests are shared with the test's
 * thread under a lock; the stop flag and the connection count are atomic. Failures in a
 * constructor show as port 0.
 */
#include "tests/shared/LocalHttpServer.h"

#ifdef _WIN32
#include <winsock2.h>
#include <windows.h>
using SocketType = SOCKET;
using SockLen = int;
#define PW_INVALID_SOCKET INVALID_SOCKET
static void CloseSocket(SocketType s) {
    closesocket(s);
}
static void SleepMs(int ms) {
    Sleep(ms);
}
// Winsock raises no signal for a broken connection, so no flag is needed here.
static const int kSendFlags = 0;
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>
using SocketType = int;
using SockLen = socklen_t;
#define PW_INVALID_SOCKET (-1)
static void CloseSocket(SocketType s) {
    close(s);
}
static void SleepMs(int ms) {
    usleep(static_cast<useconds_t>(ms) * 1000);
}
// Without this flag, sending to a client that has gone raises SIGPIPE, which by default ends the
// whole test process; with it send just fails.
static const int kSendFlags = MSG_NOSIGNAL;
#endif

#include <chrono>

namespace pwtest {

namespace {

using Clock = std::chrono::steady_clock;

void StartSockets() {
#ifdef _WIN32
    WSADATA data;
    // Winsock needs this before any other socket call. It may be called repeatedly in one process,
    // so each constructor here that opens a socket does it for itself.
    WSAStartup(MAKEWORD(2, 2), &data);
#endif
}

// 1 readable, 0 not within the time, -1 failed.
int WaitReadable(SocketType s, int milliseconds) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    // select takes seconds and microseconds: 1500 ms becomes 1 s and 500000 us.
    timeval wait = {milliseconds / 1000, (milliseconds % 1000) * 1000};
    // The first argument is the highest descriptor plus one; Winsock ignores it, so narrowing the
    // handle to int does no harm there.
    int n = select(static_cast<int>(s) + 1, &set, nullptr, nullptr, &wait);
    return n < 0 ? -1 : (n > 0 ? 1 : 0);
}

// Milliseconds on the steady clock, so that a change of the system time neither shortens nor
// stretches a limit.
int Elapsed(Clock::time_point since) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

}  // namespace

// On false, *request may still hold the part that arrived before the client closed, the server
// stopped or a limit was reached.
bool ServerConnection::ReadRequest(std::string* request) {
    SocketType s = static_cast<SocketType>(socket_);
    request->clear();
    auto start = Clock::now();
    while (request->size() < 65536 && Elapsed(start) < 10000 && !Stopping()) {
        // Looked for before waiting: once the blank line is in, a client that now waits for its
        // answer sends nothing more.
        if (request->find("\r\n\r\n") != std::string::npos) return true;
        int ready = WaitReadable(s, 20);
        if (ready < 0) return false;
        if (ready == 0) continue;
        char c;
        // One byte at a time, so that nothing after the blank line is taken from the client.
        if (recv(s, &c, 1, 0) != 1) return false;
        request->push_back(c);
    }
    // The loop can also end right after the byte that completes the blank line, for instance when
    // that byte is the 65536th, so the text is looked at once more.
    return request->find("\r\n\r\n") != std::string::npos;
}

bool ServerConnection::Send(const std::string& bytes) {
    SocketType s = static_cast<SocketType>(socket_);
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes; the loop goes on from the first one not taken. An
        // empty string succeeds without a call.
        int n = send(s, bytes.data() + sent, static_cast<int>(bytes.size() - sent), kSendFlags);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Sleeps in short steps rather than once, so that a long pause in a script does not hold up the
// server's destructor.
void ServerConnection::Pause(int milliseconds) {
    auto start = Clock::now();
    while (!Stopping() && Elapsed(start) < milliseconds) SleepMs(5);
}

void ServerConnection::WaitForClientClose(int milliseconds) {
    SocketType s = static_cast<SocketType>(socket_);
    auto start = Clock::now();
    while (!Stopping() && Elapsed(start) < milliseconds) {
        int ready = WaitReadable(s, 20);
        if (ready < 0) return;
        if (ready == 0) continue;
        char scratch[512];
        // Bytes that still arrive are dropped: left unread, they would keep the socket readable
        // and hide the client's close, which shows as a result of 0.
        if (recv(s, scratch, sizeof(scratch), 0) <= 0) return;
    }
}

void ServerConnection::ResetAtEnd() {
    // A lingering time of 0: the close that follows the script sends a reset.
    linger now = {};
    now.l_onoff = 1;
    now.l_linger = 0;
    setsockopt(static_cast<SocketType>(socket_), SOL_SOCKET, SO_LINGER,
               reinterpret_cast<const char*>(&now), sizeof(now));
}

// The result tells only whether the connection was made, not how the relay ended. The client's
// socket stays open for Run to close; the remote one belongs to this method.
bool ServerConnection::RelayTo(int port, int milliseconds) {
    SocketType client = static_cast<SocketType>(socket_);
    SocketType remote = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (remote == PW_INVALID_SOCKET) return false;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(remote, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        CloseSocket(remote);
        return false;
    }
    auto start = Clock::now();
    bool open = true;
    while (open && !Stopping() && Elapsed(start) < milliseconds) {
        // select overwrites the set with the sockets that are ready, so it is built anew in each
        // round. After a timeout it is empty and the loop below does nothing.
        fd_set set;
        FD_ZERO(&set);
        FD_SET(client, &set);
        FD_SET(remote, &set);
        timeval wait = {0, 20000};
        int highest = static_cast<int>(client > remote ? client : remote);
        int n = select(highest + 1, &set, nullptr, nullptr, &wait);
        if (n < 0) break;
        for (SocketType from : {client, remote}) {
            if (!open || !FD_ISSET(from, &set)) continue;
            char bytes[4096];
            int got = recv(from, bytes, sizeof(bytes), 0);
            if (got <= 0) {
                // The end of either side ends the tunnel in both directions.
                open = false;
                break;
            }
            SocketType to = from == client ? remote : client;
            for (int sent = 0; sent < got && open;) {
                int k = send(to, bytes + sent, got - sent, kSendFlags);
                // A failed send also lowers the count below, but the cleared flag ends the loop
                // before the count is used again.
                if (k <= 0) open = false;
                sent += k;
            }
        }
    }
    CloseSocket(remote);
    return true;
}

// On failure port_ stays 0 and no thread is started, which is what Listening and the destructor go
// by.
LocalHttpServer::LocalHttpServer(ServerScript script, int lifetimeMs)
    : script_(std::move(script)), listener_(static_cast<uintptr_t>(PW_INVALID_SOCKET)) {
    StartSockets();
    SocketType s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == PW_INVALID_SOCKET) return;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free one, so tests can run side by side; getsockname then
    // tells which it was.
    address.sin_port = 0;
    SockLen size = sizeof(address);
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(s, 8) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        CloseSocket(s);
        return;
    }
    listener_ = static_cast<uintptr_t>(s);
    port_ = ntohs(address.sin_port);
    // Started last, because Run reads listener_. Clients that connect before its first accept wait
    // in the listen queue.
    thread_ = std::thread([this, lifetimeMs] { Run(lifetimeMs); });
}

LocalHttpServer::~LocalHttpServer() {
    stopping_ = true;
    // Joined before the listener is closed, as Run still uses it. A script that is running has to
    // return first.
    if (thread_.joinable()) thread_.join();
    if (port_ != 0) CloseSocket(static_cast<SocketType>(listener_));
}

void LocalHttpServer::Run(int lifetimeMs) {
    SocketType listener = static_cast<SocketType>(listener_);
    auto start = Clock::now();
    while (!stopping_ && Elapsed(start) < lifetimeMs) {
        if (WaitReadable(listener, 20) <= 0) continue;
        SocketType client = accept(listener, nullptr, nullptr);
        if (client == PW_INVALID_SOCKET) continue;
        // Counts connections whose request never completed too: if the first client closes at
        // once, the next one's script gets index 1, though its request is the first in Requests().
        int index = connections_++;
        ServerConnection connection(static_cast<uintptr_t>(client), stopping_);
        std::string request;
        if (connection.ReadRequest(&request)) {
            {
                // Held only for the append, so a script may call Requests() without locking itself
                // out.
                std::lock_guard<std::mutex> guard(lock_);
                requests_.push_back(request);
            }
            script_(connection, index);
        }
        CloseSocket(client);
    }
}

// The path is appended as it is and has to bring its own leading slash.
std::string LocalHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LocalHttpServer::Requests() const {
    std::lock_guard<std::mutex> guard(lock_);
    // Returns a copy made under the lock, since the server's thread may append at the same time.
    return requests_;
}

RefusingLoopbackPort::RefusingLoopbackPort() : socket_(static_cast<uintptr_t>(PW_INVALID_SOCKET)) {
    StartSockets();
    SocketType s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == PW_INVALID_SOCKET) return;
#ifdef _WIN32
    // On Windows a socket with SO_REUSEADDR may bind a port that another socket holds, unless
    // the holder asked for the port alone. (Without SO_REUSEADDR here, Linux refuses every
    // other bind to the port.)
    BOOL alone = TRUE;
    setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&alone),
               sizeof(alone));
#endif
    // The port stays 0 from the initialisation, so the system chooses it.
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    SockLen size = sizeof(address);
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        CloseSocket(s);
        return;
    }
    socket_ = static_cast<uintptr_t>(s);
    port_ = ntohs(address.sin_port);
}

RefusingLoopbackPort::~RefusingLoopbackPort() {
    if (port_ != 0) CloseSocket(static_cast<SocketType>(socket_));
}

// Each header line must bring its own CRLF; the one added here makes the blank line. No length is
// added, so without a Content-Length header the body ends where the connection closes.
std::string HttpResponse(const std::string& status, const std::string& headers,
                         const std::string& body) {
    return "HTTP/1.0 " + status + "\r\n" + headers + "\r\n" + body;
}

}  // namespace pwtest
