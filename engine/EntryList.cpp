/*
 * Decides what happens in a profile's lists when a window turns up. MatchWindow searches the
 * window entries first and the templates second, has the caller carry out the entry found, then
 * moves a kept window entry to the front or builds a new one there with MakeRoomAtFront and
 * FillNewEntry, in that order. Recently used entries thus gather at the front, and a full list
 * gives up from the back. Both functions that shift window entries also update g_heldEntry, whose
 * index would otherwise point to a different entry.
 */
#include "engine/EntryList.h"

#include <cstring>

#include "engine/Match.h"
#include "engine/Records.h"

HeldEntry g_heldEntry = {false, -1};

namespace {

// Window entries [0, shifted) moved one place back; the entry at `lost` (if any) was overwritten.
void FollowHeldEntry(int shifted, int lost) {
    if (g_heldEntry.inTemplates || g_heldEntry.index < 0) return;
    // With shifted and lost both 5, a held index of 5 becomes -1, 2 becomes 3 and 7 stays.
    if (g_heldEntry.index == lost)
        g_heldEntry.index = -1;
    else if (g_heldEntry.index < shifted)
        ++g_heldEntry.index;
}

}  // namespace

int FindEntryByWindow(const ProfileRecord& profile, uint32_t window) {
    // An hwnd of 0 marks an entry without a window, so a search for 0 would return such an entry.
    if (window == 0) return -1;
    int count = ValidCount(profile.windowCount, kMaxWindowEntries);
    for (int i = 0; i < count; ++i)
        if (profile.windows[i].hwnd == window) return i;
    return -1;
}

void MoveEntryToFront(ProfileRecord& profile, int index) {
    if (index <= 0 || index >= kMaxWindowEntries) return;
    // Copied out first because the move below overwrites this slot.
    WindowEntry moved = profile.windows[index];
    std::memmove(&profile.windows[1], &profile.windows[0],
                 static_cast<size_t>(index) * sizeof(WindowEntry));
    profile.windows[0] = moved;
    // The moved entry itself lands at 0. FollowHeldEntry does not cover that case: it shifts only
    // indexes below the one given.
    if (!g_heldEntry.inTemplates && g_heldEntry.index == index)
        g_heldEntry.index = 0;
    else
        FollowHeldEntry(index, -1);
}

bool MakeRoomAtFront(ProfileRecord& profile) {
    int count = ValidCount(profile.windowCount, kMaxWindowEntries);
    if (count < kMaxWindowEntries) {
        std::memmove(&profile.windows[1], &profile.windows[0],
                     static_cast<size_t>(count) * sizeof(WindowEntry));
        profile.windowCount = count + 1;
        FollowHeldEntry(count, -1);
        return true;
    }
    // Entries behind the dropped one have "Keep" and stay where they are. Slot 0 still holds its
    // old content afterwards, until the caller fills it.
    int dropped = kMaxWindowEntries - 1;
    while (dropped >= 0 && (profile.windows[dropped].actionFlags & AF_KEEP)) --dropped;
    if (dropped < 0) return false;
    std::memmove(&profile.windows[1], &profile.windows[0],
                 static_cast<size_t>(dropped) * sizeof(WindowEntry));
    profile.windowCount = kMaxWindowEntries;
    FollowHeldEntry(dropped, dropped);
    return true;
}

void FillNewEntry(WindowEntry& entry, const ProfileRecord& profile, int matchedTemplate,
                  uint32_t mark, const NewWindowFacts& facts) {
    int templates = ValidCount(profile.templateCount, kMaxTemplateEntries);
    // ReplayMark(2) gives 0x00021234, so this yields 2; ReplayMark(-1) has 0xFFFF in its upper
    // half, which is kNoTemplate.
    uint32_t replayTemplate = mark >> 16;
    if (matchedTemplate >= 0 && matchedTemplate < templates &&
        !(profile.templates[matchedTemplate].actionFlags & AF_ONE_TIME_ONLY)) {
        entry = profile.templates[matchedTemplate];
    } else if (IsReplay(mark) && replayTemplate != kNoTemplate &&
               replayTemplate < static_cast<uint32_t>(templates)) {
        entry = profile.templates[replayTemplate];
        entry.actionFlags &= ~(AF_TEXT_DELAY | AF_TIME_DELAY);
    } else {
        std::memset(&entry, 0, sizeof(entry));
        entry.actionFlags = AF_MOVE | AF_LAST_POSITION | AF_SIZE | AF_LAST_SIZE;
        if (facts.explorer) entry.actionFlags |= AF_VIEW_MODE;
        // The delays are stored for when a delay flag is set; PlanApply does not read them without
        // one.
        entry.textDelayMs = 3000;
        entry.timeDelayMs = 1000;
    }
    // Written after the branches, since each of them replaces the whole entry.
    entry.hwnd = facts.window;
    SetCaption(entry, facts.caption, MM_MATCHES);
    SetClass(entry, facts.windowClass, MM_MATCHES);
    SetProgram(entry, facts.program, MM_MATCHES);
}

MatchOutcome MatchWindow(ProfileRecord& profile, const NewWindowFacts& facts, uint32_t mark,
                         MatchActions& actions) {
    int windowCount = ValidCount(profile.windowCount, kMaxWindowEntries);
    int found = FindMatchingEntry(profile.windows, windowCount, facts.caption, facts.windowClass,
                                  facts.program);
    // Checked before an association is cleared, so this return leaves the profile as it was.
    if (found >= 0 && (profile.windows[found].actionFlags & AF_IGNORE_IF_EXISTS) &&
        profile.windows[found].hwnd != 0)
        return MatchOutcome::IgnoredExisting;

    // A window whose caption changed is handed from its old entry to the one that fits now.
    int previous = FindEntryByWindow(profile, facts.window);
    // This may be the found entry itself; it then gets the handle back below only if it is kept.
    if (previous >= 0) profile.windows[previous].hwnd = 0;

    if (found >= 0) {
        WindowEntry& entry = profile.windows[found];
        bool keep = actions.ApplyEntry(entry, false, mark, -1);
        // A replay of a "Time delay" entry reports false, yet the window is still there and still
        // this entry's: it stays associated so its moves and its closing are still remembered.
        if (!keep && IsReplay(mark) && (entry.actionFlags & AF_TIME_DELAY) &&
            !(entry.actionFlags & (AF_IGNORE | AF_CLOSE)))
            keep = true;
        if (keep) {
            // Set before the move: afterwards the reference names whichever entry has shifted into
            // this slot.
            entry.hwnd = facts.window;
            MoveEntryToFront(profile, found);
        }
        return MatchOutcome::WindowEntry;
    }

    int templateCount = ValidCount(profile.templateCount, kMaxTemplateEntries);
    int matched = FindMatchingEntry(profile.templates, templateCount, facts.caption,
                                    facts.windowClass, facts.program);
    // Without a matching template, matched is -1 and the new entry starts from a replayed template
    // or the defaults.
    if (matched >= 0 && !actions.ApplyEntry(profile.templates[matched], true, mark, matched))
        return MatchOutcome::NotRemembered;

    // A matched template has already been applied here, so a full list costs only the remembering.
    if (!MakeRoomAtFront(profile)) return MatchOutcome::ListFull;
    FillNewEntry(profile.windows[0], profile, matched, mark, facts);
    actions.RecordNewEntry(profile.windows[0]);
    return MatchOutcome::NewEntry;
}
