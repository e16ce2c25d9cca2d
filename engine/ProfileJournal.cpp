#include "engine/ProfileJournal.h"

#include <cstddef>
#include <cstring>

#include "engine/EntryList.h"
#include "engine/Records.h"
#include "framework/Crc32.h"

namespace {

// The three patterns with their lengths and modes come first in an entry.
constexpr size_t kIdentityBytes = offsetof(WindowEntry, actionFlags);

void PutU32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint32_t GetU32(const unsigned char* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

bool IsRecordMagic(uint32_t value) {
    return value == kJournalEntryMagic || value == kJournalFrontMagic;
}

}  // namespace

std::string JournalHeaderBytes(uint64_t profileStamp) {
    std::string out;
    PutU32(out, kJournalHeaderMagic);
    PutU32(out, kJournalVersion);
    PutU32(out, static_cast<uint32_t>(profileStamp));
    PutU32(out, static_cast<uint32_t>(profileStamp >> 32));
    PutU32(out, Crc32(out.data(), out.size()));
    return out;
}

std::string JournalRecordBytes(const JournalChange& change) {
    std::string out;
    out.reserve(kJournalRecordSize);
    PutU32(out, change.toFront ? kJournalFrontMagic : kJournalEntryMagic);
    PutU32(out, Crc32(&change.entry, sizeof(change.entry)));
    out.append(reinterpret_cast<const char*>(&change.entry), sizeof(change.entry));
    return out;
}

JournalContents ParseJournal(const void* data, size_t size) {
    JournalContents contents;
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (!bytes || size < kJournalHeaderSize) return contents;
    if (GetU32(bytes) != kJournalHeaderMagic || GetU32(bytes + 4) != kJournalVersion ||
        GetU32(bytes + 16) != Crc32(bytes, 16))
        return contents;
    contents.headerValid = true;
    contents.profileStamp = uint64_t{GetU32(bytes + 8)} | uint64_t{GetU32(bytes + 12)} << 32;
    size_t at = kJournalHeaderSize;
    bool inDamage = false;
    while (at < size) {
        const size_t left = size - at;
        const uint32_t magic = GetU32(bytes + at);
        if (left >= kJournalRecordSize && IsRecordMagic(magic) &&
            GetU32(bytes + at + 4) == Crc32(bytes + at + 8, sizeof(WindowEntry))) {
            JournalChange change;
            std::memcpy(&change.entry, bytes + at + 8, sizeof(change.entry));
            change.toFront = magic == kJournalFrontMagic;
            contents.changes.push_back(change);
            at += kJournalRecordSize;
            inDamage = false;
            continue;
        }
        // Not a sound record here: skip to the next place that starts like one.
        if (!inDamage) ++contents.damagedRecords;
        inDamage = true;
        ++at;
        while (at + 4 <= size && !IsRecordMagic(GetU32(bytes + at))) ++at;
        if (at + 4 > size) break;
    }
    return contents;
}

bool SameWindowIdentity(const WindowEntry& a, const WindowEntry& b) {
    return std::memcmp(&a, &b, kIdentityBytes) == 0;
}

bool ReplayJournalChange(ProfileRecord& profile, const JournalChange& change) {
    const int count = ValidCount(profile.windowCount, kMaxWindowEntries);
    for (int i = 0; i < count; ++i) {
        if (!SameWindowIdentity(profile.windows[i], change.entry)) continue;
        profile.windows[i] = change.entry;
        if (change.toFront) MoveEntryToFront(profile, i);
        return true;
    }
    if (!MakeRoomAtFront(profile)) return false;
    profile.windows[0] = change.entry;
    return true;
}

void JournalQueue::Note(const WindowEntry& entry, bool toFront) {
    for (size_t i = 0; i < pending_.size(); ++i) {
        if (!SameWindowIdentity(pending_[i].entry, entry)) continue;
        if (!toFront) {
            pending_[i].entry = entry;  // changed where it stands: its turn in the order stays
            return;
        }
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
    pending_.push_back({entry, toFront});
}

std::string JournalQueue::TakeRecords() {
    std::string records;
    records.reserve(pending_.size() * kJournalRecordSize);
    for (const JournalChange& change : pending_) records += JournalRecordBytes(change);
    pending_.clear();
    return records;
}
