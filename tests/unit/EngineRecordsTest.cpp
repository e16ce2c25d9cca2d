// The records are file formats: a freshly built default profile and settings record are
// compared byte for byte with images built by hand from the documented offsets.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/Records.h"

namespace {

// Builds the expected bytes of a record by offset, without using the record structs, so a layout
// mistake there cannot hide itself. Bytes not written stay zero and are compared too. An offset
// beyond the image makes at() throw instead of writing outside the buffer.
class Image {
  public:
    explicit Image(size_t size) : bytes_(size, 0) {}
    void Int32(size_t offset, uint32_t value) {
        // Lowest byte first: 0x0001040F is stored as 0F 04 01 00.
        for (int i = 0; i < 4; ++i) bytes_.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
    }
    void Int16(size_t offset, uint16_t value) {
        bytes_.at(offset) = static_cast<uint8_t>(value);
        bytes_.at(offset + 1) = static_cast<uint8_t>(value >> 8);
    }
    void Byte(size_t offset, uint8_t value) { bytes_.at(offset) = value; }
    void Text(size_t offset, const char* text) {
        // No NUL is written; the zero fill ends the text.
        for (size_t i = 0; text[i]; ++i) bytes_.at(offset + i) = static_cast<uint8_t>(text[i]);
    }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
};

// The first differing offset, for a readable failure.
long FirstDifference(const void* actual, const std::vector<uint8_t>& expected) {
    // The caller's object must be at least expected.size() bytes long, as that many are read from
    // it.
    const uint8_t* a = static_cast<const uint8_t*>(actual);
    for (size_t i = 0; i < expected.size(); ++i)
        if (a[i] != expected[i]) return static_cast<long>(i);
    return -1;
}

// One default template at its place in a profile image: modes "Matches", empty program,
// delays 2000 and 1000, lengths set.
void PutTemplate(Image& image, size_t base, const char* caption, const char* windowClass,
                 uint32_t flags) {
    image.Text(base + 0, caption);
    // The caption occupies 260 bytes and the class, from 263, 128 bytes, so each 16-bit length
    // directly follows its text, at 260 and 391.
    image.Int16(base + 260, static_cast<uint16_t>(std::strlen(caption)));
    image.Text(base + 263, windowClass);
    image.Int16(base + 391, static_cast<uint16_t>(std::strlen(windowClass)));
    image.Int32(base + 657, flags);
    image.Int32(base + 681, 2000);
    image.Int32(base + 685, 1000);
}

TEST(EngineRecords, DefaultProfileIsByteExact) {
    Image image(4920372);
    image.Int32(0, 1);  // enabled
    image.Int32(3936272, 8);
    // The entries start right after their count and are 961 bytes apart, so the last of the eight
    // starts at 3936276 + 7 * 961 = 3943003.
    const size_t templates = 3936276;
    PutTemplate(image, templates + 0 * 961, "Windows Explorer", "CabinetWClass", 0x0001040F);
    PutTemplate(image, templates + 1 * 961, "WordPad", "WordPadClass", 0x0000040F);
    PutTemplate(image, templates + 2 * 961, "Untitled - Notepad", "Notepad", 0x0000040F);
    PutTemplate(image, templates + 3 * 961, "new  1 - Notepad++", "Notepad++", 0x0000050F);
    PutTemplate(image, templates + 4 * 961, "Panewright", "#32770", 0x0000000F);
    PutTemplate(image, templates + 5 * 961, "", "#32770", 0x00000003);
    PutTemplate(image, templates + 6 * 961, "", "Ghost", 0x00000100);
    PutTemplate(image, templates + 7 * 961, "", "Progman", 0x00000100);

    // The record takes about 4.9 MB, more than the usual 1 MB Windows stack holds, so it lives on
    // the heap.
    auto profile = std::make_unique<ProfileRecord>();
    std::memset(profile.get(), 0xCC, sizeof(ProfileRecord));  // every byte must be written
    BuildDefaultProfile(*profile, "Panewright");
    EXPECT_EQ(FirstDifference(profile.get(), image.Bytes()), -1);
}

TEST(EngineRecords, DefaultSettingsAreByteExact) {
    // Both values of learn must give the same image except for the field at offset 36. Offsets the
    // image does not set, such as 20 and 24, are expected to be zero.
    for (bool learn : {false, true}) {
        Image image(562);
        image.Int32(0, 2);
        image.Int32(4, 1);
        image.Int32(8, 1);
        image.Int32(12, 1);
        image.Int32(16, 1);
        image.Int32(28, 1);
        image.Int32(36, learn ? 1 : 0);
        image.Text(40, "Windows Explorer");
        image.Text(300, "Default");
        image.Text(560, "^");

        SettingsRecord settings;
        std::memset(&settings, 0xCC, sizeof(settings));
        BuildDefaultSettings(settings, learn, "Default");
        EXPECT_EQ(FirstDifference(&settings, image.Bytes()), -1) << "learn " << learn;
    }
}

TEST(EngineRecords, SpecialTemplatesAreByteExact) {
    Image explorer(961);
    explorer.Text(0, "Windows Explorer");
    explorer.Int16(260, 16);
    explorer.Text(263, "CabinetWClass");
    explorer.Int16(391, 13);
    explorer.Int32(657, 0x0001040F);
    // This differs from the "Windows Explorer" entry of the default profile, which has 2000 at
    // this offset.
    explorer.Int32(681, 1000);
    explorer.Int32(685, 1000);

    // The class text is present here, but its length at 391 stays zero, unlike in the explorer
    // entry. Filling in the 13 would break the comparison.
    Image notExplorer(961);
    notExplorer.Byte(262, 1);
    notExplorer.Text(263, "CabinetWClass");
    notExplorer.Byte(393, 4);
    notExplorer.Int32(657, 0x100);

    // No text is set, so the caption, the class and their lengths must all come out as zero.
    Image freeze(961);
    freeze.Byte(262, 1);
    freeze.Byte(393, 1);
    freeze.Byte(656, 1);
    freeze.Int32(657, 0x100);

    WindowEntry special[3];
    std::memset(special, 0xCC, sizeof(special));
    BuildSpecialTemplates(special, "Windows Explorer");
    EXPECT_EQ(FirstDifference(&special[0], explorer.Bytes()), -1);
    EXPECT_EQ(FirstDifference(&special[1], notExplorer.Bytes()), -1);
    EXPECT_EQ(FirstDifference(&special[2], freeze.Bytes()), -1);
}

TEST(EngineRecords, PatternTextsAreCutToTheirFields) {
    WindowEntry entry;
    std::memset(&entry, 0xCC, sizeof(entry));
    // 400 characters exceed both fields. Each setter keeps one byte for the NUL and stores the
    // length after cutting: 259 of 260 for the caption, 127 of 128 for the class.
    std::string longText(400, 'x');
    SetCaption(entry, longText.c_str(), MM_MATCHES);
    SetClass(entry, longText.c_str(), MM_MATCHES);
    SetProgram(entry, "C:\\a.exe", MM_ENDS_WITH);
    // The unary plus passes a temporary value. EXPECT_EQ takes its arguments by reference, and a
    // 16-bit field at an odd offset, such as classLength at 391, cannot be bound to one properly.
    EXPECT_EQ(+entry.captionLength, 259);
    EXPECT_EQ(+entry.caption[259], '\0');
    EXPECT_EQ(+entry.classLength, 127);
    EXPECT_EQ(+entry.windowClass[127], '\0');
    EXPECT_EQ(+entry.programLength, 8);
    EXPECT_EQ(+entry.programMode, MM_ENDS_WITH);
    // The rest of the field is zeroed, so no earlier second part survives.
    for (int i = 8; i < kProgramSize; ++i) ASSERT_EQ(+entry.program[i], '\0') << i;
}

}  // namespace

namespace {

// The profile name read from "Options" becomes part of a file name in the data folder.
TEST(EngineRecords, ProfileNamesThatCouldLeaveTheDataFolderAreRefused) {
    // Dots and spaces are accepted inside a name; only the names "." and ".." as a whole are
    // refused for their dots.
    for (const char* name : {"Default", "Work 2", "Home.old", "a-b_c"})
        EXPECT_TRUE(IsSafeProfileName(name)) << name;
    // Separators and the drive colon could point the path at another folder, and the remaining
    // characters, including control characters such as the tab, are not valid in Windows file
    // names.
    for (const char* name : {"", ".", "..", "..\\Options", "a/b", "C:x", "a*", "a?", "x\"y",
                             "<", ">", "|", "tab\there"})
        EXPECT_FALSE(IsSafeProfileName(name)) << name;
}

}  // namespace
