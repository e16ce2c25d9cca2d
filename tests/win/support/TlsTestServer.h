// TLS for the Windows tests: certificates made in the test by an authority of its own, that
// authority trusted by the system while a test needs it, and a TLS server on the loopback
// interface that answers with the bytes it is given.
#pragma once
#include <winsock2.h>
#include <windows.h>
// After windows.h, which it needs.
#include <wincrypt.h>

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace pwtest {

// A key and its certificate, freed together.
struct Identity {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    Identity() = default;
    Identity(const Identity&) = delete;
    Identity& operator=(const Identity&) = delete;
    ~Identity();
};

// A certificate for the common name, valid for two days, signed by the issuer (self-signed
// without one). An authority gets the CA constraint; anything else the name as its DNS name.
bool MakeIdentity(Identity* out, const char* name, bool authority, const Identity* issuer);

// The certificate in one of the current user's system stores ("Root" to trust an authority) while
// the object lives.
//
// What was seen under Wine 8: a certificate added to the current user's registry store of that
// name (CERT_STORE_PROV_SYSTEM_REGISTRY, CERT_SYSTEM_STORE_CURRENT_USER) lands in the prefix's
// user registry and is trusted by every chain engine made afterwards, in this process and the
// others of the prefix, and deleting it there removes it again. The registry is written when the
// store is closed, so each change is made through a store opened for it alone. Through the system
// store instead (CERT_STORE_PROV_SYSTEM, a collection with the local machine's store) the add works
// as well, but the delete reports success and leaves the certificate in the registry. Wine's chain
// engine does not consult the "Disallowed" store. On Windows, adding to the user's root store first
// asks the user for consent, so there these tests need someone at the screen.
class SystemStoreCertificate {
  public:
    SystemStoreCertificate(const char* storeName, X509* cert);
    ~SystemStoreCertificate();
    SystemStoreCertificate(const SystemStoreCertificate&) = delete;
    SystemStoreCertificate& operator=(const SystemStoreCertificate&) = delete;
    bool Ok() const { return added_; }

  private:
    std::string storeName_;
    std::string der_;
    bool added_ = false;
};

// A TLS server on 127.0.0.1 that presents the identity and, after each handshake, reads one
// request and sends the answer. It serves connections one after the other until it is destroyed
// or its lifetime ends; every wait in it is bounded.
class TlsTestServer {
  public:
    TlsTestServer(const Identity& identity, const std::string& answer, int lifetimeMs = 60000);
    ~TlsTestServer();
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;
    int Port() const { return port_; }
    // "https://localhost:{port}{path}": the name the certificates are made for.
    std::string Url(const std::string& path) const;
    void SetAnswer(const std::string& answer);
    // Connections served to their end, and of them those whose handshake succeeded.
    int Served() const { return served_.load(); }
    int Handshakes() const { return handshakes_.load(); }
    // How the last failed handshake ended and how long it took, for failure messages.
    std::string LastFailure();

  private:
    void Run(int lifetimeMs);
    void Serve(SOCKET client);

    SSL_CTX* context_ = nullptr;
    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    // Guards the answer and the last failure.
    std::mutex lock_;
    std::string answer_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> served_{0};
    std::atomic<int> handshakes_{0};
    std::string lastFailure_;
    std::thread thread_;
};

}  // namespace pwtest
