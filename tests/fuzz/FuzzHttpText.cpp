// The HTTP text functions over any reply header or URL a server or an installation record can
// hand over: host parts, ports, the status line, header values, Content-Length, base64.
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "net/HttpText.h"

namespace {

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    // Padding '=' also ends up here, so the decoder has to handle it before calling.
    return -1;
}

// Decodes what Base64Encode wrote, so the fuzzer can check the bytes come back unchanged.
std::string Base64Decode(const char* text) {
    std::string out;
    const size_t length = std::strlen(text);
    FUZZ_CHECK(length % 4 == 0);
    for (size_t i = 0; i < length; i += 4) {
        int v[4];
        // Padding counts as zero bits, while a character outside the alphabet gives -1 and fails
        // the check below before it can be shifted.
        for (int k = 0; k < 4; ++k) v[k] = text[i + k] == '=' ? 0 : Base64Value(text[i + k]);
        for (int k = 0; k < 4; ++k) FUZZ_CHECK(v[k] >= 0);
        // Four 6-bit values make 24 bits, the first one highest. "TQ==" gives 19, 16, 0, 0, so the
        // group is 0x4D0000: the top byte 0x4D is written and the two '=' hold back the other two.
        const uint32_t group = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
        out += static_cast<char>(group >> 16);
        if (text[i + 2] != '=') out += static_cast<char>((group >> 8) & 0xFF);
        if (text[i + 3] != '=') out += static_cast<char>(group & 0xFF);
    }
    return out;
}

void CheckUrl(const char* url) {
    char host[256];
    const bool hasHost = UrlHostPart(url, host, sizeof(host));
    if (hasHost) FUZZ_CHECK(std::strlen(host) < sizeof(host) && !std::strchr(host, '/'));

    // The address kept without credentials has the same host.
    char clean[1040];
    if (UrlWithoutUserInfo(url, clean, sizeof(clean))) {
        FUZZ_CHECK(std::strlen(clean) <= std::strlen(url));
        char cleanHost[256];
        // The hosts are compared only when the full URL had one; otherwise there is nothing to
        // compare with.
        if (hasHost) {
            FUZZ_CHECK(UrlHostPart(clean, cleanHost, sizeof(cleanHost)));
            FUZZ_CHECK(std::strcmp(host, cleanHost) == 0);
        }
    }
    // Room for three characters and the NUL. Refusing a longer text is accepted, but a reported
    // success must fit.
    char tiny[4];
    if (UrlHostPart(url, tiny, sizeof(tiny))) FUZZ_CHECK(std::strlen(tiny) < sizeof(tiny));
    if (UrlWithoutUserInfo(url, tiny, sizeof(tiny))) FUZZ_CHECK(std::strlen(tiny) < sizeof(tiny));

    char name[256];
    // Starts outside the valid range, so a success that leaves the port unset fails the check.
    int port = -1;
    if (SplitHostPort(url, 443, name, sizeof(name), &port)) {
        FUZZ_CHECK(name[0] != '\0' && std::strlen(name) < sizeof(name));
        FUZZ_CHECK(port >= 1 && port <= 65535);
    }
}

void CheckHeader(const char* header) {
    const int status = ParseStatusCode(header);
    FUZZ_CHECK(status >= 0 && status <= 999999999);

    static const char* const kNames[] = {"Content-Length:", "Location:", "Modified:", ""};
    for (const char* name : kNames) {
        const char* value = FindHeaderValue(header, name);
        if (!value) continue;
        // A value may start at the header's final NUL, which is an empty value.
        FUZZ_CHECK(value >= header && value <= header + std::strlen(header));
        char copy[260];
        CopyHeaderValue(value, copy, sizeof(copy));
        FUZZ_CHECK(std::strlen(copy) < sizeof(copy) && !std::strpbrk(copy, "\r\n"));
        // Only the NUL fits here, so the copy must come out empty whatever the value is.
        char one[1];
        CopyHeaderValue(value, one, sizeof(one));
        FUZZ_CHECK(one[0] == '\0');
        // With a limit of 0, only a length of 0 may be reported as kLength; every other kind must
        // carry -1.
        for (int64_t limit : {int64_t{0}, int64_t{16 * 1024 * 1024}, INT64_MAX}) {
            const ContentLength length = ParseContentLength(value, limit);
            if (length.kind == ContentLength::kLength)
                FUZZ_CHECK(length.length >= 0 && length.length <= limit);
            else
                FUZZ_CHECK(length.length == -1);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = InputText(data, size);
    CheckUrl(text.c_str());
    CheckHeader(text.c_str());

    // Base64 carries proxy credentials: a few hundred bytes at most.
    if (size > 0 && size <= 1024) {
        char* encoded = Base64Encode(data, static_cast<int>(size));
        FUZZ_CHECK(encoded != nullptr);
        // Each started group of three bytes becomes four characters: 4 bytes give (4 + 2) / 3 * 4
        // = 8.
        FUZZ_CHECK(std::strlen(encoded) == (size + 2) / 3 * 4);
        const std::string decoded = Base64Decode(encoded);
        FUZZ_CHECK(decoded.size() == size && std::memcmp(decoded.data(), data, size) == 0);
        // Wiped before the release, while strlen can still measure the text; the buffer belongs to
        // this caller.
        WipeBytes(encoded, std::strlen(encoded));
        delete[] encoded;
    }
    return 0;
}
