// A small HTTP server for the client's tests, on the loopback interface only. Each connection is
// handed to a script that plays the server's part; the server ends by itself after its lifetime
// and every loop in it is bounded, so a failing test never leaves it running.
#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pwtest {

class ServerConnection {
  public:
    ServerConnection(uintptr_t socket, const std::atomic<bool>& stopping)
        : socket_(socket), stopping_(stopping) {}
    // Reads the request up to its blank line (at most 64 KiB, at most 10 s).
    bool ReadRequest(std::string* request);
    // Sends all bytes; false when the client has gone.
    bool Send(const std::string& bytes);
    void Pause(int milliseconds);
    // Waits until the client closes the connection, the server stops or the time passes.
    void WaitForClientClose(int milliseconds);
    // The connection ends with a reset instead of a clean end when the script returns.
    void ResetAtEnd();
    // Connects to the port on the loopback interface and carries bytes both ways between it and
    // the client, as a proxy's tunnel does, until either side ends, the server stops or the time
    // passes. False when the port could not be reached.
    bool RelayTo(int port, int milliseconds);
    bool Stopping() const { return stopping_.load(); }

  private:
    uintptr_t socket_;
    const std::atomic<bool>& stopping_;
};

using ServerScript = std::function<void(ServerConnection&, int connectionIndex)>;

class LocalHttpServer {
  public:
    explicit LocalHttpServer(ServerScript script, int lifetimeMs = 60000);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool Listening() const { return port_ != 0; }
    int Port() const { return port_; }
    // "http://127.0.0.1:{port}{path}".
    std::string Url(const std::string& path) const;
    // The request headers received, in order.
    std::vector<std::string> Requests() const;
    int Connections() const { return connections_.load(); }

  private:
    void Run(int lifetimeMs);

    ServerScript script_;
    uintptr_t listener_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    mutable std::mutex lock_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// A port on the loopback interface that refuses every connection for as long as this object
// lives: a socket of its own is bound to it and never listens, so nobody else can take the port
// meanwhile. (A port bound and released at once is free for any other process's server: tests run
// side by side, and a connection meant to be refused could reach another test's server.)
class RefusingLoopbackPort {
  public:
    RefusingLoopbackPort();
    ~RefusingLoopbackPort();
    RefusingLoopbackPort(const RefusingLoopbackPort&) = delete;
    RefusingLoopbackPort& operator=(const RefusingLoopbackPort&) = delete;

    // 0 when no port could be bound.
    int Port() const { return port_; }

  private:
    uintptr_t socket_;
    int port_ = 0;
};

// The standard response text: status line, the given header lines, blank line, body.
std::string HttpResponse(const std::string& status, const std::string& headers,
                         const std::string& body);

}  // namespace pwtest
