// Profile text files come from anywhere (mail, a share, a script). Whatever the parser accepts
// fits the records, and writing it out and reading that again gives the same bytes.
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/ProfileText.h"

namespace {

// 4.9 MB each: made once, not on the stack.
std::vector<ProfileRecord> g_records(2);

bool Terminated(const char* field, size_t size) {
    return std::memchr(field, 0, size) != nullptr;
}

// A second caption part is written only for the modes that read it.
void DropUnreadSecondParts(ProfileRecord& profile) {
    for (WindowEntry* list : {profile.windows, profile.templates}) {
        const int capacity = list == profile.windows ? kMaxWindowEntries : kMaxTemplateEntries;
        for (int i = 0; i < capacity; ++i) {
            WindowEntry& entry = list[i];
            if (entry.captionMode == MM_CONTAINS || entry.captionMode == MM_NOT_CONTAINS) continue;
            const size_t first = strnlen(entry.caption, kCaptionSize);
            std::memset(entry.caption + first, 0, kCaptionSize - first);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Latin1Codec codec;
    ProfileText parsed;
    TextError error;
    if (!ReadProfileText(text, codec, &parsed, &error)) {
        FUZZ_CHECK(parsed.entries.empty() && !error.message.empty());
        return 0;
    }
    int counts[2] = {0, 0};
    for (const TextEntry& entry : parsed.entries) {
        ++counts[entry.list];
        FUZZ_CHECK(Terminated(entry.entry.caption, kCaptionSize));
        FUZZ_CHECK(Terminated(entry.entry.windowClass, kClassSize));
        FUZZ_CHECK(Terminated(entry.entry.program, kProgramSize));
        FUZZ_CHECK(Terminated(entry.entry.command, kCommandSize));
        FUZZ_CHECK(entry.entry.hwnd == 0 && !(entry.entry.actionFlags & AF_LIST_MARK));
        FUZZ_CHECK(entry.line >= 1);
    }
    FUZZ_CHECK(counts[TL_WINDOWS] <= kMaxWindowEntries);
    FUZZ_CHECK(counts[TL_TEMPLATES] <= kMaxTemplateEntries);

    ProfileRecord& first = g_records[0];
    ReplaceWithProfileText(parsed, &first);
    FUZZ_CHECK(first.windowCount == counts[TL_WINDOWS]);
    FUZZ_CHECK(first.templateCount == counts[TL_TEMPLATES]);

    std::string written;
    FUZZ_CHECK(WriteProfileText(first, true, codec, &written, &error));
    ProfileText again;
    FUZZ_CHECK(ReadProfileText(written, codec, &again, &error));
    ProfileRecord& second = g_records[1];
    ReplaceWithProfileText(again, &second);
    DropUnreadSecondParts(first);
    FUZZ_CHECK(std::memcmp(&first, &second, sizeof(ProfileRecord)) == 0);
    std::string writtenAgain;
    FUZZ_CHECK(WriteProfileText(second, true, codec, &writtenAgain, &error));
    FUZZ_CHECK(writtenAgain == written);
    return 0;
}
