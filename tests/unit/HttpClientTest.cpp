// The HTTP client against a real server on the loopback interface.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "net/CHttpRequest.h"
#include "tests/shared/LocalHttpServer.h"

using pwtest::HttpResponse;
using pwtest::LocalHttpServer;
using pwtest::ServerConnection;

namespace {

std::string Body(const CHttpRequest& request) {
    return std::string(request.Response().begin(), request.Response().end());
}

// What the server sends: pieces with a pause after each, then it either closes or holds the
// connection until the client closes it.
struct Piece {
    std::string bytes;
    int pauseMs;
};

struct ResponseCase {
    const char* name;
    std::vector<Piece> pieces;
    bool holdOpen;
    int result;
    const char* body;
    // The server ends with a reset instead of a clean end.
    bool reset = false;
};

}  // namespace

TEST(HttpClient, ReadsResponsesAsTheServerSendsThem) {
    const std::string header5 = "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\n";
    const ResponseCase cases[] = {
        {"header and body in one write: the body bytes are pushed back",
         {{header5 + "hello", 0}},
         false,
         HR_OK,
         "hello"},
        {"blank line split across two reads",
         {{"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r", 150}, {"\nhello", 0}},
         false,
         HR_OK,
         "hello"},
        {"exact length returns without waiting for the close",
         {{header5 + "hello", 0}},
         true,
         HR_OK,
         "hello"},
        {"no length: read until the close",
         {{"HTTP/1.0 200 OK\r\n\r\nabc", 50}, {"def", 0}},
         false,
         HR_OK,
         "abcdef"},
#ifndef _WIN32
        // Under Wine 8 a reset reaches recv as a clean end (seen: the bytes, then 0, with no
        // error and SO_ERROR 0, where Windows documents WSAECONNRESET), so only this host's
        // sockets can show it.
        {"no length, cut off by a reset: a shorter text is no version",
         {{"HTTP/1.0 200 OK\r\n\r\n2.5.1", 0}},
         false,
         HR_NOT_RECEIVED,
         nullptr,
         true},
#endif
        {"no length and no body byte",
         {{"HTTP/1.0 200 OK\r\n\r\n", 0}},
         false,
         HR_NOT_RECEIVED,
         ""},
        {"length 0 is an empty body",
         {{"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", 0}},
         true,
         HR_OK,
         ""},
        {"body cut short of its length",
         {{"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nhello", 0}},
         false,
         HR_NOT_RECEIVED,
         nullptr},
        {"negative length counts as none",
         {{"HTTP/1.0 200 OK\r\nContent-Length: -5\r\n\r\nhello", 0}},
         false,
         HR_OK,
         "hello"},
        {"unparsable length counts as none",
         {{"HTTP/1.0 200 OK\r\nContent-Length: lots\r\n\r\nhello", 0}},
         false,
         HR_OK,
         "hello"},
        {"304", {{"HTTP/1.0 304 Not Modified\r\n\r\n", 0}}, false, HR_NOT_MODIFIED, nullptr},
        {"404", {{"HTTP/1.0 404 Not Found\r\n\r\n", 0}}, false, HR_NOT_FOUND, nullptr},
        {"503", {{"HTTP/1.0 503 Busy\r\n\r\n", 0}}, false, HR_SERVER_ERROR, nullptr},
        {"302 without Location",
         {{"HTTP/1.0 302 Found\r\n\r\n", 0}},
         false,
         HR_NO_LOCATION,
         nullptr},
        {"405 is no redirect",
         {{"HTTP/1.0 405 Method Not Allowed\r\n\r\n", 0}},
         false,
         HR_NO_LOCATION,
         nullptr},
        {"407 from the server",
         {{"HTTP/1.0 407 Proxy\r\n\r\n", 0}},
         false,
         HR_NO_LOCATION,
         nullptr},
        {"Location without //",
         {{"HTTP/1.0 302 Found\r\nLocation: /relative\r\n\r\n", 0}},
         false,
         HR_BAD_URL,
         nullptr},
        {"nothing at all", {}, false, HR_NOT_RECEIVED, nullptr},
        {"a reply that is not HTTP",
         {{"ICY 200 OK\r\n\r\n2.5.1", 0}},
         false,
         HR_BAD_STATUS,
         nullptr},
        {"a status line without a number",
         {{"HTTP/1.0 OK\r\n\r\n2.5.1", 0}},
         false,
         HR_BAD_STATUS,
         nullptr},
        {"an interim reply",
         {{"HTTP/1.1 100 Continue\r\n\r\n2.5.1", 0}},
         false,
         HR_NO_BODY,
         nullptr},
        {"no content",
         {{"HTTP/1.0 204 No Content\r\nContent-Length: 0\r\n\r\n", 0}},
         true,
         HR_NO_BODY,
         nullptr},
        {"a part of the resource",
         {{"HTTP/1.0 206 Partial Content\r\nContent-Length: 5\r\n\r\n2.5.1", 0}},
         true,
         HR_NO_BODY,
         nullptr},
        {"a length header whose name only ends like Content-Length",
         {{"HTTP/1.0 200 OK\r\nX-Content-Length: 2\r\n\r\nhello", 0}},
         false,
         HR_OK,
         "hello"},
        {"a redirect whose only location is a Content-Location",
         {{"HTTP/1.0 302 Found\r\nContent-Location: http://127.0.0.1:1/x\r\n\r\n", 0}},
         false,
         HR_NO_LOCATION,
         nullptr},
        {"a location of another scheme",
         {{"HTTP/1.0 302 Found\r\nLocation: ftp://127.0.0.1/v.txt\r\n\r\n", 0}},
         false,
         HR_BAD_URL,
         nullptr},
    };
    for (const ResponseCase& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server([&c](ServerConnection& connection, int) {
            for (const Piece& piece : c.pieces) {
                if (!connection.Send(piece.bytes)) return;
                connection.Pause(piece.pauseMs);
            }
            if (c.holdOpen) connection.WaitForClientClose(20000);
            if (c.reset) connection.ResetAtEnd();
        });
        ASSERT_TRUE(server.Listening());
        CHttpRequest request;
        // A client that waited for the close of a held connection would end by this time-out
        // with 101 instead of the expected result.
        request.Socket().SetInactivityTimeout(5000);
        EXPECT_EQ(
            request.Get(server.Url("/v.txt").c_str(), false, nullptr, nullptr, nullptr, 0, false),
            c.result);
        if (c.body) {
            EXPECT_EQ(Body(request), c.body);
        }
        EXPECT_FALSE(request.Socket().IsConnected());
    }
}

TEST(HttpClient, SendsExactlyTheRequestLinesAndConnectsToThePortInTheUrl) {
    LocalHttpServer server([](ServerConnection& connection, int) {
        connection.Send(HttpResponse("200 OK", "Content-Length: 5\r\n", "2.5.1"));
    });
    CHttpRequest request;
    const std::string url = server.Url("/update/version.txt");
    ASSERT_EQ(request.Get(url.c_str(), false, nullptr, nullptr, nullptr, 0, false), HR_OK);
    EXPECT_EQ(Body(request), "2.5.1");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0], "GET " + url + " HTTP/1.0\r\nHost: 127.0.0.1:" +
                                        std::to_string(server.Port()) + "\r\n\r\n");
}

TEST(HttpClient, CredentialsGoOnlyIntoTheAuthorizationLine) {
    LocalHttpServer server([](ServerConnection& connection, int) {
        connection.Send(HttpResponse("200 OK", "Content-Length: 2\r\n", "ok"));
    });
    CHttpRequest request;
    const std::string port = std::to_string(server.Port());
    const std::string url = "http://urluser:urlsecret@127.0.0.1:" + port + "/x";
    char since[64] = "";
    ASSERT_EQ(
        request.Get(url.c_str(), false, "Aladdin", "open sesame", since, sizeof(since), false),
        HR_OK);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0], "GET http://127.0.0.1:" + port +
                                        "/x HTTP/1.0\r\nAuthorization: Basic "
                                        "QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\nHost: 127.0.0.1:" +
                                        port + "\r\nIf-Modified-Since: \r\n\r\n");
    EXPECT_EQ(std::string(request.LastUrl()).find("urlsecret"), std::string::npos);
}

TEST(HttpClient, LowerCaseLastModifiedIsCopiedWithoutLeadingSpaces) {
    LocalHttpServer server([](ServerConnection& connection, int) {
        connection.Send(HttpResponse(
            "200 OK", "last-modified:    Tue, 15 Nov 1994 08:12:31 GMT\r\nContent-Length: 1\r\n",
            "x"));
    });
    CHttpRequest request;
    char since[64] = "Mon, 14 Nov 1994 00:00:00 GMT";
    ASSERT_EQ(
        request.Get(server.Url("/").c_str(), false, nullptr, nullptr, since, sizeof(since), false),
        HR_OK);
    EXPECT_STREQ(since, "Tue, 15 Nov 1994 08:12:31 GMT");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_NE(server.Requests()[0].find("If-Modified-Since: Mon, 14 Nov 1994 00:00:00 GMT\r\n"),
              std::string::npos);
}

TEST(HttpClient, FollowsARedirectToTheUrlInLocation) {
    LocalHttpServer* self = nullptr;
    LocalHttpServer server([&self](ServerConnection& connection, int index) {
        if (index == 0)
            connection.Send("HTTP/1.0 302 Found\r\nlocation:   " + self->Url("/final") +
                            "\r\n\r\n");
        else
            connection.Send(HttpResponse("200 OK", "", "moved"));
    });
    self = &server;
    CHttpRequest request;
    ASSERT_EQ(request.Get(server.Url("/first").c_str(), false, nullptr, nullptr, nullptr, 0, false),
              HR_OK);
    EXPECT_EQ(Body(request), "moved");
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[1].substr(0, server.Requests()[1].find("\r\n")),
              "GET " + server.Url("/final") + " HTTP/1.0");
}

TEST(HttpClient, FollowsOnlyTheRedirectStatuses) {
    LocalHttpServer target([](ServerConnection& connection, int) {
        connection.Send(HttpResponse("200 OK", "Content-Length: 5\r\n", "moved"));
    });
    const struct {
        int status;
        bool followed;
    } cases[] = {{301, true},  {302, true},  {303, true},  {307, true},  {308, true},
                 {300, false}, {305, false}, {306, false}, {399, false}, {402, false},
                 {405, false}, {407, false}, {410, false}, {418, false}, {429, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        const int before = target.Connections();
        LocalHttpServer server([&](ServerConnection& connection, int) {
            connection.Send("HTTP/1.0 " + std::to_string(c.status) +
                            " Something\r\nLocation: " + target.Url("/final") + "\r\n\r\n");
        });
        CHttpRequest request;
        const int result =
            request.Get(server.Url("/v.txt").c_str(), false, nullptr, nullptr, nullptr, 0, false);
        if (c.followed) {
            EXPECT_EQ(result, HR_OK);
            EXPECT_EQ(Body(request), "moved");
            EXPECT_EQ(target.Connections(), before + 1);
        } else {
            EXPECT_EQ(result, HR_NO_LOCATION);
            EXPECT_EQ(target.Connections(), before);
        }
    }
}

TEST(HttpClient, CredentialsStayWithTheHostTheyWereGivenFor) {
    const std::string authorization = "Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n";
    LocalHttpServer elsewhere([](ServerConnection& connection, int) {
        connection.Send(HttpResponse("200 OK", "Content-Length: 2\r\n", "ok"));
    });
    std::string location;
    LocalHttpServer server([&location](ServerConnection& connection, int) {
        if (location.empty()) {
            connection.Send(HttpResponse("200 OK", "Content-Length: 2\r\n", "ok"));
            return;
        }
        connection.Send("HTTP/1.0 302 Found\r\nLocation: " + location + "\r\n\r\n");
        location.clear();
    });
    const std::string port = std::to_string(server.Port());
    const struct {
        const char* name;
        std::string url;
        std::string location;
        const LocalHttpServer* redirected;
        bool credentialsFollow;
    } cases[] = {
        {"the same host and port", server.Url("/v.txt"), server.Url("/final"), &server, true},
        {"the same name in capitals", "http://localhost:" + port + "/v.txt",
         "http://LOCALHOST:" + port + "/final", &server, true},
        {"another port of the same address", server.Url("/v.txt"), elsewhere.Url("/final"),
         &elsewhere, false},
        {"the same address by another name", server.Url("/v.txt"),
         "http://localhost:" + port + "/final", &server, false},
        {"user information that names the host", server.Url("/v.txt"),
         "http://127.0.0.1:" + port + "@localhost:" + port + "/final", &server, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        location = c.location;
        const size_t first = server.Requests().size();
        const size_t before = c.redirected->Requests().size();
        CHttpRequest request;
        ASSERT_EQ(request.Get(c.url.c_str(), false, "Aladdin", "open sesame", nullptr, 0, false),
                  HR_OK);
        ASSERT_GT(server.Requests().size(), first);
        EXPECT_NE(server.Requests()[first].find(authorization), std::string::npos);
        const std::vector<std::string> requests = c.redirected->Requests();
        ASSERT_EQ(requests.size(), before + (c.redirected == &server ? 2 : 1));
        EXPECT_EQ(requests.back().find(authorization) != std::string::npos, c.credentialsFollow)
            << requests.back();
    }
}

TEST(HttpClient, PlainProxyGetsItsOwnCredentialsWithTheRequest) {
    LocalHttpServer proxy([](ServerConnection& connection, int) {
        connection.Send(HttpResponse("200 OK", "Content-Length: 5\r\n", "2.5.1"));
    });
    CHttpRequest request;
    std::strcpy(request.proxyHost, "127.0.0.1");
    request.proxyPort = proxy.Port();
    std::strcpy(request.proxyUser, "proxyuser");
    std::strcpy(request.proxyPassword, "proxypass");
    ASSERT_EQ(
        request.Get("http://update.example/v.txt", false, nullptr, nullptr, nullptr, 0, false),
        HR_OK);
    EXPECT_EQ(Body(request), "2.5.1");
    ASSERT_EQ(proxy.Requests().size(), 1u);
    EXPECT_EQ(proxy.Requests()[0],
              "GET http://update.example/v.txt HTTP/1.0\r\nHost: update.example\r\n"
              "Proxy-Authorization: Basic cHJveHl1c2VyOnByb3h5cGFzcw==\r\n\r\n");
}

TEST(HttpClient, NothingTheProxySendsWithItsConnectAnswerIsTakenFromTheServer) {
    LocalHttpServer server([](ServerConnection& connection, int) {
        connection.Send(HttpResponse("200 OK", "Content-Length: 5\r\n", "2.5.1"));
    });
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
        // The answer and what follows it go out in one write, as one segment.
        LocalHttpServer proxy([&](ServerConnection& connection, int) {
            if (connection.Send(c.answer)) connection.RelayTo(server.Port(), 20000);
        });
        CHttpRequest request;
        std::strcpy(request.proxyHost, "127.0.0.1");
        request.proxyPort = proxy.Port();
        request.useConnect = true;
        EXPECT_EQ(
            request.Get(server.Url("/v.txt").c_str(), false, nullptr, nullptr, nullptr, 0, false),
            c.result);
        if (c.body) {
            EXPECT_EQ(Body(request), c.body);
        }
        EXPECT_NE(Body(request), "9.9.9\n");
    }
}

TEST(HttpClient, HttpsThroughAProxyGoesThroughATunnelToPort443) {
    for (bool useConnect : {false, true}) {
        SCOPED_TRACE(useConnect ? "tunnel asked for" : "no tunnel asked for");
        // The proxy accepts the tunnel and then hangs up, so no handshake can follow.
        LocalHttpServer proxy(
            [](ServerConnection& connection, int) { connection.Send("HTTP/1.0 200 OK\r\n\r\n"); });
        CHttpRequest request;
        std::strcpy(request.proxyHost, "127.0.0.1");
        request.proxyPort = proxy.Port();
        request.useConnect = useConnect;
        EXPECT_EQ(
            request.Get("https://update.example/v.txt", false, nullptr, nullptr, nullptr, 0, false),
            HR_NO_CONNECTION);
        ASSERT_EQ(proxy.Requests().size(), 1u);
        EXPECT_EQ(proxy.Requests()[0], "CONNECT update.example:443 HTTP/1.0\r\n\r\n");
    }
}

TEST(HttpClient, UnreachableHostAndBadUrls) {
    CHttpRequest request;
    pwtest::RefusingLoopbackPort refusing;
    ASSERT_NE(refusing.Port(), 0);
    const std::string closed = "http://127.0.0.1:" + std::to_string(refusing.Port()) + "/";
    EXPECT_EQ(request.Get(closed.c_str(), false, nullptr, nullptr, nullptr, 0, false),
              HR_NO_CONNECTION);
    EXPECT_EQ(request.Get("www.example.com/v.txt", false, nullptr, nullptr, nullptr, 0, false),
              HR_BAD_URL);
    EXPECT_EQ(request.Get("http://127.0.0.1:99999/", false, nullptr, nullptr, nullptr, 0, false),
              HR_NO_CONNECTION);
    const std::string tooLong = "http://127.0.0.1/" + std::string(1100, 'a');
    EXPECT_EQ(request.Get(tooLong.c_str(), false, nullptr, nullptr, nullptr, 0, false), HR_BAD_URL);
    for (const char* url : {"ftp://127.0.0.1/v.txt", "//127.0.0.1/v.txt", "file://c:/v.txt"})
        EXPECT_EQ(request.Get(url, false, nullptr, nullptr, nullptr, 0, false), HR_BAD_URL) << url;
}

#ifndef _WIN32  // the sockets of this host; the Windows build runs the rest under Wine
// Tests run side by side, and any of them may start a server on a port the system picks: a port
// kept to be refused must stay out of their reach, even of a server that asks to reuse addresses.
TEST(RefusingLoopbackPort, NoOtherSocketTakesThePortAndAConnectIsRefused) {
    pwtest::RefusingLoopbackPort refusing;
    ASSERT_NE(refusing.Port(), 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(refusing.Port()));
    for (bool reuse : {false, true}) {
        SCOPED_TRACE(reuse ? "with SO_REUSEADDR" : "without SO_REUSEADDR");
        int other = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        ASSERT_GE(other, 0);
        int one = 1;
        if (reuse) {
            ASSERT_EQ(setsockopt(other, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one)), 0);
        }
        EXPECT_NE(bind(other, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        close(other);
    }
    int client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_GE(client, 0);
    const int connected = connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    const int error = errno;
    EXPECT_NE(connected, 0);
    EXPECT_EQ(error, ECONNREFUSED);
    close(client);
}
#endif

TEST(HttpClient, SilenceEndsWithTheInactivityTimeOut) {
    for (bool duringBody : {false, true}) {
        SCOPED_TRACE(duringBody ? "during the body" : "during the header");
        LocalHttpServer server([duringBody](ServerConnection& connection, int) {
            if (duringBody) connection.Send("HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc");
            connection.WaitForClientClose(30000);
        });
        CHttpRequest request;
        request.Socket().SetInactivityTimeout(300);
        EXPECT_EQ(request.Get(server.Url("/").c_str(), false, nullptr, nullptr, nullptr, 0, false),
                  HR_NOT_RECEIVED);
    }
}

namespace {
CancelFlag g_cancel{0};
// Raises the cancel flag as soon as the first body bytes have arrived.
void CancelOnFirstBytes(int bytesSoFar, int) {
    if (bytesSoFar > 0) g_cancel = 1;
}
}  // namespace

TEST(HttpClient, CancelDuringTheBodyEndsWithTheCancelResult) {
    LocalHttpServer server([](ServerConnection& connection, int) {
        connection.Send("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nfirst bytes");
        connection.WaitForClientClose(30000);
    });
    g_cancel = 0;
    CHttpRequest request;
    request.SetCancelFlag(&g_cancel);
    request.Socket().progressCallback = CancelOnFirstBytes;
    EXPECT_EQ(request.Get(server.Url("/").c_str(), true, nullptr, nullptr, nullptr, 0, false),
              HR_CANCELLED);
    EXPECT_EQ(g_cancel.load(), 1);
}

TEST(HttpClient, CancelBeforeConnectingEndsWithoutAConnection) {
    LocalHttpServer server([](ServerConnection& connection, int) { connection.Send("x"); });
    CancelFlag cancel{1};
    CHttpRequest request;
    request.SetCancelFlag(&cancel);
    int result = request.Get(server.Url("/").c_str(), false, nullptr, nullptr, nullptr, 0, false);
    // A loopback connect may complete at once; then the cancel is seen by the first receive.
    EXPECT_TRUE(result == HR_NO_CONNECTION || result == HR_CANCELLED) << result;
}

// A hostile server must not make the client reserve memory or time without bound.
TEST(HttpClient, EndlessHeaderStopsAtTheHeaderBound) {
    LocalHttpServer server([](ServerConnection& connection, int) {
        connection.Send("HTTP/1.0 200 OK\r\nX-Filler: ");
        const std::string chunk(4096, 'a');
        for (int i = 0; i < 2048 && !connection.Stopping(); ++i)
            if (!connection.Send(chunk)) return;
    });
    CHttpRequest request;
    EXPECT_EQ(request.Get(server.Url("/").c_str(), false, nullptr, nullptr, nullptr, 0, false),
              HR_NOT_RECEIVED);
    EXPECT_LE(request.Response().capacity(), 4u * CHttpRequest::kMaxHeaderBytes);
}

TEST(HttpClient, HugeContentLengthIsRefusedWithoutReservingIt) {
    for (const char* length : {"99999999999999999999", "4294967297", "2147483648", "17000000"}) {
        SCOPED_TRACE(length);
        LocalHttpServer server([length](ServerConnection& connection, int) {
            connection.Send(std::string("HTTP/1.0 200 OK\r\nContent-Length: ") + length +
                            "\r\n\r\nabc");
            connection.WaitForClientClose(30000);
        });
        CHttpRequest request;
        EXPECT_EQ(request.Get(server.Url("/").c_str(), false, nullptr, nullptr, nullptr, 0, false),
                  HR_NOT_RECEIVED);
        EXPECT_LE(request.Response().capacity(), 4u * CHttpRequest::kMaxHeaderBytes);
    }
}

TEST(HttpClient, BodyWithoutLengthStopsAtTheBodyBound) {
    LocalHttpServer server([](ServerConnection& connection, int) {
        connection.Send("HTTP/1.0 200 OK\r\n\r\n");
        const std::string chunk(65536, 'b');
        const int chunks = static_cast<int>(CHttpRequest::kMaxBodyBytes / 65536) + 8;
        for (int i = 0; i < chunks && !connection.Stopping(); ++i)
            if (!connection.Send(chunk)) return;
    });
    CHttpRequest request;
    EXPECT_EQ(request.Get(server.Url("/").c_str(), false, nullptr, nullptr, nullptr, 0, false),
              HR_NOT_RECEIVED);
    EXPECT_LE(request.Response().size(), static_cast<size_t>(CHttpRequest::kMaxBodyBytes) + 1);
}

TEST(HttpClient, RedirectLoopEndsAfterTheBound) {
    LocalHttpServer* self = nullptr;
    LocalHttpServer server([&self](ServerConnection& connection, int) {
        connection.Send("HTTP/1.0 301 Moved\r\nLocation: " + self->Url("/again") + "\r\n\r\n");
    });
    self = &server;
    CHttpRequest request;
    EXPECT_EQ(request.Get(server.Url("/").c_str(), false, nullptr, nullptr, nullptr, 0, false),
              HR_TOO_MANY_REDIRECTS);
    EXPECT_EQ(server.Connections(), CHttpRequest::kMaxRedirects + 1);
}

TEST(HttpClient, SlowDripEndsAtTheOperationTimeLimit) {
    LocalHttpServer server([](ServerConnection& connection, int) {
        // One byte of a header that never ends every few milliseconds: always within the
        // inactivity time-out.
        const std::string start = "HTTP/1.0 200 OK\r\nX: ";
        if (!connection.Send(start)) return;
        for (int i = 0; i < 100000 && !connection.Stopping(); ++i) {
            if (!connection.Send("a")) return;
            connection.Pause(5);
        }
    });
    CHttpRequest request;
    request.Socket().SetInactivityTimeout(5000);
    request.Socket().SetOperationTimeLimit(400);
    EXPECT_EQ(request.Get(server.Url("/").c_str(), false, nullptr, nullptr, nullptr, 0, false),
              HR_NOT_RECEIVED);
    EXPECT_LT(request.Response().size(), static_cast<size_t>(CHttpRequest::kMaxHeaderBytes));
}

TEST(HttpClient, OneDeadlineEndsTheWholeRequestWithItsRedirects) {
    LocalHttpServer* self = nullptr;
    LocalHttpServer server([&self](ServerConnection& connection, int index) {
        // Each answer is quick enough for every per-operation limit; only their sum is too slow.
        connection.Pause(150);
        if (index < 4)
            connection.Send("HTTP/1.0 302 Found\r\nLocation: " + self->Url("/next") + "\r\n\r\n");
        else
            connection.Send(HttpResponse("200 OK", "Content-Length: 5\r\n", "2.5.1"));
    });
    self = &server;
    CHttpRequest request;
    request.deadlineMs = 400;
    EXPECT_EQ(request.Get(server.Url("/").c_str(), false, nullptr, nullptr, nullptr, 0, false),
              HR_DEADLINE);
    EXPECT_LT(server.Connections(), 5);
    EXPECT_FALSE(request.Socket().IsConnected());
}

namespace {
// A name lookup that hangs as a resolver without an answering name server does, until the test
// lets it go (or, should the client wait for it, for far longer than any deadline here).
std::atomic<bool> g_releaseLookup{false};
std::atomic<int> g_lookupsStarted{0};
std::atomic<int> g_lookupsEnded{0};
std::atomic<bool> g_cancelOnLookup{false};
bool HangingLookup(const char*, uint32_t*) {
    ++g_lookupsStarted;
    if (g_cancelOnLookup) g_cancel = 1;
    for (int i = 0; i < 3000 && !g_releaseLookup; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ++g_lookupsEnded;
    return false;
}
}  // namespace

TEST(HttpClient, HangingNameLookupHoldsUpNeitherCancelNorDeadline) {
    struct Case {
        const char* name;
        bool cancel;
        int result;
    } cases[] = {
        {"deadline", false, HR_DEADLINE},
        {"cancel", true, HR_NO_CONNECTION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_releaseLookup = false;
        g_lookupsStarted = 0;
        g_lookupsEnded = 0;
        g_cancelOnLookup = c.cancel;
        g_cancel = 0;
        CHttpRequest request;
        request.SetCancelFlag(&g_cancel);
        request.deadlineMs = c.cancel ? CHttpRequest::kDeadlineMs : 300;
        request.Socket().resolver = HangingLookup;
        EXPECT_EQ(request.Get("http://unanswered.example/v.txt", false, nullptr, nullptr, nullptr,
                              0, false),
                  c.result);
        // The request gave up while the lookup still hung.
        EXPECT_EQ(g_lookupsEnded.load(), 0);
        g_releaseLookup = true;
        for (int i = 0; i < 500 && g_lookupsEnded.load() < 1; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(g_lookupsStarted.load(), 1);
        EXPECT_EQ(g_lookupsEnded.load(), 1);
    }
}

TEST(Sock, ReceiveUntilHandsBackTheBytesAfterTheDelimiter) {
    LocalHttpServer server(
        [](ServerConnection& connection, int) { connection.Send("line one\r\n\r\nrest of it"); });
    CSock sock;
    ASSERT_EQ(sock.Connect("127.0.0.1", server.Port(), false, 5), SR_OK);
    ASSERT_EQ(sock.Send("GET / HTTP/1.0\r\n\r\n", 0, false), SR_OK);
    ByteBuffer target;
    ASSERT_EQ(sock.ReceiveUntil(target, "\r\n\r\n", -1, false), SR_OK);
    EXPECT_EQ(std::string(target.begin(), target.end()), "line one\r\n\r\n");
    EXPECT_EQ(sock.PushBack(">", 1), 11);
    char rest[32] = {};
    ASSERT_EQ(sock.Receive(rest, 11, false), SR_OK);
    EXPECT_STREQ(rest, ">rest of it");
    ByteBuffer tail;
    EXPECT_EQ(sock.ReceiveUntil(tail, nullptr, -1, false), SR_NOTHING);
    EXPECT_EQ(sock.Close(), SR_OK);
    EXPECT_EQ(sock.Close(), SR_NOT_CONNECTED);
    EXPECT_EQ(sock.Send("x", 1, false), SR_NOT_CONNECTED);
}
