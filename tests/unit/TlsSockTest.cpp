// The TLS mode of the socket against a local openssl s_server, with a certificate authority
// made for the test: the chain and the host name are verified.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "net/CHttpRequest.h"
#include "net/CSock.h"
#include "tests/shared/LocalHttpServer.h"

namespace {

bool Run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Certificates made once for the whole suite in a folder of its own.
class TestPki {
  public:
    TestPki() {
        char pattern[] = "/tmp/pw-tls-XXXXXX";
        if (!mkdtemp(pattern)) return;
        dir_ = pattern;
        const std::string d = dir_ + "/";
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
    bool Leaf(const std::string& name, const std::string& ca) {
        const std::string d = dir_ + "/";
        FILE* ext = std::fopen((d + name + ".ext").c_str(), "w");
        if (!ext) return false;
        std::fprintf(ext, "subjectAltName=DNS:%s\n", name.c_str());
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
    EXPECT_EQ(std::string(header.begin(), header.end()).substr(0, 12), "HTTP/1.0 200");
    EXPECT_EQ(sock.Close(), SR_OK);
}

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
    EXPECT_EQ(plain.Connections(), 0);
}
