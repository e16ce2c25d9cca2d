// A TCP connection with a non-blocking connect, polling send and receive loops, an inactivity
// time-out, a cancel flag raised by another thread, a small receive buffer with push-back and an
// optional TLS mode whose server is verified by its chain and its name.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "net/NameLookup.h"
#include "net/SocketLayer.h"

typedef struct ssl_st SSL;

// Socket-layer result codes; 0 is success.
enum SockResult {
    SR_OK = 0,
    SR_FAILED = 1,     // create failed; close failed; send/receive wait failed or ended
    SR_CONNECTED = 2,  // Connect while connected
    SR_NOT_CONNECTED = 3,
    SR_UNRESOLVED = 4,  // host name not resolved
    SR_REFUSED = 5,     // connection refused or failed
    SR_TIMEOUT = 6,     // time-out, or cancelled while connecting
    SR_SHORT_SEND = 7,
    SR_CANCELLED = 8,
    SR_STARTUP = 11,  // socket library start-up failed
    SR_NOTHING = 12,  // the connection ended before a single byte arrived
    SR_TLS = 13,      // TLS set-up, handshake or verification failed
};

using ProgressCallback = void (*)(int bytesSoFar, int progressValue);
using ByteBuffer = std::vector<char>;
// The cancel flag is written by one thread and read by another: a whole atomic byte.
using CancelFlag = std::atomic<uint8_t>;

class CSock {
  public:
    static constexpr int kBufferSize = 1500;

    CSock() = default;
    virtual ~CSock();
    CSock(const CSock&) = delete;
    CSock& operator=(const CSock&) = delete;

    // Resolves, connects within timeoutSeconds and, with tls, runs and verifies the handshake. A
    // cancel or the deadline ends the name lookup's wait at once (SR_TIMEOUT), however long the
    // system's resolver takes.
    int Connect(const char* host, int port, bool tls, int timeoutSeconds);
    // Runs and verifies the TLS handshake on a connection that stands (plain so far, as a proxy's
    // tunnel): the server must prove that it is host. Closes the connection on failure, and
    // refuses a connection with bytes already received: they came over the plain link, and handed
    // out after the handshake they would pass for the server's.
    int StartTls(const char* host);
    virtual int Close();
    // A length of 0 sends up to the terminating zero byte.
    virtual int Send(const char* data, int length, bool progress);
    // Fills exactly length bytes.
    virtual int Receive(char* buffer, int length, bool progress);
    // What ReadSome returns when it hands out nothing more: the peer ended the connection
    // cleanly (FIN, or TLS close_notify), or it broke off (a reset, a TLS connection closed
    // without close_notify, a failed read). Only a clean end may end data of unknown length.
    static constexpr int kEnded = -1;
    static constexpr int kBrokenOff = -2;
    // Bytes handed out (may be 0), or kEnded or kBrokenOff.
    int ReadSome(char* destination, int maximum);
    // Puts bytes back in front of the receive buffer; the new receive count.
    int PushBack(const char* bytes, int count);
    // Reads into target until it ends with the delimiter (the bytes after it go back into the
    // receive buffer), holds maximum bytes, or the connection ends cleanly. A maximum of -1 sets
    // no limit. A connection that breaks off is SR_FAILED, whatever arrived before.
    int ReceiveUntil(ByteBuffer& target, const char* delimiter, int maximum, bool progress);
    // Bytes received and not yet handed out.
    int Buffered() const { return count_; }
    bool IsConnected() const { return socket_ != kInvalidSock; }
    bool IsTls() const { return tls_; }

    void SetCancelFlag(const CancelFlag* flag) { cancelFlag_ = flag; }
    void SetProgressValue(int value) { progressValue_ = value; }
    // Longest time a send or receive loop may go without moving a byte.
    void SetInactivityTimeout(uint32_t milliseconds) { inactivityTimeout_ = milliseconds; }
    // Longest time one send or receive operation may take in all, however the bytes trickle in:
    // a server that sends one byte now and then cannot hold the caller for ever.
    void SetOperationTimeLimit(uint32_t milliseconds) { operationTimeLimit_ = milliseconds; }
    // One deadline over everything the socket does from now on, connects, lookups, handshakes,
    // sends and receives of several connections alike, until it is cleared: each wait ends with
    // SR_TIMEOUT once the milliseconds have passed.
    void SetDeadline(uint32_t milliseconds);
    void ClearDeadline() { hasDeadline_ = false; }
    bool DeadlinePassed() const;

    ProgressCallback progressCallback = nullptr;
    // How host names are looked up; the system's resolver unless the owner sets another.
    NameResolver resolver = SockResolveIPv4;

  private:
    // The frame every wait loop runs before each pass.
    struct WaitFrame {
        uint32_t start;
        uint32_t mark;
    };
    WaitFrame BeginWait() const;
    int CheckWait(WaitFrame& frame) const;
    bool Cancelled() const { return cancelFlag_ && cancelFlag_->load() != 0; }
    // A cancel or the deadline: whatever is waited for is given up.
    bool MustStop() const { return Cancelled() || DeadlinePassed(); }
    void Progress(bool enabled, int bytes) const;
    // One read of what is there: bytes, 0 nothing yet, kEnded or kBrokenOff.
    int ReadOnce(char* destination, int maximum);
    void FreeTls();

    SockHandle socket_ = kInvalidSock;
    uint32_t inactivityTimeout_ = 60000;
    uint32_t operationTimeLimit_ = 600000;
    bool hasDeadline_ = false;
    uint32_t deadlineStart_ = 0;
    uint32_t deadlineMs_ = 0;
    int progressValue_ = 0;
    const CancelFlag* cancelFlag_ = nullptr;
    char buffer_[kBufferSize] = {};
    int count_ = 0;
    bool tls_ = false;
    SSL_CTX* tlsContext_ = nullptr;
    SSL* tlsConnection_ = nullptr;
};
