// The TLS mode of the socket against a local openssl s_server (or a server of the test's own where
// it must choose how a connection ends), with a certificate authority made for the test: the
// chain and the host name are verified.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "net/CHttpRequest.h"
#include "net/CSock.h"
#include "tests/shared/LocalHttpServer.h"

namespace {

// Runs the command through the shell with its output discarded; just exit status 0 counts as
// success. Arguments are not quoted, so paths and names passed in must be free of spaces and shell
// characters.
bool Run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Certificates made once for the whole suite in a folder of its own.
class TestPki {
  public:
    // A constructor cannot return a result, so ok_ stays false unless each step succeeds, and the
    // fixture's SetUp reports it. The authority comes first because Leaf signs with its key. The
    // last certificate is signed by itself and carries the right host name, so that trust is the
    // one thing it lacks.
    TestPki() {
        // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array.
        char pattern[] = "/tmp/pw-tls-XXXXXX";
        if (!mkdtemp(pattern)) return;
        dir_ = pattern;
        const std::string d = dir_ + "/";
        // The -nodes option leaves the keys unencrypted; otherwise openssl would ask for a
        // passphrase and the tests would hang or fail.
        const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
        ok_ = Run("openssl req -x509" + key + " -keyout " + d + "ca.key -out " + d +
                  "ca.pem -days 2 -subj /CN=Panewright-Test-CA") &&
              Leaf("localhost", "ca") && Leaf("other.example", "ca") &&
              Run("openssl req -x509" + key + " -keyout " + d + "self.key -out " + d +
                  "self.pem -days 2 -subj /CN=localhost -addext subjectAltName=DNS:localhost");
    }
    ~TestPki() {
        if (!dir_.empty()) Run("rm -rf " + dir_);
    }
    bool Ok() const { return ok_; }
    std::string File(const std::string& name) const { return dir_ + "/" + name; }

  private:
    // Makes a key with a signing request, then has the given authority sign it. The host name goes
    // in as subjectAltName through an extension file.
    bool Leaf(const std::string& name, const std::string& ca) {
        const std::string d = dir_ + "/";
        FILE* ext = std::fopen((d + name + ".ext").c_str(), "w");
        if (!ext) return false;
        std::fprintf(ext, "subjectAltName=DNS:%s\n", name.c_str());
        // Closing flushes the line to disk before openssl reads the file.
        std::fclose(ext);
        return Run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " +
                   d + name + ".key -out " + d + name + ".csr -subj /CN=" + name) &&
               Run("openssl x509 -req -in " + d + name + ".csr -CA " + d + ca + ".pem -CAkey " + d +
                   ca + ".key -CAcreateserial -days 2 -out " + d + name + ".pem -extfile " + d +
                   name + ".ext");
    }
    std::string dir_;
    bool ok_ = false;
};

// openssl s_server on the loopback interface for one connection; ended by its id at the end.
// Without an answer it answers any GET with its status page; with one it sends those bytes once
// the handshake is done (it reads them from its input, which stays open until the end). It binds
// a port the system picks and names it ("ACCEPT 127.0.0.1:PORT"): a port chosen here and handed
// over could be taken by another test's server in between.
class TlsServer {
  public:
    TlsServer(const std::string& cert, const std::string& key, const std::string& answer = "") {
        int out[2];
        int in[2];
        if (pipe(out) != 0) return;
        if (pipe(in) != 0) {
            close(out[0]);
            close(out[1]);
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            dup2(in[0], 0);
            close(out[0]);
            close(out[1]);
            close(in[0]);
            close(in[1]);
            execlp("openssl", "openssl", "s_server", "-accept", "127.0.0.1:0", "-cert",
                   cert.c_str(), "-key", key.c_str(), answer.empty() ? "-www" : "-ign_eof",
                   "-naccept", "1", nullptr);
            _exit(127);
        }
        close(out[1]);
        close(in[0]);
        in_ = in[1];
        if (!answer.empty() && write(in_, answer.data(), answer.size()) != (ssize_t)answer.size())
            return;
        // Ready once it names its port; the wait is bounded.
        const std::string accepting = "ACCEPT 127.0.0.1:";
        std::string said;
        pollfd p = {out[0], POLLIN, 0};
        size_t at = std::string::npos;
        for (int pass = 0; pass < 200; ++pass) {
            at = said.find(accepting);
            if (at != std::string::npos && said.find('\n', at) != std::string::npos) break;
            if (poll(&p, 1, 50) <= 0) continue;
            char buffer[256];
            ssize_t n = read(out[0], buffer, sizeof(buffer));
            if (n <= 0) break;
            said.append(buffer, static_cast<size_t>(n));
        }
        at = said.find(accepting);
        if (at != std::string::npos && said.find('\n', at) != std::string::npos)
            port_ = std::atoi(said.c_str() + at + accepting.size());
        ready_ = port_ > 0;
        out_ = out[0];
    }
    ~TlsServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
        if (in_ >= 0) close(in_);
    }
    bool Ready() const { return ready_; }
    int Port() const { return port_; }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    int in_ = -1;
    int port_ = 0;
    bool ready_ = false;
};

// The certificates are made once and shared by the tests, since each set takes several openssl
// runs. A server accepts a single connection, so each test, and each case in a loop, starts its
// own.
class TlsSock : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { pki_ = new TestPki(); }
    static void TearDownTestSuite() {
        delete pki_;
        pki_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(pki_->Ok()) << "test certificates could not be made";
        // The library's default trust paths take this file: the test authority is trusted.
        setenv("SSL_CERT_FILE", pki_->File("ca.pem").c_str(), 1);
    }
    // The environment belongs to the whole process, so the variable must not stay set for other
    // tests.
    void TearDown() override { unsetenv("SSL_CERT_FILE"); }
    static TestPki* pki_;
};
TestPki* TlsSock::pki_ = nullptr;

}  // namespace

TEST_F(TlsSock, VerifiedServerAnswersThroughTheTlsConnection) {
    TlsServer server(pki_->File("localhost.pem"), pki_->File("localhost.key"));
    ASSERT_TRUE(server.Ready());
    CSock sock;
    ASSERT_EQ(sock.Connect("localhost", server.Port(), true, 10), SR_OK);
    ASSERT_EQ(sock.Send("GET / HTTP/1.0\r\n\r\n", 0, false), SR_OK);
    ByteBuffer header;
    ASSERT_EQ(sock.ReceiveUntil(header, "\r\n\r\n", 16384, false), SR_OK);
    // The first 12 characters hold the protocol version and the status code, so the reason text
    // does not matter.
    EXPECT_EQ(std::string(header.begin(), header.end()).substr(0, 12), "HTTP/1.0 200");
    EXPECT_EQ(sock.Close(), SR_OK);
}

// Each case breaks one condition. The first certificate has a trusted signer but another name, the
// second the right name but no trusted signer. The third is good for localhost, but the client
// connects by address and the certificate lists just the DNS name.
TEST_F(TlsSock, RefusesAServerThatCannotProveItIsTheHost) {
    struct Case {
        const char* name;
        const char* cert;
        const char* host;
    } cases[] = {
        {"certificate for another name", "other.example", "localhost"},
        {"certificate from an authority nobody trusts", "self", "localhost"},
        {"address instead of the certified name", "localhost", "127.0.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TlsServer server(pki_->File(std::string(c.cert) + ".pem"),
                         pki_->File(std::string(c.cert) + ".key"));
        ASSERT_TRUE(server.Ready());
        CSock sock;
        EXPECT_EQ(sock.Connect(c.host, server.Port(), true, 10), SR_TLS);
        // The server was listening, so the TCP connection could be made; a failed check must still
        // leave the socket unconnected.
        EXPECT_FALSE(sock.IsConnected());
    }
}

TEST_F(TlsSock, HttpsUrlIsFetchedOverTlsFromThePortItNames) {
    TlsServer server(pki_->File("localhost.pem"), pki_->File("localhost.key"),
                     "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\n2.5.1");
    ASSERT_TRUE(server.Ready());
    CHttpRequest request;
    const std::string url = "https://localhost:" + std::to_string(server.Port()) + "/v.txt";
    ASSERT_EQ(request.Get(url.c_str(), false, nullptr, nullptr, nullptr, 0, false), HR_OK);
    EXPECT_EQ(std::string(request.Response().begin(), request.Response().end()), "2.5.1");
}

// The redirect must be refused before the target is contacted, so the plain server counts its
// connections and would deliver a valid answer if asked. The second location writes the scheme in
// capitals, because URL schemes are compared without regard to case.
TEST_F(TlsSock, HttpsIsNeverRedirectedToPlainText) {
    pwtest::LocalHttpServer plain([](pwtest::ServerConnection& connection, int) {
        connection.Send(pwtest::HttpResponse("200 OK", "Content-Length: 5\r\n", "2.5.1"));
    });
    for (const std::string& location :
         {plain.Url("/v.txt"),
          std::string("HTTP://localhost:") + std::to_string(plain.Port()) + "/v.txt"}) {
        SCOPED_TRACE(location);
        TlsServer server(pki_->File("localhost.pem"), pki_->File("localhost.key"),
                         "HTTP/1.0 302 Found\r\nLocation: " + location + "\r\n\r\n");
        ASSERT_TRUE(server.Ready());
        CHttpRequest request;
        const std::string url = "https://localhost:" + std::to_string(server.Port()) + "/v.txt";
        EXPECT_EQ(request.Get(url.c_str(), false, nullptr, nullptr, nullptr, 0, false),
                  HR_INSECURE_REDIRECT);
    }
    // Checked after both cases: the result code alone would not show that no plain request was
    // sent.
    EXPECT_EQ(plain.Connections(), 0);
}

namespace {
// A TLS server in this process for one connection: it answers the request with the bytes given
// and then ends the connection, with close_notify or with a bare TCP end. Every wait is bounded.
class OneAnswerTlsServer {
  public:
    OneAnswerTlsServer(const std::string& cert, const std::string& key, std::string answer,
                       bool closeNotify)
        : answer_(std::move(answer)), closeNotify_(closeNotify) {
        context_ = SSL_CTX_new(TLS_server_method());
        if (!context_ || SSL_CTX_use_certificate_chain_file(context_, cert.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(context_, key.c_str(), SSL_FILETYPE_PEM) != 1)
            return;
        listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        if (listener_ < 0 ||
            bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(listener_, 1) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~OneAnswerTlsServer() {
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) close(listener_);
        SSL_CTX_free(context_);
    }
    int Port() const { return port_; }

  private:
    void Serve() {
        pollfd p = {listener_, POLLIN, 0};
        if (poll(&p, 1, 20000) <= 0) return;
        int client = accept(listener_, nullptr, nullptr);
        if (client < 0) return;
        timeval limit = {20, 0};
        setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
        setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
        SSL* tls = SSL_new(context_);
        if (tls && SSL_set_fd(tls, client) == 1 && SSL_accept(tls) == 1) {
            std::string request;
            char c;
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536 &&
                   SSL_read(tls, &c, 1) == 1)
                request.push_back(c);
            SSL_write(tls, answer_.data(), static_cast<int>(answer_.size()));
            if (closeNotify_) SSL_shutdown(tls);
        }
        SSL_free(tls);
        close(client);
    }

    std::string answer_;
    bool closeNotify_;
    SSL_CTX* context_ = nullptr;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};
}  // namespace

// A body without Content-Length ends where the connection ends; only the server's close_notify
// says that it ended there, a bare TCP end may be anyone's cut.
TEST_F(TlsSock, BodyWithoutLengthEndsOnlyAtCloseNotify) {
    const struct {
        const char* name;
        bool closeNotify;
        int result;
    } cases[] = {
        {"close_notify", true, HR_OK},
        {"a TCP end without close_notify", false, HR_NOT_RECEIVED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OneAnswerTlsServer server(pki_->File("localhost.pem"), pki_->File("localhost.key"),
                                  "HTTP/1.0 200 OK\r\n\r\n2.5.1", c.closeNotify);
        ASSERT_NE(server.Port(), 0);
        CHttpRequest request;
        const std::string url = "https://localhost:" + std::to_string(server.Port()) + "/v.txt";
        EXPECT_EQ(request.Get(url.c_str(), false, nullptr, nullptr, nullptr, 0, false), c.result);
        if (c.result == HR_OK) {
            EXPECT_EQ(std::string(request.Response().begin(), request.Response().end()), "2.5.1");
        }
    }
}

// Bytes that arrived before the handshake came over the plain link (a proxy, or anyone on the
// way to it): nothing of them may be handed out as the verified server's.
TEST_F(TlsSock, NothingTheProxySendsWithItsConnectAnswerPassesForTheServer) {
    const struct {
        const char* name;
        std::string answer;
        int result;
        const char* body;
    } cases[] = {
        {"the answer alone", "HTTP/1.0 200 OK\r\n\r\n", HR_OK, "2.5.1"},
        {"a forged reply after the answer",
         "HTTP/1.0 200 OK\r\n\r\nHTTP/1.0 200 OK\r\nContent-Length: 6\r\n\r\n9.9.9\n",
         HR_NO_CONNECTION, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TlsServer server(pki_->File("localhost.pem"), pki_->File("localhost.key"),
                         "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\n2.5.1");
        ASSERT_TRUE(server.Ready());
        // The answer and what follows it go out in one write, as one segment; then the proxy
        // carries the real server's bytes.
        pwtest::LocalHttpServer proxy([&](pwtest::ServerConnection& connection, int) {
            if (connection.Send(c.answer)) connection.RelayTo(server.Port(), 20000);
        });
        CHttpRequest request;
        std::strcpy(request.proxyHost, "127.0.0.1");
        request.proxyPort = proxy.Port();
        request.useConnect = true;
        const std::string url = "https://localhost:" + std::to_string(server.Port()) + "/v.txt";
        EXPECT_EQ(request.Get(url.c_str(), false, nullptr, nullptr, nullptr, 0, false), c.result);
        const std::string body(request.Response().begin(), request.Response().end());
        if (c.body) {
            EXPECT_EQ(body, c.body);
        }
        EXPECT_NE(body, "9.9.9\n");
    }
}

TEST_F(TlsSock, HandshakeIsRefusedOverBytesAlreadyReceived) {
    OneAnswerTlsServer server(pki_->File("localhost.pem"), pki_->File("localhost.key"),
                              "HTTP/1.0 200 OK\r\n\r\n2.5.1", true);
    ASSERT_NE(server.Port(), 0);
    // A plain prelude, then the TLS server's own bytes: the handshake itself would succeed.
    pwtest::LocalHttpServer prelude([&server](pwtest::ServerConnection& connection, int) {
        if (connection.Send("ready\r\n\r\nleft over")) connection.RelayTo(server.Port(), 20000);
    });
    CSock sock;
    ASSERT_EQ(sock.Connect("127.0.0.1", prelude.Port(), false, 5), SR_OK);
    ASSERT_EQ(sock.Send("HELLO\r\n\r\n", 0, false), SR_OK);
    ByteBuffer answer;
    ASSERT_EQ(sock.ReceiveUntil(answer, "\r\n\r\n", -1, false), SR_OK);
    ASSERT_GT(sock.Buffered(), 0);
    EXPECT_EQ(sock.StartTls("localhost"), SR_TLS);
    EXPECT_FALSE(sock.IsConnected());
}
