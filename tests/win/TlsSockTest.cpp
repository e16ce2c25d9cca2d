// The TLS mode of the socket under Windows: the roots of the system certificate store are
// trusted, and a TLS server in this process presents certificates that an authority made for the
// test signed, or not.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
// After windows.h, which it needs.
#include <wincrypt.h>

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <string>
#include <thread>

#include "update/CSock.h"
#include "update/SocketLayer.h"

namespace {

// A key and its certificate, freed together.
struct Identity {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    Identity() = default;
    Identity(const Identity&) = delete;
    Identity& operator=(const Identity&) = delete;
    ~Identity() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

bool AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension) return false;
    const bool added = X509_add_ext(cert, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

// A certificate for the common name, valid for two days, signed by the issuer (self-signed
// without one). An authority gets the CA constraint; anything else the name as its DNS name.
bool MakeIdentity(Identity* out, const char* name, bool authority, const Identity* issuer) {
    static long serial = 1;
    out->key = EVP_EC_gen("P-256");
    out->cert = X509_new();
    X509* cert = out->cert;
    if (!out->key || !cert) return false;
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 2 * 86400);
    X509_set_pubkey(cert, out->key);
    X509_NAME* subject = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(name), -1, -1, 0);
    X509* issuerCert = issuer ? issuer->cert : cert;
    X509_set_issuer_name(cert, X509_get_subject_name(issuerCert));
    const std::string dns = std::string("DNS:") + name;
    const bool extended =
        authority
            ? AddExtension(cert, issuerCert, NID_basic_constraints, "critical,CA:TRUE") &&
                  AddExtension(cert, issuerCert, NID_key_usage, "critical,keyCertSign,cRLSign") &&
                  AddExtension(cert, issuerCert, NID_subject_key_identifier, "hash")
            : AddExtension(cert, issuerCert, NID_subject_alt_name, dns.c_str());
    return extended && X509_sign(cert, issuer ? issuer->key : out->key, EVP_sha256()) > 0;
}

// The authority trusted by the client while the object lives, besides the roots of the system
// store, which Wine cannot be made to extend.
class TrustedRoot {
  public:
    explicit TrustedRoot(X509* cert) {
        unsigned char* der = nullptr;
        const int length = i2d_X509(cert, &der);
        if (length > 0) {
            SetExtraTrustedRootForTests(der, static_cast<size_t>(length));
            ok_ = true;
        }
        OPENSSL_free(der);
    }
    ~TrustedRoot() { SetExtraTrustedRootForTests(nullptr, 0); }
    bool Ok() const { return ok_; }

  private:
    bool ok_ = false;
};

// A TLS server on the loopback interface for one connection: it presents the identity, and after
// a handshake answers one request. Every wait is bounded; the destructor ends it.
class TlsServer {
  public:
    explicit TlsServer(const Identity& identity) {
        context_ = SSL_CTX_new(TLS_server_method());
        if (!context_ || SSL_CTX_use_certificate(context_, identity.cert) != 1 ||
            SSL_CTX_use_PrivateKey(context_, identity.key) != 1)
            return;
        listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int size = sizeof(address);
        if (listener_ == INVALID_SOCKET ||
            bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(listener_, 1) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~TlsServer() {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
        if (listener_ != INVALID_SOCKET) closesocket(listener_);
        SSL_CTX_free(context_);
    }
    int Port() const { return port_; }
    // Waits until the one connection has been served (or the bounded wait for it has passed):
    // whether its handshake succeeded on the server's side.
    bool HandshakeDoneOnceServed() {
        if (thread_.joinable()) thread_.join();
        return handshakeDone_;
    }

  private:
    void Serve() {
        SOCKET client = INVALID_SOCKET;
        for (int pass = 0; pass < 600 && !stopping_ && client == INVALID_SOCKET; ++pass) {
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(listener_, &readable);
            timeval wait = {0, 50000};
            if (select(0, &readable, nullptr, nullptr, &wait) == 1)
                client = accept(listener_, nullptr, nullptr);
        }
        if (client == INVALID_SOCKET) return;
        const DWORD timeoutMs = 20000;
        setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeoutMs),
                   sizeof(timeoutMs));
        setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeoutMs),
                   sizeof(timeoutMs));
        SSL* ssl = SSL_new(context_);
        if (ssl && SSL_set_fd(ssl, static_cast<int>(client)) == 1 && SSL_accept(ssl) == 1) {
            handshakeDone_ = true;
            std::string request;
            char buffer[1024];
            int n = 0;
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384 &&
                   (n = SSL_read(ssl, buffer, sizeof(buffer))) > 0)
                request.append(buffer, static_cast<size_t>(n));
            const char answer[] = "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello";
            SSL_write(ssl, answer, sizeof(answer) - 1);
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        closesocket(client);
    }

    SSL_CTX* context_ = nullptr;
    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> handshakeDone_{false};
    std::thread thread_;
};

// The certificates made once for the suite, freed before the process ends (OpenSSL cleans up
// at exit, so they are not left to static destructors).
struct Pki {
    Identity authority, localhost, other, selfSigned;
    bool made = false;
};

class TlsSock : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        pki_ = new Pki();
        pki_->made = MakeIdentity(&pki_->authority, "Panewright-Test-CA", true, nullptr) &&
                     MakeIdentity(&pki_->localhost, "localhost", false, &pki_->authority) &&
                     MakeIdentity(&pki_->other, "other.example", false, &pki_->authority) &&
                     MakeIdentity(&pki_->selfSigned, "localhost", false, nullptr);
    }
    static void TearDownTestSuite() {
        delete pki_;
        pki_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(pki_->made) << "test certificates could not be made"; }
    static Pki* pki_;
};
Pki* TlsSock::pki_ = nullptr;

}  // namespace

TEST_F(TlsSock, ServerCertifiedByATrustedRootIsVerified) {
    TrustedRoot root(pki_->authority.cert);
    ASSERT_TRUE(root.Ok()) << "the test authority could not be added to the root store";
    TlsServer server(pki_->localhost);
    ASSERT_NE(server.Port(), 0);
    CSock sock;
    ASSERT_EQ(sock.Connect("localhost", server.Port(), true, 10), SR_OK);
    ASSERT_EQ(sock.Send("GET / HTTP/1.0\r\n\r\n", 0, false), SR_OK);
    ByteBuffer header;
    ASSERT_EQ(sock.ReceiveUntil(header, "\r\n\r\n", 16384, false), SR_OK);
    EXPECT_EQ(std::string(header.begin(), header.end()).substr(0, 12), "HTTP/1.0 200");
    EXPECT_EQ(sock.Close(), SR_OK);
    EXPECT_TRUE(server.HandshakeDoneOnceServed());
}

TEST_F(TlsSock, RefusesAServerThatCannotProveItIsTheHost) {
    TrustedRoot root(pki_->authority.cert);
    ASSERT_TRUE(root.Ok()) << "the test authority could not be added to the root store";
    struct Case {
        const char* name;
        const Identity& identity;
        const char* host;
    } cases[] = {
        {"certificate for another name", pki_->other, "localhost"},
        {"certificate from an authority the store does not hold", pki_->selfSigned, "localhost"},
        {"address instead of the certified name", pki_->localhost, "127.0.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TlsServer server(c.identity);
        ASSERT_NE(server.Port(), 0);
        CSock sock;
        EXPECT_EQ(sock.Connect(c.host, server.Port(), true, 10), SR_TLS);
        EXPECT_FALSE(sock.IsConnected());
        EXPECT_FALSE(server.HandshakeDoneOnceServed());
    }
}

TEST_F(TlsSock, EveryRootOfTheSystemStoreIsTrusted) {
    int roots = 0;
    HCERTSTORE store = CertOpenSystemStoreA(0, "ROOT");
    ASSERT_NE(store, nullptr);
    const CERT_CONTEXT* cert = nullptr;
    while ((cert = CertEnumCertificatesInStore(store, cert)) != nullptr) ++roots;
    CertCloseStore(store, 0);
    ASSERT_GT(roots, 0) << "the prefix has no root certificates";

    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(LoadTrustedRoots(context));
    EXPECT_EQ(sk_X509_OBJECT_num(X509_STORE_get0_objects(SSL_CTX_get_cert_store(context))), roots);
    SSL_CTX_free(context);
}
