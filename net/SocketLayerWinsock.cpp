// Winsock under the HTTP client, with the server's certificate chain judged by the system.
#ifdef _WIN32
// The chain parameters with their time limit for what the chain engine fetches.
#define CERT_CHAIN_PARA_HAS_EXTRA_FIELDS
#include <winsock2.h>
#include <windows.h>
#include <wincrypt.h>

#include <process.h>

#include <cstring>
#include <memory>
#include <new>

#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include "net/SocketLayer.h"

namespace {
SOCKET Sock(SockHandle s) {
    return static_cast<SOCKET>(s);
}
}  // namespace

int SockCreateTcp(SockHandle* out) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET && WSAGetLastError() == WSANOTINITIALISED) {
        WSADATA data;
        if (WSAStartup(MAKEWORD(1, 1), &data) != 0) return SCR_STARTUP_FAILED;
        s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    }
    if (s == INVALID_SOCKET) return SCR_FAILED;
    *out = static_cast<SockHandle>(s);
    return SCR_OK;
}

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
    return error;
}

int SockSend(SockHandle s, const void* data, int length) {
    int n = send(Sock(s), static_cast<const char*>(data), length, 0);
    return n == SOCKET_ERROR ? -1 : n;
}

int SockRecv(SockHandle s, void* data, int length) {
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

namespace {
struct ThreadStart {
    void (*body)(void*);
    void* argument;
};

unsigned __stdcall RunThread(void* start) {
    ThreadStart copy = *static_cast<ThreadStart*>(start);
    delete static_cast<ThreadStart*>(start);
    copy.body(copy.argument);
    return 0;
}
}  // namespace

bool SockStartThread(void (*body)(void*), void* argument) {
    auto* start = new (std::nothrow) ThreadStart{body, argument};
    if (!start) return false;
    uintptr_t thread = _beginthreadex(nullptr, 0, RunThread, start, 0, nullptr);
    if (!thread) {
        delete start;
        return false;
    }
    CloseHandle(reinterpret_cast<HANDLE>(thread));
    return true;
}

namespace {

// Revocation lists and missing intermediates that the chain engine fetches are waited for this
// long in all; then revocation counts as unknown.
constexpr DWORD kUrlRetrievalMs = 10000;

struct StoreCloser {
    void operator()(void* store) const { CertCloseStore(store, 0); }
};
using StoreOwner = std::unique_ptr<void, StoreCloser>;
struct CertFreer {
    void operator()(const CERT_CONTEXT* cert) const { CertFreeCertificateContext(cert); }
};
using CertOwner = std::unique_ptr<const CERT_CONTEXT, CertFreer>;
struct ChainFreer {
    void operator()(const CERT_CHAIN_CONTEXT* chain) const { CertFreeCertificateChain(chain); }
};
using ChainOwner = std::unique_ptr<const CERT_CHAIN_CONTEXT, ChainFreer>;
struct OpenSslFreer {
    void operator()(char* text) const { OPENSSL_free(text); }
    void operator()(unsigned char* bytes) const { OPENSSL_free(bytes); }
};

bool AddToStore(HCERTSTORE store, X509* cert, const CERT_CONTEXT** added) {
    unsigned char* der = nullptr;
    const int length = i2d_X509(cert, &der);
    std::unique_ptr<unsigned char, OpenSslFreer> owner(der);
    return length > 0 && CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der,
                                                          static_cast<DWORD>(length),
                                                          CERT_STORE_ADD_ALWAYS, added);
}

struct EngineFreer {
    void operator()(HCERTCHAINENGINE engine) const { CertFreeCertificateChainEngine(engine); }
};
using EngineOwner = std::unique_ptr<void, EngineFreer>;

// A chain engine of the current user's stores as they are now. Wine's default engine keeps the
// root store it read when first used for the whole process; on Windows this is what the default
// engine gives too. Null (the default engine) when none can be made.
EngineOwner FreshEngine() {
    CERT_CHAIN_ENGINE_CONFIG config = {};
    config.cbSize = sizeof(config);
    config.dwUrlRetrievalTimeout = kUrlRetrievalMs;
    HCERTCHAINENGINE engine = nullptr;
    if (!CertCreateCertificateChainEngine(&config, &engine)) return EngineOwner();
    return EngineOwner(engine);
}

ChainOwner BuildChain(HCERTCHAINENGINE engine, const CERT_CONTEXT* leaf, HCERTSTORE sent,
                      DWORD flags) {
    LPSTR usages[] = {const_cast<LPSTR>(szOID_PKIX_KP_SERVER_AUTH),
                      const_cast<LPSTR>(szOID_SERVER_GATED_CRYPTO),
                      const_cast<LPSTR>(szOID_SGC_NETSCAPE)};
    CERT_CHAIN_PARA para = {};
    para.cbSize = sizeof(para);
    para.RequestedUsage.dwType = USAGE_MATCH_TYPE_OR;
    para.RequestedUsage.Usage.cUsageIdentifier = 3;
    para.RequestedUsage.Usage.rgpszUsageIdentifier = usages;
    para.dwUrlRetrievalTimeout = kUrlRetrievalMs;
    const CERT_CHAIN_CONTEXT* chain = nullptr;
    if (!CertGetCertificateChain(engine, leaf, nullptr, sent, &para, flags, nullptr, &chain))
        return ChainOwner();
    return ChainOwner(chain);
}

// The system's answer for the leaf with the intermediates the server sent, for the name.
bool SystemTrustsServer(X509* leaf, STACK_OF(X509) * sent, const char* name) {
    StoreOwner extra(CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr));
    if (!extra) return false;
    const CERT_CONTEXT* leafContext = nullptr;
    if (!AddToStore(extra.get(), leaf, &leafContext)) return false;
    CertOwner leafOwner(leafContext);
    for (int i = 0; sent && i < sk_X509_num(sent); ++i)
        AddToStore(extra.get(), sk_X509_value(sent, i), nullptr);

    // The chain, its root and the name, judged by the SSL policy with nothing ignored. The
    // policy reports one error only, and a revocation status that could not be learnt may be
    // the one it reports for an untrusted chain; so revocation is asked apart, below.
    // The chain's own status must be clean too: Wine's policy passes a chain that ends at no
    // root at all (CERT_TRUST_IS_PARTIAL_CHAIN). Only a certificate that outlives its issuer
    // (not time-nested) is let pass, as the system's own policies do.
    EngineOwner engine = FreshEngine();
    ChainOwner chain = BuildChain(engine.get(), leafContext, extra.get(), 0);
    if (!chain || (chain->TrustStatus.dwErrorStatus & ~CERT_TRUST_IS_NOT_TIME_NESTED) != 0)
        return false;
    wchar_t wideName[256];
    if (!MultiByteToWideChar(CP_ACP, 0, name, -1, wideName, 256)) return false;
    HTTPSPolicyCallbackData ssl = {};
    ssl.cbStruct = sizeof(ssl);
    ssl.dwAuthType = AUTHTYPE_SERVER;
    ssl.pwszServerName = wideName;
    CERT_CHAIN_POLICY_PARA policy = {};
    policy.cbSize = sizeof(policy);
    policy.pvExtraPolicyPara = &ssl;
    CERT_CHAIN_POLICY_STATUS status = {};
    status.cbSize = sizeof(status);
    if (!CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain.get(), &policy, &status) ||
        status.dwError != 0)
        return false;

    // A revoked certificate in the chain is refused; a status that could not be learnt (no list
    // published, none reachable in time) is not held against the server, as browsers do.
    ChainOwner checked = BuildChain(engine.get(), leafContext, extra.get(),
                                    CERT_CHAIN_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT |
                                        CERT_CHAIN_REVOCATION_ACCUMULATIVE_TIMEOUT);
    return checked && !(checked->TrustStatus.dwErrorStatus & CERT_TRUST_IS_REVOKED);
}

// OpenSSL's verification of the server, replaced: the chain goes to the system. The name is the
// one the connection was given; the library checks it against the leaf too, so that a system
// that matched names loosely could not widen what is accepted.
int VerifyServerWithSystem(X509_STORE_CTX* store, void*) {
    X509* leaf = X509_STORE_CTX_get0_cert(store);
    X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(store);
    const char* host = X509_VERIFY_PARAM_get0_host(param, 0);
    std::unique_ptr<char, OpenSslFreer> address(X509_VERIFY_PARAM_get1_ip_asc(param));
    const char* name = host ? host : address.get();
    const bool named =
        leaf && name &&
        (host ? X509_check_host(leaf, host, 0, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS, nullptr) == 1
              : X509_check_ip_asc(leaf, address.get(), 0) == 1);
    if (!named) {
        X509_STORE_CTX_set_error(store, X509_V_ERR_HOSTNAME_MISMATCH);
        return 0;
    }
    if (!SystemTrustsServer(leaf, X509_STORE_CTX_get0_untrusted(store), name)) {
        X509_STORE_CTX_set_error(store, X509_V_ERR_CERT_UNTRUSTED);
        return 0;
    }
    X509_STORE_CTX_set_error(store, X509_V_OK);
    return 1;
}

}  // namespace

bool SetUpServerVerification(SSL_CTX* context) {
    SSL_CTX_set_cert_verify_callback(context, VerifyServerWithSystem, nullptr);
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    return true;
}
#endif
