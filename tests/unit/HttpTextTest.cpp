/*
 * Checks parsing and encoding of the text around an HTTP request: host and port, URL parts, status
 * line, headers, content length and Base64. The tests run tables of input text against expected
 * results and open no connection. FindHeaderValue yields the start of a value, which
 * CopyHeaderValue then cuts out, and ParseUrlScheme yields the scheme that DefaultPortOf turns
 * into a port. Functions that fill a caller's buffer are also tried with one that is too small.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "net/HttpText.h"

// The 80 passed in is the port reported when the text names none, which includes a bare trailing
// colon. A scheme, user information and a path are skipped around the name. A written port must be
// all digits and lie in 1 to 65535, so 0, 65536 and "8a" fail instead of falling back to 80, and
// an empty name fails even with a valid port.
TEST(HttpText, SplitHostPortTakesThePortWrittenAfterTheName) {
    struct Case {
        const char* text;
        bool ok;
        const char* name;
        int port;
    } cases[] = {
        {"host:8080", true, "host", 8080},
        {"host", true, "host", 80},
        {"http://host:81/path/x.txt", true, "host", 81},
        {"//127.0.0.1:5000", true, "127.0.0.1", 5000},
        {"user:secret@host:82", true, "host", 82},
        {"user@host", true, "host", 80},
        {"host:", true, "host", 80},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:99999999999", false, "", 0},
        {"host:8a", false, "", 0},
        {":8080", false, "", 0},
        {"", false, "", 0},
    };
    for (const Case& c : cases) {
        // The name starts empty and the port at -1, so an output the function forgot to write
        // cannot match the expected value.
        char name[64] = {};
        int port = -1;
        EXPECT_EQ(SplitHostPort(c.text, 80, name, sizeof(name), &port), c.ok) << c.text;
        // After a refusal only the return value is checked; what the outputs then hold is left
        // open.
        if (c.ok) {
            EXPECT_STREQ(name, c.name) << c.text;
            EXPECT_EQ(port, c.port) << c.text;
        }
    }
}

// Eight bytes hold seven characters and the terminator, so "1234567" fits and "12345678" does not.
// The function must refuse and not shorten, because a shortened name would denote a different
// host.
TEST(HttpText, SplitHostPortRefusesANameThatDoesNotFit) {
    char name[8];
    int port;
    EXPECT_TRUE(SplitHostPort("1234567:9", 80, name, sizeof(name), &port));
    EXPECT_FALSE(SplitHostPort("12345678:9", 80, name, sizeof(name), &port));
}

// User information ends at an '@' that stands before the path: "me:pw@" goes, while the '@' in
// "/a@b" stays. The host part keeps its port, as in "h:8080", and stops before a carriage return.
TEST(HttpText, UrlPartsLeaveUserInformationOut) {
    struct Case {
        const char* url;
        const char* host;  // null: no host part
        const char* stripped;
    } cases[] = {
        {"http://www.example.com/v.txt", "www.example.com", "http://www.example.com/v.txt"},
        {"http://h:8080", "h:8080", "http://h:8080"},
        {"http://me:pw@h:8080/a@b", "h:8080", "http://h:8080/a@b"},
        {"http://h\r\nX: y", "h", "http://h\r\nX: y"},
        {"no-slashes/x", nullptr, "no-slashes/x"},
    };
    for (const Case& c : cases) {
        char host[64] = {};
        EXPECT_EQ(UrlHostPart(c.url, host, sizeof(host)), c.host != nullptr) << c.url;
        if (c.host) {
            EXPECT_STREQ(host, c.host);
        }
        char stripped[64] = {};
        // A URL without a host part is no failure here: "no-slashes/x" comes back unchanged,
        // although UrlHostPart returns false for it.
        ASSERT_TRUE(UrlWithoutUserInfo(c.url, stripped, sizeof(stripped))) << c.url;
        EXPECT_STREQ(stripped, c.stripped);
    }
    // The URL has 19 characters, so ten bytes cannot hold it, and the result is false instead of a
    // cut URL.
    char small[10];
    EXPECT_FALSE(UrlWithoutUserInfo("http://example.com/", small, sizeof(small)));
}

// Zero stands for "no valid status". A code counts only after "HTTP/", a version with a dot and at
// least one space, all on the first line. It must have exactly three digits, followed by a space,
// a line end or the end of the text, which is why "20 OK" and "200OK" both give 0.
TEST(HttpText, StatusCodeOnlyFromAnHttpStatusLine) {
    struct Case {
        const char* header;
        int status;
    } cases[] = {
        {"HTTP/1.0 200 OK\r\n", 200},
        {"HTTP/1.1   302 Found", 302},
        {"HTTP/1.0 204\r\n", 204},
        {"HTTP/1.0 404", 404},
        {"HTTP/1.0 abc", 0},
        {"HTTP/1.0", 0},
        {"", 0},
        {"HTTP/1.0 99999999999999", 0},
        {"HTTP/1.0 20 OK", 0},
        {"HTTP/1.0 200OK", 0},
        {"HTTP/1.0 -200 OK", 0},
        {"ICY 200 OK\r\n", 0},
        {"xxxxxxxxx200 OK\r\n", 0},
        {"http/1.0 200 OK\r\n", 0},
        {"HTTP/10 200 OK\r\n", 0},
        {"HTTP/1.0\r\n200 OK\r\n", 0},
        {" HTTP/1.0 200 OK\r\n", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseStatusCode(c.header), c.status) << c.header;
    EXPECT_EQ(ParseStatusCode(nullptr), 0);
}

TEST(HttpText, SchemeDecidesTlsAndTheDefaultPort) {
    struct Case {
        const char* url;
        UrlScheme scheme;
        int port;
    } cases[] = {
        {"http://host/v.txt", kSchemeHttp, 80},
        {"HTTP://host/v.txt", kSchemeHttp, 80},
        {"https://host/v.txt", kSchemeHttps, 443},
        {"hTtPs://host:8443/v.txt", kSchemeHttps, 443},
        {"ftp://host/v.txt", kSchemeOther, 80},
        {"httpss://host/", kSchemeOther, 80},
        {"//host/v.txt", kSchemeNone, 80},
        {"host/https://x", kSchemeNone, 80},
        {"https:/host", kSchemeNone, 80},
        {"https//host", kSchemeNone, 80},
        {" https://host", kSchemeNone, 80},
        {"1https://host", kSchemeNone, 80},
        {"", kSchemeNone, 80},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseUrlScheme(c.url), c.scheme) << c.url;
        EXPECT_EQ(DefaultPortOf(ParseUrlScheme(c.url), 80), c.port) << c.url;
    }
    EXPECT_EQ(ParseUrlScheme(nullptr), kSchemeNone);
    // Only https has a port of its own; for http the caller's fallback comes back, here 8080 and
    // not 80.
    EXPECT_EQ(DefaultPortOf(kSchemeHttp, 8080), 8080);
}

TEST(HttpText, HeaderSearchIgnoresCaseAndLeadingSpaces) {
    const char* header =
        "HTTP/1.0 200 OK\r\nlast-modified:   Tue, 15 Nov 1994 08:12:31 GMT\r\ncontent-LENGTH: "
        "12\r\n\r\n";
    const char* date = FindHeaderValue(header, "Last-Modified:");
    ASSERT_NE(date, nullptr);
    char copy[64];
    CopyHeaderValue(date, copy, sizeof(copy));
    EXPECT_STREQ(copy, "Tue, 15 Nov 1994 08:12:31 GMT");
    CopyHeaderValue(date, copy, 4);  // cut to the caller's buffer
    EXPECT_STREQ(copy, "Tue");
    const char* length = FindHeaderValue(header, "Content-Length:");
    ASSERT_NE(length, nullptr);
    // Only two characters are compared, so the check does not depend on what follows the value.
    EXPECT_EQ(std::string(length, 2), "12");
    EXPECT_EQ(FindHeaderValue(header, "Location:"), nullptr);
}

// A name matches only directly after a line feed, with or without a carriage return before it, and
// only up to the first blank line. Without the line-start rule, "Content-Location:" would be taken
// for "Location:". A look-alike must not end the search either, since the real header may follow
// it.
TEST(HttpText, HeaderNameCountsOnlyWholeAtTheStartOfALine) {
    struct Case {
        const char* what;
        const char* header;
        const char* value;  // of "Location:"; null: not found
    } cases[] = {
        {"the name inside a longer name",
         "HTTP/1.0 302 Found\r\nContent-Location: http://a/\r\n\r\n", nullptr},
        {"a prefixed name", "HTTP/1.0 302 Found\r\nX-Location: http://a/\r\n\r\n", nullptr},
        {"in the status line", "HTTP/1.0 302 Location: http://a/\r\n\r\n", nullptr},
        {"inside another header's value",
         "HTTP/1.0 302 Found\r\nX-Note: Location: http://a/\r\n\r\n", nullptr},
        {"a continuation line", "HTTP/1.0 302 Found\r\nX-Note: a\r\n Location: http://a/\r\n\r\n",
         nullptr},
        {"after the blank line", "HTTP/1.0 302 Found\r\n\r\nLocation: http://a/\r\n", nullptr},
        {"after a bare carriage return", "HTTP/1.0 302 Found\r\nX: y\rLocation: http://a/\r\n\r\n",
         nullptr},
        {"the real line after a look-alike",
         "HTTP/1.0 302 Found\r\nContent-Location: http://a/\r\nLOCATION:\t http://b/\r\n\r\n",
         "http://b/"},
        {"lines ended by line feeds alone", "HTTP/1.0 302 Found\nLocation: http://c/\n\n",
         "http://c/"},
        {"empty value", "HTTP/1.0 302 Found\r\nLocation:\r\n\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const char* found = FindHeaderValue(c.header, "Location:");
        // A missing header gives null, while a header with an empty value gives a pointer from
        // which "" is copied; callers can tell the two apart.
        if (!c.value) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        char copy[64];
        CopyHeaderValue(found, copy, sizeof(copy));
        EXPECT_STREQ(copy, c.value);
    }
    EXPECT_EQ(FindHeaderValue("HTTP/1.0 200 OK\r\nX-Content-Length: 2\r\n\r\n", "Content-Length:"),
              nullptr);
    EXPECT_EQ(FindHeaderValue("HTTP/1.0 200 OK\r\nLast-Modified: x\r\n\r\n", "Modified:"), nullptr);
}

// The limit is inclusive: 1000 is accepted and 1234 is kTooLarge. Text that is not plain digits,
// signs included, counts as kAbsent, though trailing blanks are allowed. The length is -1 unless
// the kind is kLength. Wrapping would be harmful because 4294967297 is 2^32 + 1: in 32 bits it
// becomes 1, which would pass the limit.
TEST(HttpText, ContentLengthOnlyTrustsPlainNumbersWithinTheLimit) {
    const int64_t limit = 1000;
    struct Case {
        const char* value;
        ContentLength::Kind kind;
        int64_t length;
    } cases[] = {
        {"1234\r\n", ContentLength::kTooLarge, -1},
        {"1000\r\n", ContentLength::kLength, 1000},
        {"0\r\n", ContentLength::kLength, 0},
        {"12 \r\n", ContentLength::kLength, 12},
        {"-1\r\n", ContentLength::kAbsent, -1},
        {"-5\r\n", ContentLength::kAbsent, -1},
        {"+5\r\n", ContentLength::kAbsent, -1},
        {"abc\r\n", ContentLength::kAbsent, -1},
        {"12abc\r\n", ContentLength::kAbsent, -1},
        {"\r\n", ContentLength::kAbsent, -1},
        // Would wrap to small numbers in 32 or 64 bits.
        {"4294967297\r\n", ContentLength::kTooLarge, -1},
        {"18446744073709551617\r\n", ContentLength::kTooLarge, -1},
        {"99999999999999999999999999999999\r\n", ContentLength::kTooLarge, -1},
    };
    for (const Case& c : cases) {
        ContentLength parsed = ParseContentLength(c.value, limit);
        EXPECT_EQ(parsed.kind, c.kind) << c.value;
        EXPECT_EQ(parsed.length, c.length) << c.value;
    }
}

// No int64_t is greater than this limit, so comparing after the multiplication would come too
// late; the excess has to be noticed before a digit is added. Leading zeros show that the number
// of digits cannot decide it.
TEST(HttpText, ContentLengthNeverOverflowsUnderTheLargestLimit) {
    struct Case {
        const char* value;
        ContentLength::Kind kind;
        int64_t length;
    } cases[] = {
        {"9223372036854775807", ContentLength::kLength, INT64_MAX},
        {"9223372036854775808", ContentLength::kTooLarge, -1},
        {"1234567892345678910123", ContentLength::kTooLarge, -1},
        {"00000000000000000000000042", ContentLength::kLength, 42},
    };
    for (const Case& c : cases) {
        ContentLength parsed = ParseContentLength(c.value, INT64_MAX);
        EXPECT_EQ(parsed.kind, c.kind) << c.value;
        EXPECT_EQ(parsed.length, c.length) << c.value;
    }
    EXPECT_EQ(ParseContentLength("0", 0).kind, ContentLength::kLength);
    EXPECT_EQ(ParseContentLength("1", 0).kind, ContentLength::kTooLarge);
}

// Three bytes become four characters; one byte left over ends in "==" and two end in "=". The
// bytes ff fe fd check that values above 127 are not sign-extended: their 6-bit groups are 63, 63,
// 59 and 61, giving "//79".
TEST(HttpText, Base64MatchesTheStandardAlphabetAndPadding) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"Aladdin:open sesame", "QWxhZGRpbjpvcGVuIHNlc2FtZQ=="},
        {"\xff\xfe\xfd", "//79"},
    };
    for (const Case& c : cases) {
        // The caller owns the returned array and must free it with delete[], which this pointer
        // type does.
        std::unique_ptr<char[]> encoded(Base64Encode(c.in, static_cast<int>(strlen(c.in))));
        ASSERT_NE(encoded, nullptr);
        EXPECT_STREQ(encoded.get(), c.out);
    }
    // Empty or null input gives null, not an empty string, so callers must check before using the
    // result.
    EXPECT_EQ(Base64Encode("x", 0), nullptr);
    EXPECT_EQ(Base64Encode(nullptr, 3), nullptr);
}
