/*
 * Parses URLs, host texts and HTTP reply headers held as zero-terminated text, and encodes base64.
 * The functions that need a host share HostSpan, which returns two pointers into the caller's
 * text, so nothing is copied until the length has been checked against the output buffer. For a
 * reply, FindHeaderValue points into the header itself, and CopyHeaderValue or ParseContentLength
 * can read on from there to the end of the line.
 */
#include "net/HttpText.h"

#include <cctype>
#include <cstring>

namespace {

// The host part of the text after "//" (or the whole text): its start and its end.
void HostSpan(const char* text, const char** begin, const char** end) {
    const char* slashes = std::strstr(text, "//");
    const char* p = slashes ? slashes + 2 : text;
    const char* e = p;
    while (*e && *e != '/' && *e != '\r' && *e != '\n') ++e;
    // User information ends at the last "@" of the host part.
    for (const char* q = e; q > p; --q) {
        if (q[-1] == '@') {
            p = q;
            break;
        }
    }
    *begin = p;
    *end = e;
}

// The text a may be shorter than n, as its zero byte ends the comparison with false; b must hold
// at least n characters. The casts matter because tolower is undefined for most negative values.
bool SameLetters(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!a[i] || std::tolower(static_cast<unsigned char>(a[i])) !=
                         std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

UrlScheme ParseUrlScheme(const char* url) {
    if (!url) return kSchemeNone;
    size_t n = 0;
    while (std::isalnum(static_cast<unsigned char>(url[n])) || url[n] == '+' || url[n] == '-' ||
           url[n] == '.')
        ++n;
    if (n == 0 || !std::isalpha(static_cast<unsigned char>(url[0])) ||
        std::strncmp(url + n, "://", 3) != 0)
        return kSchemeNone;
    if (n == 4 && SameLetters(url, "http", 4)) return kSchemeHttp;
    if (n == 5 && SameLetters(url, "https", 5)) return kSchemeHttps;
    return kSchemeOther;
}

int DefaultPortOf(UrlScheme scheme, int httpPort) {
    return scheme == kSchemeHttps ? 443 : httpPort;
}

bool UrlHostPart(const char* url, char* host, size_t hostSize) {
    if (!url || !std::strstr(url, "//") || hostSize == 0) return false;
    const char* begin;
    const char* end;
    HostSpan(url, &begin, &end);
    size_t n = static_cast<size_t>(end - begin);
    if (n >= hostSize) return false;
    std::memcpy(host, begin, n);
    host[n] = 0;
    return true;
}

bool UrlWithoutUserInfo(const char* url, char* out, size_t outSize) {
    if (!url || outSize == 0) return false;
    const char* slashes = std::strstr(url, "//");
    size_t head = 0;
    const char* rest = url;
    if (slashes) {
        const char* begin;
        const char* end;
        HostSpan(url, &begin, &end);
        head = static_cast<size_t>(slashes + 2 - url);
        rest = begin;
    }
    size_t tail = std::strlen(rest);
    if (head + tail >= outSize) return false;
    // memmove allows out to be url itself: the head stays where it is and the tail slides down
    // over the user information.
    std::memmove(out, url, head);
    std::memmove(out + head, rest, tail);
    out[head + tail] = 0;
    return true;
}

bool SplitHostPort(const char* hostText, int defaultPort, char* name, size_t nameSize, int* port) {
    const char* begin;
    const char* end;
    HostSpan(hostText, &begin, &end);
    const char* colon = nullptr;
    for (const char* p = begin; p < end; ++p)
        if (*p == ':') colon = p;
    int value = defaultPort;
    if (colon) {
        const char* digits = colon + 1;
        if (digits < end) {
            value = 0;
            for (const char* p = digits; p < end; ++p) {
                if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
                value = value * 10 + (*p - '0');
                // Testing after each digit stops a long number before value can overflow: it is at
                // most 65535 before a step, so at most 655359 after it.
                if (value > 65535) return false;
            }
            if (value == 0) return false;
        }
        end = colon;
    }
    size_t n = static_cast<size_t>(end - begin);
    if (n == 0 || n >= nameSize) return false;
    std::memcpy(name, begin, n);
    name[n] = 0;
    *port = value;
    return true;
}

int ParseStatusCode(const char* header) {
    if (!header || std::strncmp(header, "HTTP/", 5) != 0) return 0;
    const char* p = header + 5;
    // The tests stop at the first mismatch, so a text cut short, such as "HTTP/1", is not read
    // past its zero byte.
    if (!IsDigit(p[0]) || p[1] != '.' || !IsDigit(p[2]) || p[3] != ' ') return 0;
    p += 3;
    while (*p == ' ') ++p;
    if (!IsDigit(p[0]) || !IsDigit(p[1]) || !IsDigit(p[2])) return 0;
    if (p[3] && p[3] != ' ' && p[3] != '\r' && p[3] != '\n') return 0;
    return (p[0] - '0') * 100 + (p[1] - '0') * 10 + (p[2] - '0');
}

const char* FindHeaderValue(const char* header, const char* name) {
    if (!header || !name || !*name) return nullptr;
    const size_t n = std::strlen(name);
    // Each header line starts after a line feed; the status line is not one of them.
    for (const char* line = std::strchr(header, '\n'); line; line = std::strchr(line, '\n')) {
        ++line;
        if (*line == '\r' || *line == '\n' || !*line) return nullptr;  // the blank line
        if (SameLetters(line, name, n)) {
            const char* value = line + n;
            while (*value == ' ' || *value == '\t') ++value;
            return value;
        }
    }
    return nullptr;
}

void CopyHeaderValue(const char* value, char* out, size_t outSize) {
    if (outSize == 0) return;
    size_t n = 0;
    while (value[n] && value[n] != '\r' && value[n] != '\n' && n + 1 < outSize) {
        out[n] = value[n];
        ++n;
    }
    out[n] = 0;
}

ContentLength ParseContentLength(const char* value, int64_t limit) {
    const char* p = value;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return {ContentLength::kAbsent, -1};
    int64_t length = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        // Checked before the step, so that no limit (up to INT64_MAX) lets the number overflow.
        const int digit = *p - '0';
        // The first test is needed because a negative limit - digit can divide to 0: with a limit
        // of 5, "9" would pass, as 0 > 0 is false. With a limit of 100, "101" stops at its last
        // digit, where 10 > 99 / 10 = 9.
        if (digit > limit || length > (limit - digit) / 10) return {ContentLength::kTooLarge, -1};
        length = length * 10 + digit;
    }
    // Anything but the end of the line after the digits ("12abc", "1.5") is not a length.
    while (*p == ' ' || *p == '\t') ++p;
    if (*p && *p != '\r' && *p != '\n') return {ContentLength::kAbsent, -1};
    return {ContentLength::kLength, length};
}

char* Base64Encode(const void* bytes, int length) {
    if (!bytes || length <= 0) return nullptr;
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const unsigned char* in = static_cast<const unsigned char*>(bytes);
    // Four characters for each started group of three bytes, plus the zero byte: 4 input bytes
    // need (4 + 2) / 3 * 4 + 1 = 9.
    char* out = new char[(static_cast<size_t>(length) + 2) / 3 * 4 + 1];
    size_t o = 0;
    for (int i = 0; i < length; i += 3) {
        // Up to three bytes form a 24-bit group, cut from the top into 6-bit indexes. The single
        // byte 0x4D gives 0x4D0000, so indexes 19 and 16, and the places without input become "=":
        // "TQ==".
        uint32_t group = static_cast<uint32_t>(in[i]) << 16;
        if (i + 1 < length) group |= static_cast<uint32_t>(in[i + 1]) << 8;
        if (i + 2 < length) group |= in[i + 2];
        out[o++] = kAlphabet[(group >> 18) & 63];
        out[o++] = kAlphabet[(group >> 12) & 63];
        out[o++] = i + 1 < length ? kAlphabet[(group >> 6) & 63] : '=';
        out[o++] = i + 2 < length ? kAlphabet[group & 63] : '=';
    }
    out[o] = 0;
    return out;
}

void WipeBytes(void* bytes, size_t size) {
    // Writes through a volatile pointer count as side effects, so they stay even when the buffer
    // is not read again; a plain memset could be removed.
    volatile unsigned char* p = static_cast<volatile unsigned char*>(bytes);
    while (size--) *p++ = 0;
}
