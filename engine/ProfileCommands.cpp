/*
 * Lists the command lines a profile would run and recognises profile file names. Raw bytes are
 * judged as a record image and copied into a record before the same filter runs over its two
 * lists, Windows ahead of templates. That filter keeps list order and repeats duplicates.
 */
#include "engine/ProfileCommands.h"

#include <cstring>
#include <memory>
#include <new>

#include "engine/ProfileTriggers.h"
#include "framework/ConfigArchive.h"
#include "framework/RecordImage.h"

namespace {

void AddCommands(const WindowEntry* entries, int count, std::vector<std::string>* commands) {
    for (int i = 0; i < count; ++i) {
        const WindowEntry& entry = entries[i];
        if (!(entry.actionFlags & AF_EXECUTE)) continue;
        // The length is bounded by the field, so a command that fills it without a zero is not
        // read past its end.
        const size_t length = strnlen(entry.command, sizeof(entry.command));
        if (length) commands->emplace_back(entry.command, length);
    }
}

}  // namespace

std::vector<std::string> ExecuteCommandsOf(const ProfileRecord& profile) {
    std::vector<std::string> commands;
    AddCommands(profile.windows, ValidCount(profile.windowCount, kMaxWindowEntries), &commands);
    AddCommands(profile.templates, ValidCount(profile.templateCount, kMaxTemplateEntries),
                &commands);
    return commands;
}

std::vector<std::string> ExecuteCommandsOfImage(const void* bytes, size_t length) {
    if (JudgeRecordImage(bytes, length, sizeof(ProfileRecord)) != RI_ACCEPT) return {};
    // Read through a record of its own rather than through a cast of the caller's bytes.
    std::unique_ptr<ProfileRecord> profile(new (std::nothrow) ProfileRecord);
    if (!profile) return {};
    std::memcpy(profile.get(), bytes, sizeof(ProfileRecord));
    return ExecuteCommandsOf(*profile);
}

bool IsProfileFileName(const char* relativeName) {
    if (!relativeName || std::strchr(relativeName, '\\') || std::strchr(relativeName, '/'))
        return false;
    const size_t length = std::strlen(relativeName);
    const size_t prefix = std::strlen(kProfileFilePrefix);
    // The strict comparison demands at least one character between prefix and extension, so
    // "Profile-.nxp" fails and "Profile-a.nxp" passes; it also keeps length - 4 from wrapping.
    return length > prefix + 4 && SameLetters(relativeName, kProfileFilePrefix, prefix) &&
           SameLetters(relativeName + length - 4, ".nxp", 4);
}
