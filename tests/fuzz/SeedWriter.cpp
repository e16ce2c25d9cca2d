// Writes the seed corpora of the fuzz targets from the program's own code: records built as a
// first start builds them and changed as the engine changes them, a backup archive written the
// way a backup writes it, HTTP replies as a server sends them. Run by tests/fuzz/make-seeds;
// the output is committed under tests/fuzz/corpus/<target>/.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "EngineActions.h"
#include "dialogs/MainListRows.h"
#include "engine/EntryList.h"
#include "engine/ProfileText.h"
#include "engine/ProfileTriggers.h"
#include "engine/Records.h"
#include "framework/ConfigArchive.h"
#include "framework/ZipArchive.h"
#include "update/VersionCheck.h"

namespace {

std::string g_root;
int g_failures = 0;

void Write(const std::string& target, const std::string& name, const void* bytes, size_t size) {
    const std::string folder = g_root + "/" + target;
    mkdir(folder.c_str(), 0755);
    const std::string path = folder + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(bytes, 1, size, file) != size || std::fclose(file) != 0) {
        std::fprintf(stderr, "seed-writer: cannot write %s\n", path.c_str());
        ++g_failures;
    }
}
void Write(const std::string& target, const std::string& name, const std::string& bytes) {
    Write(target, name, bytes.data(), bytes.size());
}

std::string Bytes(const void* record, size_t size) {
    return std::string(static_cast<const char*>(record), size);
}

std::string ReadFile(const std::string& path) {
    std::string bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return bytes;
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0) bytes.append(buffer, got);
    std::fclose(file);
    return bytes;
}

void HttpSeeds() {
    const char* const replies[][2] = {
        {"reply-200",
         "HTTP/1.1 200 OK\r\nDate: Thu, 17 Dec 2026 02:00:00 GMT\r\n"
         "Last-Modified: Wed, 16 Dec 2026 12:00:00 GMT\r\nContent-Length: 6\r\n"
         "Content-Type: text/plain\r\nConnection: close\r\n\r\n"},
        {"reply-301",
         "HTTP/1.1 301 Moved Permanently\r\nLocation: https://www.example.org/"
         "panewright/version.txt\r\nContent-Length: 0\r\n\r\n"},
        {"reply-404", "HTTP/1.0 404 Not Found\r\nContent-Length:   123456789012\r\n\r\n"},
        {"reply-no-length", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"},
        {"url-update", "https://www.example.org/panewright/version.txt"},
        {"url-credentials", "http://user:secret@proxy.example.org:8080/path@x"},
        {"url-port", "http://127.0.0.1:65535/"},
    };
    for (const auto& reply : replies) Write("HttpText", reply[0], std::string(reply[1]));
}

void VersionSeeds() {
    UpdateCheckRecord record = {};
    StoreCheck(record, "2.5.1", 1798761600);
    Write("Version", "record-and-reply", Bytes(&record, sizeof(record)) + "2.5.1\r\n");
    UpdateCheckRecord off = {};
    ApplyAutomaticCheckBox(off, false);
    Write("Version", "record-off-and-signs", Bytes(&off, sizeof(off)) + " +1. -0.\t99999999999");
    Write("Version", "short-record", std::string("1.0.0"));
}

void NameSeeds() {
    const char* const names[][2] = {
        {"default", "Default"}, {"file-name", "Profile-Work.nxp"}, {"device", "COM1.txt"},
        {"climb", "a..b"},      {"spaces", "Home Office"},
    };
    for (const auto& name : names) Write("ProfileName", name[0], std::string(name[1]));

    const std::string manifest = BuildManifest("Profile-*.nxp;Options.nxp", 1, 0, 0);
    const std::pair<const char*, std::string> entries[] = {
        {"data-file", std::string("C:\\Users\\Ann\\AppData\\Roaming\\Panewright") + '\0' +
                          "C:\\Users\\Ann\\AppData\\Roaming\\Panewright\\Options.nxp"},
        {"subfolder", std::string("sub/Profile-Work.nxp") + '\0' + "C:\\D\\sub\\x.nxp"},
        {"climb", std::string("a/../../Windows/win.ini")},
        {"device", std::string("logs\\NUL .txt")},
        {"manifest", manifest},
    };
    for (const auto& entry : entries) Write("EntryName", entry.first, entry.second);
}

void CommandLineSeeds() {
    const char* const lines[][2] = {
        {"profile", "-PROFILE Work -MINIMIZE"},
        {"quit", "-QUIT -WAITFORDATAPATH"},
        {"quoted", "\"C:\\Program Files\\Panewright\\x.exe\" -AUTOSTART \"a b\" c"},
        {"handed-over", "-SHOW -PROFILE \"Home Office\""},
    };
    for (const auto& line : lines) Write("CommandLine", line[0], std::string(line[1]));
}

// A profile after a first start met a few windows, cut after its window entries (the rest of a
// fresh record is zero).
std::string MetProfile(ProfileRecord& profile) {
    BuildDefaultProfile(profile, "Panewright");
    EngineActions actions;
    const NewWindowFacts windows[] = {
        {"Untitled - Notepad", "Notepad", "C:\\Windows\\notepad.exe", 0x10010, false},
        {"Documents", "CabinetWClass", "C:\\Windows\\explorer.exe", 0x20020, true},
    };
    for (const NewWindowFacts& window : windows) MatchWindow(profile, window, 0, actions);
    WindowEntry& twoParts = profile.windows[1];
    std::memcpy(twoParts.caption, "Docu\0ments", 11);
    twoParts.captionMode = MM_CONTAINS;
    twoParts.actionFlags |= AF_KEEP | AF_IGNORE_IF_EXISTS;
    const size_t end = offsetof(ProfileRecord, windows) +
                       static_cast<size_t>(profile.windowCount) * sizeof(WindowEntry);
    return Bytes(&profile, end);
}

void RecordSeeds(ProfileRecord& profile) {
    SettingsRecord settings;
    BuildDefaultSettings(settings, true, "Default");
    Write("Records", "options", std::string(1, '\0') + Bytes(&settings, sizeof(settings)));
    settings.sortColumn = 3;
    settings.sortDirection = -1;
    Write("Records", "options-short", std::string(1, '\0') + Bytes(&settings, 320));

    const std::string met = MetProfile(profile);
    Write("Records", "profile-met", std::string(1, '\1') + met);
    Write("Records", "profile-header", std::string(1, '\1') + met.substr(0, 16));

    ProfileTrigger trigger = {1, (2 | 1) << 8 | 'H', 1, 1, 0, 0, 1280, 1024};
    Write("Records", "trigger", std::string(1, '\2') + Bytes(&trigger, sizeof(trigger)));
    trigger.originX = kAnyScreenValue;
    Write("Records", "trigger-any", std::string(1, '\2') + Bytes(&trigger, sizeof(trigger)));

    int32_t widths[kMainListColumns];
    DefaultColumnWidths(600, 17, widths);
    Write("Records", "column-widths", std::string(1, '\3') + Bytes(widths, sizeof(widths)));

    const WindowEntry& entry = profile.windows[0];
    Write("Match", "own-window",
          Bytes(&entry, sizeof(entry)) + "Untitled - Notepad" + '\0' + "Notepad" + '\0' +
              "C:\\Windows\\notepad.exe");
    const WindowEntry& special = profile.windows[1];
    Write("Match", "two-parts",
          Bytes(&special, sizeof(special)) + "My Documents" + '\0' + "CabinetWClass" + '\0' +
              "explorer.exe");
    WindowEntry ends = {};
    SetCaption(ends, "Notepad", MM_ENDS_WITH);
    SetProgram(ends, "notepad.exe", MM_NOT_CONTAINS);
    SetClass(ends, "Note", MM_BEGINS_WITH);
    Write("Match", "modes",
          Bytes(&ends, sizeof(ends)) + "a - Notepad" + '\0' + "Notepad" + '\0' + "C:\\x.exe");
}

// Archives written the way a backup writes them: the manifest under the product's name, then the
// data files under their names relative to the data folder.
void ArchiveSeeds(ProfileRecord& profile, const std::string& scratch) {
    SettingsRecord settings;
    BuildDefaultSettings(settings, true, "Default");
    UpdateCheckRecord update = {};
    StoreCheck(update, "1.0.0", 1798761600);
    const std::string manifest = BuildManifest("", 1, 0, 0);
    const std::string met = MetProfile(profile);
    const struct {
        const char* seed;
        std::vector<std::pair<std::string, std::string>> entries;
    } archives[] = {
        {"backup",
         {{"Panewright", manifest},
          {"Options.nxp", Bytes(&settings, sizeof(settings))},
          {"(NRX)UpdateCheck.nxp", Bytes(&update, sizeof(update))},
          {"Profile-Work.nxp", met}}},
        {"manifest-only", {{"Panewright", BuildManifest("Options.nxp", 1, 0, 0)}}},
        {"hostile-names",
         {{"Panewright", manifest},
          {"../Options.nxp", "x"},
          {"sub/Profile-A.nxp", met.substr(0, 16)},
          {"CON.nxp", ""}}},
    };
    for (const auto& archive : archives) {
        const std::string path = scratch + "/" + archive.seed;
        CZipWriter writer;
        bool ok = writer.Create(path.c_str());
        for (const auto& entry : archive.entries)
            ok = ok && writer.AddFromMemory(entry.first.c_str(), entry.second.data(),
                                            entry.second.size());
        ok = writer.Close() && ok;
        if (!ok) {
            std::fprintf(stderr, "seed-writer: cannot write the archive %s\n", path.c_str());
            ++g_failures;
            continue;
        }
        Write("ZipReader", archive.seed, ReadFile(path));
        std::remove(path.c_str());
    }
}

// Profile texts as an export writes them, and as a person writes one by hand.
void ProfileTextSeeds(const ProfileRecord& profile) {
    std::string text;
    TextError error;
    if (!WriteProfileText(profile, true, Latin1Codec(), &text, &error)) {
        std::fprintf(stderr, "seed-writer: %s\n", error.message.c_str());
        ++g_failures;
    }
    Write("ProfileText", "export", text);
    Write("ProfileText", "by-hand",
          std::string("\xEF\xBB\xBF# rules\r\n[Template]\r\ncaption = Caf\xC3\xA9 \r\n"
                      "caption-second = \"b\\\"\\x09\"\ncaption-mode = contains\n"
                      "actions = move execute 1048576\ncommand = run.exe;-a\n[window]\n"
                      "state = 99\ncaption-length = -3\n[trigger]\nhotkey-modifiers = ctrl 16\n"
                      "screen-left = any\n"));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seed_writer CORPUS-FOLDER SCRATCH-FOLDER\n");
        return 2;
    }
    g_root = argv[1];
    mkdir(g_root.c_str(), 0755);
    // 4.9 MB: not on the stack.
    std::vector<ProfileRecord> profile(1);
    HttpSeeds();
    VersionSeeds();
    NameSeeds();
    CommandLineSeeds();
    RecordSeeds(profile[0]);
    ArchiveSeeds(profile[0], argv[2]);
    ProfileTextSeeds(profile[0]);
    return g_failures ? 1 : 0;
}
