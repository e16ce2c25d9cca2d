// The TLS mode of the socket under Windows: the system's chain engine judges the server, so an
// authority is trusted when the system's root store holds it, and a TLS server in this process
// presents certificates that an authority made for the test signed, or not.
#include <gtest/gtest.h>

#include <string>

#include "net/CSock.h"
#include "tests/win/support/TestSupport.h"
#include "tests/win/support/TlsTestServer.h"

using namespace pwtest;

namespace {

const char kAnswer[] = "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello";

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

TEST_F(TlsSock, ServerCertifiedByARootOfTheSystemStoreIsVerified) {
    SystemStoreCertificate root("Root", pki_->authority.cert);
    ASSERT_TRUE(root.Ok()) << "the test authority could not be added to the root store";
    TlsTestServer server(pki_->localhost, kAnswer);
    ASSERT_NE(server.Port(), 0);
    CSock sock;
    ASSERT_EQ(sock.Connect("localhost", server.Port(), true, 10), SR_OK);
    ASSERT_EQ(sock.Send("GET / HTTP/1.0\r\n\r\n", 0, false), SR_OK);
    ByteBuffer header;
    ASSERT_EQ(sock.ReceiveUntil(header, "\r\n\r\n", 16384, false), SR_OK);
    EXPECT_EQ(std::string(header.begin(), header.end()).substr(0, 12), "HTTP/1.0 200");
    EXPECT_EQ(sock.Close(), SR_OK);
    EXPECT_TRUE(WaitFor([&] { return server.Served() == 1; }));
    EXPECT_EQ(server.Handshakes(), 1);
}

TEST_F(TlsSock, RefusesAServerThatCannotProveItIsTheHost) {
    SystemStoreCertificate root("Root", pki_->authority.cert);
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
        TlsTestServer server(c.identity, kAnswer);
        ASSERT_NE(server.Port(), 0);
        CSock sock;
        EXPECT_EQ(sock.Connect(c.host, server.Port(), true, 10), SR_TLS);
        EXPECT_FALSE(sock.IsConnected());
        EXPECT_TRUE(WaitFor([&] { return server.Served() == 1; }));
        EXPECT_EQ(server.Handshakes(), 0);
    }
}

TEST_F(TlsSock, UntrustedOnceTheRootLeavesTheSystemStore) {
    {
        SystemStoreCertificate root("Root", pki_->authority.cert);
        ASSERT_TRUE(root.Ok()) << "the test authority could not be added to the root store";
    }
    TlsTestServer server(pki_->localhost, kAnswer);
    ASSERT_NE(server.Port(), 0);
    CSock sock;
    EXPECT_EQ(sock.Connect("localhost", server.Port(), true, 10), SR_TLS);
}
