// A window that no entry fits: every entry of a full Windows list (4096) and Templates list
// (1024) is compared before a new entry is made. This is the slowest path of every new window.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/Match.h"
#include "engine/Records.h"

namespace {

// Builds the profile on the heap, as it holds 5120 entries. The default profile is laid down
// first, then both loops overwrite every slot, so no default entry is left that could match the
// benchmark's window.
std::unique_ptr<ProfileRecord> FullProfile() {
    auto profile = std::make_unique<ProfileRecord>();
    BuildDefaultProfile(*profile, "Panewright");
    const MatchMode modes[] = {MM_MATCHES, MM_CONTAINS, MM_BEGINS_WITH, MM_ENDS_WITH};
    for (int i = 0; i < kMaxWindowEntries; ++i) {
        WindowEntry& entry = profile->windows[i];
        std::string n = std::to_string(i);
        // The captions differ only in their number, as in "Document 7.txt - Editor", while class
        // and program are the same in all window entries.
        SetCaption(entry, ("Document " + n + ".txt - Editor").c_str(), MM_MATCHES);
        SetClass(entry, "EditorWindowClass", MM_MATCHES);
        SetProgram(entry, "C:\\Program Files\\Editor\\editor.exe", MM_MATCHES);
        entry.actionFlags = 0x0F;
    }
    profile->windowCount = kMaxWindowEntries;
    for (int i = 0; i < kMaxTemplateEntries; ++i) {
        WindowEntry& entry = profile->templates[i];
        std::string n = std::to_string(i);
        // The four modes take turns: entry 0 must match whole, 1 contain, 2 begin with, 3 end with
        // its text, and entry 4 starts over.
        SetCaption(entry, ("Report " + n).c_str(), modes[i % 4]);
        SetClass(entry, ("Class" + n).c_str(), MM_MATCHES);
        entry.actionFlags = 0x0F;
    }
    profile->templateCount = kMaxTemplateEntries;
    return profile;
}

void BM_FullListMiss(benchmark::State& state) {
    // Built before the timed loop, so filling the lists is not measured.
    auto profile = FullProfile();
    const char* caption = "Untitled - Notepad";
    const char* windowClass = "Notepad";
    const char* program = "C:\\Windows\\System32\\notepad.exe";
    for (auto _ : state) {
        int w = FindMatchingEntry(profile->windows, profile->windowCount, caption, windowClass,
                                  program);
        int t = FindMatchingEntry(profile->templates, profile->templateCount, caption, windowClass,
                                  program);
        // Keeps the compiler from dropping the searches because their results are otherwise hardly
        // used.
        benchmark::DoNotOptimize(w);
        benchmark::DoNotOptimize(t);
        // Both searches must miss: a hit would mean that the full lists were not the case being
        // measured.
        if (w != -1 || t != -1) state.SkipWithError("an entry matched");
    }
}
// Nine repetitions are run, and only their aggregates, such as mean and median, are printed.
BENCHMARK(BM_FullListMiss)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly();

}  // namespace
