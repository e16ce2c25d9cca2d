// One HTTP/1.0 GET at a time over a CSock, directly or through a proxy (plain or by a CONNECT
// tunnel), with Basic credentials, an If-Modified-Since date and redirects.
#pragma once
#include <cstdint>

#include "update/CSock.h"

// HTTP-layer result codes of Open and Get; 0 is success.
enum HttpResult {
    HR_OK = 0,
    HR_NOT_SENT = 100,
    HR_NOT_RECEIVED = 101,  // time-out, ended with no data, receive failure, too long, cut short
    HR_CANCELLED = 102,
    HR_PROXY = 104,
    HR_NO_CONNECTION = 105,
    HR_BAD_URL = 106,  // no "//", or a URL or Location longer than a URL may be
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

    CHttpRequest();
    ~CHttpRequest();
    CHttpRequest(const CHttpRequest&) = delete;
    CHttpRequest& operator=(const CHttpRequest&) = delete;

    void SetCancelFlag(const CancelFlag* flag) { socket_.SetCancelFlag(flag); }
    // Connects to the host ("name" or "name:port", optionally after "//"), directly or through
    // the proxy. A port written into the host text wins over the port given.
    int Open(const char* host, int port);
    // The modified-since buffer (with its size) is sent when given and receives the server's
    // modification date. The body is in Response() when the result is 0.
    int Get(const char* url, bool progress, const char* user, const char* password,
            char* modifiedSince, int modifiedSinceSize, bool forceNewConnection);

    const ByteBuffer& Response() const { return response_; }
    CSock& Socket() { return socket_; }
    const char* LastUrl() const { return lastUrl_; }

    // Set by the owner before Get.
    int port = 80;
    bool useConnect = false;
    char proxyHost[kTextSize] = {};
    int proxyPort = 0;
    char proxyUser[kTextSize] = {};
    char proxyPassword[kTextSize] = {};

  private:
    int GetFollowing(const char* url, bool progress, const char* user, const char* password,
                     char* modifiedSince, int modifiedSinceSize, bool forceNewConnection,
                     int redirectsLeft);
    int ReadBody(bool progress, char* modifiedSince, int modifiedSinceSize);
    int Finish(int result);

    ByteBuffer response_;
    char hostName_[kTextSize] = {};
    int connectedPort_ = 80;
    char lastUrl_[kUrlSize] = {};
    CSock socket_;
};
