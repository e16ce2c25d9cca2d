/*
 * Makes short-lived P-256 certificates, keeps one in a certificate store of the user for as long
 * as an object lives, and answers HTTPS requests on this machine with a text the test chooses.
 * MakeIdentity is called for an authority first, then with that authority as issuer for the
 * server's identity. TlsTestServer opens its port in the constructor and then serves one client
 * after another on its own thread. The answer and the last failure are shared between that thread
 * and the test, and lock_ guards them.
 */
#include "tests/win/support/TlsTestServer.h"

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <cstdio>

namespace pwtest {

namespace {

// The context tells OpenSSL whose data an extension may draw on: the value "hash" is computed from
// the certificate's own public key, so the key must be set before this is called.
bool AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension) return false;
    // The certificate takes a copy, placed after the extensions it already has, so the extension
    // is freed here whether or not it was added.
    const bool added = X509_add_ext(cert, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

// Whether both halves of the certificate's ECDSA signature take the whole 32 bytes of P-256.
bool SignatureHalvesAreWhole(X509* cert) {
    const ASN1_BIT_STRING* signature = nullptr;
    X509_get0_signature(&signature, nullptr, cert);
    if (!signature) return false;
    // d2i_ECDSA_SIG moves the pointer it is given, so it gets a copy and the certificate's own
    // stays as it is.
    const unsigned char* bytes = signature->data;
    ECDSA_SIG* parsed = d2i_ECDSA_SIG(nullptr, &bytes, signature->length);
    if (!parsed) return false;
    const BIGNUM* r = nullptr;
    const BIGNUM* s = nullptr;
    ECDSA_SIG_get0(parsed, &r, &s);
    // BN_num_bytes does not count leading zero bytes: a half that begins with one zero byte gives
    // 31 and fails the test. r and s belong to parsed and are gone once it is freed.
    const bool whole = BN_num_bytes(r) == 32 && BN_num_bytes(s) == 32;
    ECDSA_SIG_free(parsed);
    return whole;
}

}  // namespace

Identity::~Identity() {
    X509_free(cert);
    EVP_PKEY_free(key);
}

// Without an issuer the certificate signs itself. The out structure must come in empty, as its
// pointers are overwritten; it owns what was made even when the result is false, and its
// destructor frees that.
bool MakeIdentity(Identity* out, const char* name, bool authority, const Identity* issuer) {
    // Serial numbers differ between runs too: the system keeps trusted authorities across
    // processes, and two certificates of one issuer must never share one.
    static long serial = static_cast<long>(GetTickCount() & 0xFFFFFF) * 16;
    out->key = EVP_EC_gen("P-256");
    out->cert = X509_new();
    X509* cert = out->cert;
    if (!out->key || !cert) return false;
    // The field counts from zero: 2 is version 3, the one that allows extensions.
    X509_set_version(cert, 2);
    // The start value leaves 16 numbers per millisecond: a tick count of 1000 gives 16000, and the
    // first certificate gets 16001. The largest start value, 0xFFFFFF * 16, still fits a 32-bit
    // long.
    ASN1_INTEGER_set(X509_get_serialNumber(cert), ++serial);
    // Valid from an hour ago until two days ahead, so a small step of the clock does not make a
    // new certificate invalid.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 2 * 86400);
    X509_set_pubkey(cert, out->key);
    X509_NAME* subject = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(name), -1, -1, 0);
    // A self-signed certificate takes its own subject as issuer name, which is why the subject is
    // filled in before this.
    X509* issuerCert = issuer ? issuer->cert : cert;
    X509_set_issuer_name(cert, X509_get_subject_name(issuerCert));
    // Clients compare the host they asked for with this alternative name. Url always says
    // localhost, so a server's identity needs exactly that name.
    const std::string dns = std::string("DNS:") + name;
    const bool extended =
        authority
            ? AddExtension(cert, issuerCert, NID_basic_constraints, "critical,CA:TRUE") &&
                  AddExtension(cert, issuerCert, NID_key_usage, "critical,keyCertSign,cRLSign") &&
                  AddExtension(cert, issuerCert, NID_subject_key_identifier, "hash")
            : AddExtension(cert, issuerCert, NID_subject_alt_name, dns.c_str());
    if (!extended) return false;
    // Wine's chain engine joins an ECDSA signature's r and s without padding them to the curve's
    // size, so a signature whose r or s happens to begin with a zero byte (about one in 128) is
    // judged invalid there, and a test would fail now and then for that alone. ECDSA signs with
    // a fresh random number each time: the certificate is signed again until both halves are
    // whole.
    EVP_PKEY* signer = issuer ? issuer->key : out->key;
    for (int attempt = 0; attempt < 64; ++attempt) {
        // The signature covers all the fields above, so signing comes last. Each round replaces
        // the signature of the one before.
        if (X509_sign(cert, signer, EVP_sha256()) <= 0) return false;
        if (SignatureHalvesAreWhole(cert)) return true;
    }
    return false;
}

namespace {
// Opens the part of the store that lies in the user's registry, not the collection of physical
// stores that the plain system provider would give.
HCERTSTORE OpenUserStore(const std::string& name) {
    return CertOpenStore(CERT_STORE_PROV_SYSTEM_REGISTRY_A, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER,
                         name.c_str());
}
}  // namespace

SystemStoreCertificate::SystemStoreCertificate(const char* storeName, X509* cert)
    : storeName_(storeName) {
    unsigned char* der = nullptr;
    // With a null pointer i2d_X509 allocates the buffer itself, to be freed by OPENSSL_free. On
    // failure the length is not positive and der_ stays empty.
    const int length = i2d_X509(cert, &der);
    if (length > 0) der_.assign(reinterpret_cast<char*>(der), static_cast<size_t>(length));
    OPENSSL_free(der);
    HCERTSTORE store = OpenUserStore(storeName_);
    if (!store || der_.empty()) return;
    // The result decides whether the destructor has anything to remove.
    added_ = CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING,
                                              reinterpret_cast<const BYTE*>(der_.data()),
                                              static_cast<DWORD>(der_.size()),
                                              CERT_STORE_ADD_REPLACE_EXISTING, nullptr) != FALSE;
    CertCloseStore(store, 0);
}

SystemStoreCertificate::~SystemStoreCertificate() {
    if (!added_) return;
    HCERTSTORE store = OpenUserStore(storeName_);
    if (!store) return;
    // The certificate is built again from the kept bytes, because CERT_FIND_EXISTING looks for an
    // exact match with a given context. Other certificates in the store are not touched.
    const CERT_CONTEXT* mine =
        CertCreateCertificateContext(X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der_.data()),
                                     static_cast<DWORD>(der_.size()));
    const CERT_CONTEXT* found = mine ? CertFindCertificateInStore(store, X509_ASN_ENCODING, 0,
                                                                  CERT_FIND_EXISTING, mine, nullptr)
                                     : nullptr;
    // Deleting frees the found context as well.
    if (found) CertDeleteCertificateFromStore(found);
    if (mine) CertFreeCertificateContext(mine);
    CertCloseStore(store, 0);
}

// Errors are not reported: each early return leaves the thread unstarted, so nothing is served.
TlsTestServer::TlsTestServer(const Identity& identity, const std::string& answer, int lifetimeMs)
    : answer_(answer) {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    context_ = SSL_CTX_new(TLS_server_method());
    // The context takes its own references to the certificate and the key, so the identity need
    // not outlive the server.
    if (!context_ || SSL_CTX_use_certificate(context_, identity.cert) != 1 ||
        SSL_CTX_use_PrivateKey(context_, identity.key) != 1)
        return;
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    // Only this machine can connect. The port is left 0, so the system picks a free one, and
    // getsockname tells which.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof(address);
    if (listener_ == INVALID_SOCKET ||
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(listener_, 4) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return;
    port_ = ntohs(address.sin_port);
    // Started last, since Run uses the context and the listener. A client may connect as soon as
    // the constructor returns: the listening socket queues it until the thread accepts.
    thread_ = std::thread([this, lifetimeMs] { Run(lifetimeMs); });
}

TlsTestServer::~TlsTestServer() {
    // The thread still uses the listener and the context, so it is stopped and joined before they
    // are freed. An idle thread notices within about 50 ms; one that is serving finishes its
    // client first.
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ != INVALID_SOCKET) closesocket(listener_);
    SSL_CTX_free(context_);
}

std::string TlsTestServer::Url(const std::string& path) const {
    return "https://localhost:" + std::to_string(port_) + path;
}

void TlsTestServer::SetAnswer(const std::string& answer) {
    // Holds for requests whose answer has not been copied yet; one being sent keeps the old text.
    std::lock_guard<std::mutex> guard(lock_);
    answer_ = answer;
}

std::string TlsTestServer::LastFailure() {
    std::lock_guard<std::mutex> guard(lock_);
    return lastFailure_.empty() ? "none" : lastFailure_;
}

void TlsTestServer::Run(int lifetimeMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(lifetimeMs);
    while (!stopping_ && std::chrono::steady_clock::now() < end) {
        // select overwrites the set, so it is filled again in every round.
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(listener_, &readable);
        // 50 ms at a time, so that stopping_ and the end of the lifetime are noticed without a
        // client. Winsock ignores the first argument of select.
        timeval wait = {0, 50000};
        if (select(0, &readable, nullptr, nullptr, &wait) != 1) continue;
        SOCKET client = accept(listener_, nullptr, nullptr);
        if (client == INVALID_SOCKET) continue;
        Serve(client);
        closesocket(client);
        // Counts every accepted connection once it is closed, with failed handshakes too;
        // handshakes_ counts only those that succeeded.
        ++served_;
    }
}

void TlsTestServer::Serve(SOCKET client) {
    // As long as the client's own deadline: a client on a loaded machine may take seconds to
    // judge the certificate, and a server that gave up first would fail a check that the client
    // was still running.
    const DWORD timeoutMs = 60000;
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeoutMs),
               sizeof(timeoutMs));
    setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeoutMs),
               sizeof(timeoutMs));
    SSL* ssl = SSL_new(context_);
    const DWORD start = GetTickCount();
    // OpenSSL's error queue belongs to the thread, and all clients share this one: an entry left
    // by an earlier client would be reported as this one's failure.
    ERR_clear_error();
    const int accepted =
        ssl && SSL_set_fd(ssl, static_cast<int>(client)) == 1 ? SSL_accept(ssl) : 0;
    if (accepted == 1) {
        ++handshakes_;
        std::string request;
        char buffer[1024];
        int n = 0;
        // Reads up to the blank line that ends an HTTP request's headers. The size is tested
        // before each read of at most 1024 bytes, so a request without that line stops at 17407
        // bytes at most. The content is not looked at: each request gets the same answer.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384 &&
               (n = SSL_read(ssl, buffer, sizeof(buffer))) > 0)
            request.append(buffer, static_cast<size_t>(n));
        std::string answer;
        {
            std::lock_guard<std::mutex> guard(lock_);
            // Copied under the lock and sent outside it, so a slow client does not hold up
            // SetAnswer.
            answer = answer_;
        }
        SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
        // Tells the client that the answer is complete and was not cut off; the client's own
        // closing message is not waited for.
        SSL_shutdown(ssl);
    } else if (ssl) {
        char reason[256] = "no reason given";
        if (unsigned long error = ERR_get_error()) ERR_error_string_n(error, reason, sizeof(reason));
        char text[400];
        std::snprintf(text, sizeof(text), "ended after %lu ms, error %d, socket error %d: %s",
                      GetTickCount() - start, SSL_get_error(ssl, accepted), WSAGetLastError(),
                      reason);
        std::lock_guard<std::mutex> guard(lock_);
        lastFailure_ = text;
    }
    // Accepts null. The socket stays open, since SSL_set_fd does not hand over its ownership; Run
    // closes it.
    SSL_free(ssl);
}

}  // namespace pwtest
