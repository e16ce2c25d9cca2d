#include "net/CSock.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kConnectWaitMs = 50;
constexpr int kTransferWaitMs = 10;
// Together these bound the waiting in a handshake to about 10 seconds, 100 attempts of up to 100
// ms; a peer that answers in small pieces uses up attempts faster.
constexpr int kHandshakeAttempts = 100;
constexpr int kHandshakeWaitMs = 100;
constexpr int kCloseRetries = 200;

bool IsDottedAddress(const char* host) {
    int dots = 0;
    for (const char* p = host; *p; ++p) {
        if (*p == '.')
            ++dots;
        else if (*p < '0' || *p > '9')
            return false;
    }
    return dots == 3;
}

}  // namespace

CSock::~CSock() {
    if (IsConnected()) CSock::Close();
}

// Both marks start equal. The transfer loops move mark forward whenever bytes pass, while start
// stays, so one measures silence and the other the whole operation.
CSock::WaitFrame CSock::BeginWait() const {
    uint32_t now = SockTickCount();
    return {now, now};
}

// Differences of the wrapping tick counter are taken unsigned, so a wrap during a transfer does
// not end it early.
int CSock::CheckWait(WaitFrame& frame) const {
    // For example, from 0xFFFFFFF0 to 0x10 the unsigned difference is 32 ms, although the counter
    // went through zero. Callers test the result as a condition, so SR_OK has to stay zero.
    uint32_t now = SockTickCount();
    if (now - frame.mark > inactivityTimeout_) return SR_TIMEOUT;
    if (now - frame.start > operationTimeLimit_) return SR_TIMEOUT;
    if (DeadlinePassed()) return SR_TIMEOUT;
    if (Cancelled()) return SR_CANCELLED;
    return SR_OK;
}

void CSock::SetDeadline(uint32_t milliseconds) {
    hasDeadline_ = true;
    deadlineStart_ = SockTickCount();
    deadlineMs_ = milliseconds;
}

// Reaching the limit counts as passed, so a deadline of 0 ms has passed as soon as it is set.
bool CSock::DeadlinePassed() const {
    return hasDeadline_ && SockTickCount() - deadlineStart_ >= deadlineMs_;
}

void CSock::Progress(bool enabled, int bytes) const {
    if (enabled && progressCallback) progressCallback(bytes, progressValue_);
}

int CSock::Connect(const char* host, int port, bool tls, int timeoutSeconds) {
    if (IsConnected()) return SR_CONNECTED;
    SockHandle s = kInvalidSock;
    int created = SockCreateTcp(&s);
    if (created == SCR_STARTUP_FAILED) return SR_STARTUP;
    if (created != SCR_OK) return SR_FAILED;
    // Stored this early so that Close, which works on socket_, can clean up after the failures
    // below.
    socket_ = s;
    count_ = 0;
    if (!SockSetNonBlocking(s)) {
        Close();
        return SR_FAILED;
    }
    uint32_t address = 0;
    // The look-up gets MustStop as a plain function with this object as its argument, so that it
    // too can be given up early.
    const int found = LookUpName(
        host, resolver,
        [](const void* self) { return static_cast<const CSock*>(self)->MustStop(); }, this,
        &address);
    if (found != NL_FOUND) {
        Close();
        return found == NL_STOPPED ? SR_TIMEOUT : SR_UNRESOLVED;
    }
    int started = SockStartConnect(s, address, port);
    if (started == SCS_FAILED) {
        Close();
        return SR_REFUSED;
    }
    if (started == SCS_PENDING) {
        bool stands = false;
        // A pass without an answer waits 50 ms for writable and 50 ms for the exception set, hence
        // ten passes a second: 30 seconds make 300 passes.
        for (int pass = 0; pass < timeoutSeconds * 10 && !stands; ++pass) {
            if (MustStop()) {
                Close();
                return SR_TIMEOUT;
            }
            int writable = SockWait(s, SW_WRITE, kConnectWaitMs);
            // A refused connection shows as writable with an error on POSIX and in the exception
            // set on Windows; either way it is reported at once rather than when the passes run
            // out.
            if (writable > 0) {
                if (SockPendingError(s) != 0) {
                    Close();
                    return SR_REFUSED;
                }
                stands = true;
            } else if (writable < 0 || SockWait(s, SW_EXCEPT, kConnectWaitMs) != 0) {
                Close();
                return SR_REFUSED;
            }
        }
        if (!stands) {
            Close();
            return SR_TIMEOUT;
        }
    }
    count_ = 0;
    tls_ = false;
    if (!tls) return SR_OK;
    return StartTls(host);
}

int CSock::StartTls(const char* host) {
    if (!IsConnected()) return SR_NOT_CONNECTED;
    if (tls_ || !host || !*host || count_ > 0) {
        Close();
        return SR_TLS;
    }
    OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
    tls_ = true;
    tlsContext_ = SSL_CTX_new(SSLv23_client_method());
    if (!tlsContext_ || !SetUpServerVerification(tlsContext_)) {
        Close();
        return SR_TLS;
    }
    tlsConnection_ = SSL_new(tlsContext_);
    if (!tlsConnection_ || SSL_set_fd(tlsConnection_, static_cast<int>(socket_)) != 1) {
        Close();
        return SR_TLS;
    }
    // The certificate must name the host that was asked for.
    X509_VERIFY_PARAM* param = SSL_get0_param(tlsConnection_);
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    bool named = IsDottedAddress(host) ? X509_VERIFY_PARAM_set1_ip_asc(param, host) == 1
                                       : (SSL_set_tlsext_host_name(tlsConnection_, host) == 1 &&
                                          SSL_set1_host(tlsConnection_, host) == 1);
    if (!named) {
        Close();
        return SR_TLS;
    }
    for (int attempt = 0;; ++attempt) {
        if (attempt >= kHandshakeAttempts) {
            Close();
            return SR_TLS;
        }
        if (Cancelled()) {
            Close();
            return SR_CANCELLED;
        }
        if (DeadlinePassed()) {
            Close();
            return SR_TIMEOUT;
        }
        int r = SSL_connect(tlsConnection_);
        if (r == 1) break;
        int reason = SSL_get_error(tlsConnection_, r);
        if (reason == SSL_ERROR_WANT_READ || reason == SSL_ERROR_WANT_WRITE) {
            SockWait(socket_, reason == SSL_ERROR_WANT_READ ? SW_READ : SW_WRITE, kHandshakeWaitMs);
            continue;
        }
        Close();
        return SR_TLS;
    }
    X509* peer = SSL_get1_peer_certificate(tlsConnection_);
    bool verified = peer && SSL_get_verify_result(tlsConnection_) == X509_V_OK;
    X509_free(peer);
    if (!verified) {
        Close();
        return SR_TLS;
    }
    ERR_clear_error();
    return SR_OK;
}

// Copes with a half-built state and with a second call, as the pointers are tested and then
// cleared. The socket stays open here; SSL_set_fd does not hand over its ownership.
void CSock::FreeTls() {
    if (tlsConnection_) SSL_free(tlsConnection_);
    if (tlsContext_) SSL_CTX_free(tlsContext_);
    tlsConnection_ = nullptr;
    tlsContext_ = nullptr;
    tls_ = false;
}

int CSock::Close() {
    if (!IsConnected()) return SR_NOT_CONNECTED;
    if (tls_) {
        // Must come before the socket is closed, as it sends the closing notice. It is called
        // once, without waiting for the peer's own notice.
        if (tlsConnection_) SSL_shutdown(tlsConnection_);
        FreeTls();
        ERR_clear_error();
    }
    bool closed = SockShutdownClose(socket_);
    // Retries for up to 200 times 50 ms, about 10 seconds. After that the handle is given up and
    // the object counts as closed, so it can connect again even when SR_FAILED is returned.
    for (int retry = 0; !closed && retry < kCloseRetries; ++retry) {
        SockSleep(50);
        closed = SockShutdownClose(socket_);
    }
    socket_ = kInvalidSock;
    count_ = 0;
    return closed ? SR_OK : SR_FAILED;
}

int CSock::Send(const char* data, int length, bool progress) {
    if (!IsConnected()) return SR_NOT_CONNECTED;
    // A length of 0 means "up to the terminator", so data must then be a C string.
    if (length == 0) length = static_cast<int>(std::strlen(data));
    WaitFrame frame = BeginWait();
    Progress(progress, 0);
    int sent = 0;
    while (sent < length) {
        if (int r = CheckWait(frame)) return r;
        int chunk = std::min(length - sent, kBufferSize);
        if (tls_) {
            // After a want-read or want-write result OpenSSL expects the same call again. It gets
            // it: sent has not moved, so the next round computes the same pointer and chunk.
            int n = SSL_write(tlsConnection_, data + sent, chunk);
            if (n <= 0) {
                int reason = SSL_get_error(tlsConnection_, n);
                if (reason == SSL_ERROR_WANT_WRITE || reason == SSL_ERROR_WANT_READ) {
                    SockWait(socket_, SW_WRITE, 1);
                    continue;
                }
                return SR_SHORT_SEND;
            }
            if (n < chunk) return SR_SHORT_SEND;
        } else {
            int writable = SockWait(socket_, SW_WRITE, kTransferWaitMs);
            if (writable < 0) return SR_FAILED;
            if (writable == 0) continue;
            if (SockSend(socket_, data + sent, chunk) != chunk) return SR_SHORT_SEND;
        }
        sent += chunk;
        Progress(progress, sent);
        frame.mark = SockTickCount();
    }
    return SR_OK;
}

int CSock::ReadOnce(char* destination, int maximum) {
    if (tls_) {
        if (SSL_pending(tlsConnection_) == 0) {
            int readable = SockWait(socket_, SW_READ, kTransferWaitMs);
            if (readable < 0) return kBrokenOff;
            if (readable == 0) return 0;
        }
        int n = SSL_read(tlsConnection_, destination, maximum);
        if (n > 0) return n;
        int reason = SSL_get_error(tlsConnection_, n);
        if (reason == SSL_ERROR_WANT_READ || reason == SSL_ERROR_WANT_WRITE) return 0;
        // Only the peer's close_notify ends the stream: a TCP end without it (the library's
        // "unexpected EOF") is a connection that anyone on the path may have cut.
        return reason == SSL_ERROR_ZERO_RETURN ? kEnded : kBrokenOff;
    }
    int readable = SockWait(socket_, SW_READ, kTransferWaitMs);
    if (readable < 0) return kBrokenOff;
    if (readable == 0) return 0;
    int n = SockRecv(socket_, destination, maximum);
    if (n > 0) return n;
    return n == 0 ? kEnded : kBrokenOff;
}

// Succeeds only with exactly length bytes; a connection that ends sooner gives SR_FAILED, with the
// bytes so far already in the caller's buffer.
int CSock::Receive(char* buffer, int length, bool progress) {
    if (!IsConnected()) return SR_NOT_CONNECTED;
    WaitFrame frame = BeginWait();
    Progress(progress, 0);
    int got = 0;
    while (got < length) {
        if (int r = CheckWait(frame)) return r;
        // Bytes pushed back come first.
        int n = ReadSome(buffer + got, length - got);
        if (n < 0) return SR_FAILED;
        if (n == 0) continue;
        got += n;
        Progress(progress, got);
        frame.mark = SockTickCount();
    }
    return SR_OK;
}

int CSock::ReadSome(char* destination, int maximum) {
    if (!IsConnected()) return kBrokenOff;
    if (count_ == 0) {
        int n = ReadOnce(buffer_, kBufferSize);
        if (n <= 0) return n;
        count_ = n;
    }
    int out = std::max(0, std::min(count_, maximum));
    std::memcpy(destination, buffer_, static_cast<size_t>(out));
    std::memmove(buffer_, buffer_ + out, static_cast<size_t>(count_ - out));
    count_ -= out;
    return out;
}

// Puts bytes in front of those still buffered, so that the next read sees the original order. The
// old content has to be shifted before the copy, or it would be overwritten.
int CSock::PushBack(const char* bytes, int count) {
    if (count <= 0) return count_;
    // Callers push back only what they took out of this buffer, so it always fits.
    if (count > kBufferSize - count_) return -1;
    std::memmove(buffer_ + count, buffer_, static_cast<size_t>(count_));
    std::memcpy(buffer_, bytes, static_cast<size_t>(count));
    count_ += count;
    return count_;
}

int CSock::ReceiveUntil(ByteBuffer& target, const char* delimiter, int maximum, bool progress) {
    if (!IsConnected()) return SR_NOT_CONNECTED;
    target.clear();
    const size_t d = delimiter ? std::strlen(delimiter) : 0;
    char scratch[kBufferSize];
    WaitFrame frame = BeginWait();
    Progress(progress, 0);
    for (;;) {
        if (int r = CheckWait(frame)) return r;
        uint32_t want = static_cast<uint32_t>(maximum) - static_cast<uint32_t>(target.size());
        want = std::min<uint32_t>(want, kBufferSize);
        int n = ReadSome(scratch, static_cast<int>(want));
        if (n == kBrokenOff) return SR_FAILED;
        if (n < 0) return target.empty() ? SR_NOTHING : SR_OK;
        const size_t s = target.size();
        target.insert(target.end(), scratch, scratch + n);
        Progress(progress, static_cast<int>(target.size()));
        if (n > 0) frame.mark = SockTickCount();
        if (d > 0 && n > 0) {
            // Only a delimiter that ends among the new bytes can be new; it may start in the
            // bytes of an earlier read.
            size_t first = s + 1 > d ? s + 1 - d : 0;
            for (size_t i = first; i + d <= target.size(); ++i) {
                if (std::memcmp(target.data() + i, delimiter, d) == 0) {
                    PushBack(target.data() + i + d, static_cast<int>(target.size() - i - d));
                    target.resize(i + d);
                    return SR_OK;
                }
            }
        }
        if (maximum >= 0 && target.size() == static_cast<size_t>(maximum)) return SR_OK;
    }
}
