// The text side of the HTTP client: URLs, header lines, status and lengths, base64. Pure
// functions over texts, shared by the client and its tests.
#pragma once
#include <cstddef>
#include <cstdint>

// The scheme an absolute URL starts with ("scheme://"), compared without regard to case. A URL
// without a scheme before its "//", or with a scheme this client does not speak, is not fetched.
enum UrlScheme { kSchemeNone, kSchemeHttp, kSchemeHttps, kSchemeOther };
UrlScheme ParseUrlScheme(const char* url);
// The port a scheme's connections go to when the URL names none: 443 for https, else
// httpPort.
int DefaultPortOf(UrlScheme scheme, int httpPort);

// The host part of an absolute URL: the text after the first "//" up to the first "/", carriage
// return or the end, with any user information ("name:password@") left out. False when the URL
// has no "//" or the host part does not fit hostSize bytes.
bool UrlHostPart(const char* url, char* host, size_t hostSize);

// The URL with any user information of its host part left out, so that it can be sent and kept
// without the credentials it may carry. False when it does not fit.
bool UrlWithoutUserInfo(const char* url, char* out, size_t outSize);

// Splits "name" or "name:port" (after a "//" when there is one, up to the first "/") into the
// name to resolve and the port to connect to; without a port, defaultPort. False for an empty
// name, a name that does not fit, or a port that is not a number from 1 to 65535.
bool SplitHostPort(const char* hostText, int defaultPort, char* name, size_t nameSize, int* port);

// The three-digit status of a status line "HTTP/x.y NNN" (spaces between version and number
// allowed; after the number a space, the line's end or the text's end). 0 when the line is not
// of that form: a reply that is not HTTP has no status.
int ParseStatusCode(const char* header);

// The value of the first header line whose name is name (with its colon, as "Content-Length:"),
// compared without regard to case: only a whole name at the start of a line after the status
// line counts, so "Location:" is not found in "Content-Location:". Leading spaces and tabs of the
// value are skipped; null when no line has it before the blank line or the end.
const char* FindHeaderValue(const char* header, const char* name);
// Copies a header value up to the next carriage return, line feed or end, cut to fit.
void CopyHeaderValue(const char* value, char* out, size_t outSize);

// What a Content-Length value announces.
struct ContentLength {
    enum Kind { kAbsent, kLength, kTooLarge } kind;
    int64_t length;
};
// A value that is not a plain non-negative decimal number (negative, empty, with a sign or
// other text before the digits) counts as absent: the body is then read until the connection
// ends. A number above limit is kTooLarge, however many digits it has.
ContentLength ParseContentLength(const char* value, int64_t limit);

// Standard base64 of the bytes as one line, zero-terminated, allocated with new[]; the caller
// deletes it. Null for empty input.
char* Base64Encode(const void* bytes, int length);

// Overwrites a buffer that held a secret, in a way the compiler keeps.
void WipeBytes(void* bytes, size_t size);
