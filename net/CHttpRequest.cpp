#include "net/CHttpRequest.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "net/HttpText.h"

namespace {

constexpr int kOpenTimeoutSeconds = 30;
constexpr char kBlankLine[] = "\r\n\r\n";

// "Basic" credentials line; empty when there are none. The caller wipes it after use.
bool CredentialsLine(const char* format, const char* user, const char* password, char* line,
                     size_t lineSize) {
    // Text that does not fit is refused, never cut, because shortened credentials would be wrong
    // ones. For the 260-byte line the callers pass, "Authorization: Basic " and the line end take
    // 23 characters, which leaves 236 for the Base64 text.
    char pair[2 * CHttpRequest::kTextSize + 2];
    int n = std::snprintf(pair, sizeof(pair), "%s:%s", user, password ? password : "");
    bool ok = false;
    if (n > 0 && static_cast<size_t>(n) < sizeof(pair)) {
        char* encoded = Base64Encode(pair, n);
        if (encoded) {
            int written = std::snprintf(line, lineSize, format, encoded);
            ok = written > 0 && static_cast<size_t>(written) < lineSize;
            // Base64 hides nothing, so the encoded copy is wiped like the plain pair, and before
            // delete[] while the memory is still owned.
            WipeBytes(encoded, std::strlen(encoded));
            delete[] encoded;
        }
    }
    WipeBytes(pair, sizeof(pair));
    if (!ok) WipeBytes(line, lineSize);
    return ok;
}

// Looking at the tail is enough: ReceiveUntil cuts its target right behind the delimiter, so a
// blank line that was found is at the end.
bool EndsWithBlankLine(const ByteBuffer& b) {
    return b.size() >= 4 && std::memcmp(b.data() + b.size() - 4, kBlankLine, 4) == 0;
}

// The statuses whose Location names where the resource is; any other status is no redirect,
// whatever header it carries.
bool IsRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool SameHostName(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) !=
            std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

}  // namespace

CHttpRequest::CHttpRequest() {
    response_.reserve(4096);
}

// The proxy password must not outlive the request in memory.
CHttpRequest::~CHttpRequest() {
    WipeBytes(proxyPassword, sizeof(proxyPassword));
    WipeBytes(proxyUser, sizeof(proxyUser));
}

// Lets an exit close the connection and name its result in one statement. It may be called with
// the socket already closed, since Close then just returns SR_NOT_CONNECTED.
int CHttpRequest::Finish(int result) {
    socket_.Close();
    return result;
}

int CHttpRequest::Open(const char* host, int defaultPort, bool tls) {
    int hostPort = defaultPort;
    if (!SplitHostPort(host, defaultPort, hostName_, sizeof(hostName_), &hostPort)) {
        hostName_[0] = 0;
        return proxyHost[0] ? HR_PROXY : HR_NO_CONNECTION;
    }
    // The port of this connection only: the owner's default port stays for the next host.
    connectedPort_ = hostPort;
    viaPlainProxy_ = false;
    if (!proxyHost[0]) {
        return socket_.Connect(hostName_, connectedPort_, tls, kOpenTimeoutSeconds)
                   ? HR_NO_CONNECTION
                   : HR_OK;
    }
    char credentials[CHttpRequest::kTextSize] = {};
    bool withCredentials = proxyUser[0] != 0;
    if (withCredentials && !CredentialsLine("Proxy-Authorization: Basic %s\r\n", proxyUser,
                                            proxyPassword, credentials, sizeof(credentials)))
        return HR_PROXY;
    if (socket_.Connect(proxyHost, proxyPort, false, kOpenTimeoutSeconds)) {
        WipeBytes(credentials, sizeof(credentials));
        return HR_PROXY;
    }
    if (!useConnect && !tls) {
        WipeBytes(credentials, sizeof(credentials));
        viaPlainProxy_ = true;
        return HR_OK;
    }
    char request[kUrlSize];
    int n = std::snprintf(request, sizeof(request), "CONNECT %s:%d HTTP/1.0\r\n%s\r\n", hostName_,
                          connectedPort_, credentials);
    WipeBytes(credentials, sizeof(credentials));
    bool sent =
        n > 0 && n < static_cast<int>(sizeof(request)) && socket_.Send(request, n, false) == 0;
    WipeBytes(request, sizeof(request));
    if (!sent) return Finish(HR_PROXY);
    int r = socket_.ReceiveUntil(response_, kBlankLine, kMaxHeaderBytes, false);
    if (r != SR_OK && r != SR_CANCELLED) return Finish(HR_NOT_RECEIVED);
    if (r == SR_OK && !EndsWithBlankLine(response_) && response_.size() >= kMaxHeaderBytes)
        return Finish(HR_NOT_RECEIVED);
    const bool complete = EndsWithBlankLine(response_);
    response_.push_back(0);
    int status = ParseStatusCode(response_.data());
    response_.clear();
    if (status != 200) return Finish(status == 401 || status == 407 ? HR_PROXY_AUTH : HR_PROXY);
    // The tunnel's first byte must come from the far end. Whatever the proxy sent after its
    // answer (or an answer cut short, whose rest would follow) came over the plain link to it:
    // taken as the server's, it would pass for the verified server's reply.
    if (!complete || socket_.Buffered() > 0) return Finish(HR_PROXY);
    if (tls && socket_.StartTls(hostName_) != SR_OK) return Finish(HR_PROXY);
    return HR_OK;
}

int CHttpRequest::Get(const char* url, bool progress, const char* user, const char* password,
                      char* modifiedSince, int modifiedSinceSize, bool forceNewConnection) {
    // The credentials are given for the host the caller asked for; without one they go nowhere.
    credentialHost_[0] = 0;
    credentialPort_ = 0;
    char plainUrl[kUrlSize];
    char hostPart[kTextSize];
    if (url && UrlWithoutUserInfo(url, plainUrl, sizeof(plainUrl)) &&
        UrlHostPart(plainUrl, hostPart, sizeof(hostPart)) &&
        !SplitHostPort(hostPart, DefaultPortOf(ParseUrlScheme(plainUrl), port), credentialHost_,
                       sizeof(credentialHost_), &credentialPort_))
        credentialHost_[0] = 0;
    socket_.SetDeadline(deadlineMs);
    int result = GetFollowing(url, progress, user, password, modifiedSince, modifiedSinceSize,
                              forceNewConnection, false, kMaxRedirects);
    // A connection, send or receive that failed because the time was up is told as such.
    if ((result == HR_NOT_SENT || result == HR_NOT_RECEIVED || result == HR_NO_CONNECTION) &&
        socket_.DeadlinePassed())
        result = HR_DEADLINE;
    socket_.ClearDeadline();
    return result;
}

int CHttpRequest::GetFollowing(const char* url, bool progress, const char* user,
                               const char* password, char* modifiedSince, int modifiedSinceSize,
                               bool forceNewConnection, bool fromTls, int redirectsLeft) {
    response_.clear();
    // User information in a URL is never sent or kept: credentials go only into the
    // Authorization line.
    if (!url || !UrlWithoutUserInfo(url, lastUrl_, sizeof(lastUrl_))) {
        lastUrl_[0] = 0;
        return Finish(HR_BAD_URL);
    }
    const UrlScheme scheme = ParseUrlScheme(lastUrl_);
    const bool tls = scheme == kSchemeHttps;
    if (fromTls && !tls) return Finish(HR_INSECURE_REDIRECT);

    char hostLine[kTextSize + 16];
    // A connection the owner opened is used only when it runs as the URL's scheme asks.
    if (!forceNewConnection && socket_.IsConnected() && socket_.IsTls() == tls) {
        std::snprintf(hostLine, sizeof(hostLine), "Host: %s\r\n", hostName_);
    } else {
        socket_.Close();
        char hostPart[kTextSize];
        if (!std::strstr(lastUrl_, "//")) return HR_BAD_URL;
        if (scheme != kSchemeHttp && !tls) return HR_BAD_URL;
        if (!UrlHostPart(lastUrl_, hostPart, sizeof(hostPart))) return HR_NO_CONNECTION;
        int written = std::snprintf(hostLine, sizeof(hostLine), "Host: %s\r\n", hostPart);
        if (written <= 0 || written >= static_cast<int>(sizeof(hostLine))) return HR_NO_CONNECTION;
        if (Open(hostPart, DefaultPortOf(scheme, port), tls) != HR_OK)
            return Finish(HR_NO_CONNECTION);
    }

    char credentials[kTextSize] = {};
    if (user && *user && ConnectedToCredentialHost() &&
        !CredentialsLine("Authorization: Basic %s\r\n", user, password, credentials,
                         sizeof(credentials)))
        return Finish(HR_NOT_SENT);
    // A proxy that takes the request itself reads its own credentials from it; through a tunnel
    // they went with the CONNECT request.
    char proxyCredentials[kTextSize] = {};
    if (viaPlainProxy_ && proxyUser[0] &&
        !CredentialsLine("Proxy-Authorization: Basic %s\r\n", proxyUser, proxyPassword,
                         proxyCredentials, sizeof(proxyCredentials))) {
        WipeBytes(credentials, sizeof(credentials));
        return Finish(HR_NOT_SENT);
    }
    char since[kTextSize] = {};
    if (modifiedSince)
        std::snprintf(since, sizeof(since), "If-Modified-Since: %s\r\n", modifiedSince);

    char request[kUrlSize];
    int n = std::snprintf(request, sizeof(request), "GET %s HTTP/1.0\r\n%s%s%s%s\r\n", lastUrl_,
                          credentials, hostLine, since, proxyCredentials);
    WipeBytes(credentials, sizeof(credentials));
    WipeBytes(proxyCredentials, sizeof(proxyCredentials));
    bool sent =
        n > 0 && n < static_cast<int>(sizeof(request)) && socket_.Send(request, n, false) == SR_OK;
    WipeBytes(request, sizeof(request));
    if (!sent) return Finish(HR_NOT_SENT);

    int r = socket_.ReceiveUntil(response_, kBlankLine, kMaxHeaderBytes, false);
    if (r == SR_CANCELLED) return Finish(HR_CANCELLED);
    if (r != SR_OK) return Finish(HR_NOT_RECEIVED);
    // A header that fills the bound without ending is a server that never stops talking.
    if (!EndsWithBlankLine(response_) && response_.size() >= kMaxHeaderBytes)
        return Finish(HR_NOT_RECEIVED);
    response_.push_back(0);
    const int status = ParseStatusCode(response_.data());

    if (status == 0) return Finish(HR_BAD_STATUS);
    // No reply of these is the resource asked for: an interim reply, none, or a part of it.
    if (status < 200 || status == 204 || status == 205 || status == 206) return Finish(HR_NO_BODY);
    if (status == 304 || status == 400 || status == 401 || status == 403 || status == 404)
        return Finish(status);
    if (status >= 500) return Finish(HR_SERVER_ERROR);
    if (status >= 300 && !IsRedirect(status)) return Finish(HR_NO_LOCATION);
    if (status >= 300) {
        const char* location = FindHeaderValue(response_.data(), "Location:");
        if (!location) return Finish(HR_NO_LOCATION);
        size_t length = std::strcspn(location, "\r\n");
        if (length >= static_cast<size_t>(kUrlSize)) return Finish(HR_BAD_URL);
        char next[kUrlSize];
        std::memcpy(next, location, length);
        next[length] = 0;
        socket_.Close();
        if (redirectsLeft <= 0) return HR_TOO_MANY_REDIRECTS;
        return GetFollowing(next, progress, user, password, modifiedSince, modifiedSinceSize, true,
                            tls, redirectsLeft - 1);
    }
    return ReadBody(progress, modifiedSince, modifiedSinceSize);
}

// The open connection goes to the host and port the credentials were given for (through a
// proxy, the host the request names).
bool CHttpRequest::ConnectedToCredentialHost() const {
    return credentialHost_[0] && connectedPort_ == credentialPort_ &&
           SameHostName(hostName_, credentialHost_);
}

// Expects the terminated header in response_ and replaces it with the body. Body bytes that
// arrived along with the header are not lost: ReceiveUntil pushed them back into the socket's
// buffer.
int CHttpRequest::ReadBody(bool progress, char* modifiedSince, int modifiedSinceSize) {
    const char* header = response_.data();
    if (modifiedSince && modifiedSinceSize > 0) {
        if (const char* date = FindHeaderValue(header, "Last-Modified:"))
            CopyHeaderValue(date, modifiedSince, static_cast<size_t>(modifiedSinceSize));
    }
    // Zero, a negative value or one above kMaxBodyBytes falls back to kMaxBodyBytes, so the owner
    // can lower the bound but not raise it. That also keeps the bound plus one within an int.
    const int64_t bound =
        maxBodyBytes > 0 && maxBodyBytes < kMaxBodyBytes ? maxBodyBytes : kMaxBodyBytes;
    ContentLength length = {ContentLength::kAbsent, -1};
    if (const char* value = FindHeaderValue(header, "Content-Length:"))
        length = ParseContentLength(value, bound);
    // A length beyond the bound is refused before anything is reserved for it.
    if (length.kind == ContentLength::kTooLarge) return Finish(HR_NOT_RECEIVED);

    response_.clear();
    int maximum;
    if (length.kind == ContentLength::kLength) {
        // An empty body must not be read for: the server may already have closed, and ReceiveUntil
        // would then report SR_NOTHING, turning a good reply into a failure.
        if (length.length == 0) return Finish(HR_OK);
        maximum = static_cast<int>(length.length);
        response_.reserve(static_cast<size_t>(maximum));
        socket_.SetProgressValue(maximum);
    } else {
        // Without a length the body runs to the end of the connection, up to the bound; one
        // byte more than the bound shows that the server went past it.
        maximum = static_cast<int>(bound) + 1;
    }
    // A reply with neither a length nor a single body byte gives SR_NOTHING when the connection
    // ends and so counts as HR_NOT_RECEIVED.
    int r = socket_.ReceiveUntil(response_, nullptr, maximum, progress);
    if (r == SR_CANCELLED) return Finish(HR_CANCELLED);
    if (r != SR_OK) return Finish(HR_NOT_RECEIVED);
    if (length.kind == ContentLength::kLength) {
        // The connection ended before the announced length: the body is cut short.
        if (response_.size() != static_cast<size_t>(maximum)) return Finish(HR_NOT_RECEIVED);
    } else if (response_.size() > static_cast<size_t>(bound)) {
        return Finish(HR_NOT_RECEIVED);
    }
    return Finish(HR_OK);
}
