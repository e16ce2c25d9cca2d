// Winsock under the HTTP client, with the trusted roots taken from the system certificate store.
#ifdef _WIN32
#include <winsock2.h>
#include <windows.h>
#include <wincrypt.h>

#include <cstring>
#include <mutex>
#include <vector>

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "update/SocketLayer.h"

namespace {
// SockHandle is the portable form of a socket, and this turns it back into the Winsock type for
// each call below.
SOCKET Sock(SockHandle s) {
    return static_cast<SOCKET>(s);
}

// Guards g_extraRoot, which SetExtraTrustedRootForTests replaces while LoadTrustedRoots may be
// reading it on another thread.
std::mutex g_extraRootLock;
std::vector<unsigned char> g_extraRoot;

bool AddDer(X509_STORE* trusted, const unsigned char* bytes, size_t size) {
    // d2i_X509 advances the pointer it is given. That is the local parameter here, so the caller's
    // own pointer stays put.
    X509* x = d2i_X509(nullptr, &bytes, static_cast<long>(size));
    if (!x) return false;
    const bool added = X509_STORE_add_cert(trusted, x) == 1;
    // The store takes its own reference, so this one is released whether or not the certificate
    // was added.
    X509_free(x);
    return added;
}
}  // namespace

int SockCreateTcp(SockHandle* out) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // Winsock is started on demand: the first socket call of a process fails with
    // WSANOTINITIALISED, and is repeated once after WSAStartup.
    if (s == INVALID_SOCKET && WSAGetLastError() == WSANOTINITIALISED) {
        WSADATA data;
        if (WSAStartup(MAKEWORD(1, 1), &data) != 0) return SCR_STARTUP_FAILED;
        s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    }
    if (s == INVALID_SOCKET) return SCR_FAILED;
    *out = static_cast<SockHandle>(s);
    return SCR_OK;
}

// With this set, connect returns at once and SockStartConnect can answer SCS_PENDING instead of
// blocking.
bool SockSetNonBlocking(SockHandle s) {
    u_long on = 1;
    return ioctlsocket(Sock(s), FIONBIO, &on) == 0;
}

bool SockResolveIPv4(const char* host, uint32_t* address) {
    // A dotted address is taken as it is: Winsock 1.1's resolver does not promise to pass one
    // through.
    unsigned long literal = inet_addr(host);
    if (literal != INADDR_NONE) {
        *address = static_cast<uint32_t>(literal);
        return true;
    }
    hostent* found = gethostbyname(host);
    if (!found || found->h_addrtype != AF_INET || !found->h_addr_list[0]) return false;
    // The address stays in network byte order throughout, so SockStartConnect stores it unchanged
    // and converts just the port.
    std::memcpy(address, found->h_addr_list[0], 4);
    return true;
}

int SockStartConnect(SockHandle s, uint32_t address, int port) {
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<u_short>(port));
    to.sin_addr.s_addr = address;
    if (connect(Sock(s), reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 0) return SCS_DONE;
    return WSAGetLastError() == WSAEWOULDBLOCK ? SCS_PENDING : SCS_FAILED;
}

int SockWait(SockHandle s, SockWaitKind kind, int milliseconds) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(Sock(s), &set);
    // The time is split into seconds and microseconds: 1500 ms gives 1 and 500000. Winsock ignores
    // the first argument of select.
    timeval wait = {milliseconds / 1000, (milliseconds % 1000) * 1000};
    int n = select(0, kind == SW_READ ? &set : nullptr, kind == SW_WRITE ? &set : nullptr,
                   kind == SW_EXCEPT ? &set : nullptr, &wait);
    if (n == SOCKET_ERROR) return -1;
    return n > 0 ? 1 : 0;
}

int SockPendingError(SockHandle s) {
    int error = 0;
    int size = sizeof(error);
    if (getsockopt(Sock(s), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0)
        return WSAGetLastError();
    // 0 means that the socket has no pending error.
    return error;
}

int SockSend(SockHandle s, const void* data, int length) {
    // The count can be less than length, so the caller has to go on from there.
    int n = send(Sock(s), static_cast<const char*>(data), length, 0);
    return n == SOCKET_ERROR ? -1 : n;
}

int SockRecv(SockHandle s, void* data, int length) {
    // 0 means that the peer has closed its side in an orderly way, unlike -1 for a failure.
    int n = recv(Sock(s), static_cast<char*>(data), length, 0);
    return n == SOCKET_ERROR ? -1 : n;
}

bool SockShutdownClose(SockHandle s) {
    shutdown(Sock(s), SD_BOTH);
    return closesocket(Sock(s)) == 0;
}

uint32_t SockTickCount() {
    return GetTickCount();
}

void SockSleep(int milliseconds) {
    Sleep(static_cast<DWORD>(milliseconds));
}

bool LoadTrustedRoots(SSL_CTX* context) {
    HCERTSTORE store = CertOpenSystemStoreA(0, "ROOT");
    if (!store) return false;
    X509_STORE* trusted = SSL_CTX_get_cert_store(context);
    int added = 0;
    const CERT_CONTEXT* cert = nullptr;
    // Each call frees the context passed in, so none is left to release when the loop ends. A
    // certificate that cannot be parsed or added is skipped.
    while ((cert = CertEnumCertificatesInStore(store, cert)) != nullptr)
        if (AddDer(trusted, cert->pbCertEncoded, cert->cbCertEncoded)) ++added;
    CertCloseStore(store, 0);
    {
        std::lock_guard<std::mutex> guard(g_extraRootLock);
        if (!g_extraRoot.empty() && AddDer(trusted, g_extraRoot.data(), g_extraRoot.size()))
            ++added;
    }
    return added > 0;
}

void SetExtraTrustedRootForTests(const unsigned char* der, size_t size) {
    std::lock_guard<std::mutex> guard(g_extraRootLock);
    // Replaces the earlier root. A size of 0 removes it, and contexts loaded before this call are
    // not changed.
    g_extraRoot.assign(der, der + size);
}
#endif
