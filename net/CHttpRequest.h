// One HTTP/1.0 GET at a time over a CSock, directly or through a proxy (plain or by a CONNECT
// tunnel), with Basic credentials, an If-Modified-Since date and redirects.
#pragma once
#include <cstdint>

#include "net/CSock.h"

// HTTP-layer result codes of Open and Get; 0 is success.
enum HttpResult {
    HR_OK = 0,
    HR_NOT_SENT = 100,
    HR_NOT_RECEIVED = 101,  // time-out, ended with no data, receive failure, too long, cut short
    HR_CANCELLED = 102,
    HR_PROXY = 104,
    HR_NO_CONNECTION = 105,
    HR_BAD_URL = 106,  // no "//", a scheme other than http and https, or a URL or Location
                       // longer than a URL may be
    HR_INSECURE_REDIRECT = 107,  // an https request redirected to a URL that is not https
    HR_BAD_STATUS = 108,         // the reply's first line is not "HTTP/x.y NNN"
    HR_NO_BODY = 109,            // a status whose reply is not the resource (1xx, 204, 205, 206)
    HR_DEADLINE = 110,           // the request with all its redirects took longer than its deadline
    HR_NO_LOCATION = 300,
    HR_NOT_MODIFIED = 304,
    HR_TOO_MANY_REDIRECTS = 310,
    HR_BAD_REQUEST = 400,
    HR_UNAUTHORIZED = 401,
    HR_FORBIDDEN = 403,
    HR_NOT_FOUND = 404,
    HR_PROXY_AUTH = 407,
    HR_SERVER_ERROR = 500,
};

class CHttpRequest {
  public:
    static constexpr int kUrlSize = 1040;
    static constexpr int kTextSize = 260;
    // Redirects followed by one Get before it gives up with HR_TOO_MANY_REDIRECTS.
    static constexpr int kMaxRedirects = 5;
    // Bounds that keep a hostile server from exhausting memory.
    static constexpr int kMaxHeaderBytes = 16384;
    static constexpr int64_t kMaxBodyBytes = 16 * 1024 * 1024;
    // The longest a whole Get may take, connects, name lookups and redirects included.
    static constexpr uint32_t kDeadlineMs = 60000;

    CHttpRequest();
    ~CHttpRequest();
    CHttpRequest(const CHttpRequest&) = delete;
    CHttpRequest& operator=(const CHttpRequest&) = delete;

    void SetCancelFlag(const CancelFlag* flag) { socket_.SetCancelFlag(flag); }
    // Connects to the host ("name" or "name:port", optionally after "//"), directly or through
    // the proxy, with TLS when tls is set. A port written into the host text wins over the port
    // given. TLS through a proxy always runs in a CONNECT tunnel, whatever useConnect says: a
    // proxy that took the request itself would read it, and the server could not be verified.
    int Open(const char* host, int port, bool tls = false);
    // The modified-since buffer (with its size) is sent when given and receives the server's
    // modification date. The body is in Response() when the result is 0. An https URL is fetched
    // over TLS (port 443 unless the URL names one), an http URL in plain text on the port field
    // or the URL's port; every redirect likewise, and an https request is never redirected to
    // anything but https. Only 301, 302, 303, 307 and 308 are followed. The credentials go only
    // to the host and port of url: a redirect elsewhere is followed without them.
    int Get(const char* url, bool progress, const char* user, const char* password,
            char* modifiedSince, int modifiedSinceSize, bool forceNewConnection);

    const ByteBuffer& Response() const { return response_; }
    CSock& Socket() { return socket_; }
    const char* LastUrl() const { return lastUrl_; }

    // Set by the owner before Get.
    int port = 80;  // for http URLs that name no port
    uint32_t deadlineMs = kDeadlineMs;
    int64_t maxBodyBytes = kMaxBodyBytes;  // at most kMaxBodyBytes
    bool useConnect = false;
    char proxyHost[kTextSize] = {};
    int proxyPort = 0;
    char proxyUser[kTextSize] = {};
    char proxyPassword[kTextSize] = {};

  private:
    int GetFollowing(const char* url, bool progress, const char* user, const char* password,
                     char* modifiedSince, int modifiedSinceSize, bool forceNewConnection,
                     bool fromTls, int redirectsLeft);
    int ReadBody(bool progress, char* modifiedSince, int modifiedSinceSize);
    bool ConnectedToCredentialHost() const;
    int Finish(int result);

    ByteBuffer response_;
    char hostName_[kTextSize] = {};
    int connectedPort_ = 80;
    // The connection goes to a proxy that takes the request itself (no tunnel).
    bool viaPlainProxy_ = false;
    // Where the credentials of the running Get were given for.
    char credentialHost_[kTextSize] = {};
    int credentialPort_ = 0;
    char lastUrl_[kUrlSize] = {};
    CSock socket_;
};
