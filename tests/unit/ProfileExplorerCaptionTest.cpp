// The Explorer caption learned at the first start goes into the profile's templates only when it
// is a general caption, not the title of the folder that was opened to learn it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/ExplorerCaption.h"
#include "engine/Records.h"

namespace {

// What counts is the folder's last component: "Exploring - Tools" names the folder Tools, while
// "File Explorer" does not name C:\Program Files\Panewright.
TEST(ProfileExplorerCaption, CaptionThatNamesTheOpenedFolderIsNoGeneralCaption) {
    const struct {
        const char* caption;
        const char* folder;
        bool namesFolder;
    } cases[] = {
        {"Panewright", "C:\\Program Files\\Panewright", true},
        {"C:\\Program Files\\Panewright", "C:\\Program Files\\Panewright", true},
        {"File Explorer", "C:\\Program Files\\Panewright", false},
        {"Exploring - Tools", "Tools", true},
        {"Explorer", "Tools", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaptionNamesFolder(c.caption, c.folder), c.namesFolder) << c.caption;
    EXPECT_STREQ(LastPathComponent("C:\\a\\b"), "b");
    // Without a separator the whole text is the last component.
    EXPECT_STREQ(LastPathComponent("plain"), "plain");
}

TEST(ProfileExplorerCaption, CopiedIntoTheExplorerTemplateAndDefaultCaptionTemplatesOnly) {
    auto profile = std::make_unique<ProfileRecord>();
    BuildDefaultProfile(*profile, "Panewright");
    WindowEntry specials[3];
    BuildSpecialTemplates(specials, kDefaultExplorerCaption);
    // The three test slots go right behind the default templates. Raising the count by two further
    // down takes in the first two and leaves the third outside.
    const int count = profile->templateCount;
    SetCaption(profile->templates[count], "Windows Explorer", MM_MATCHES);
    SetCaption(profile->templates[count + 1], "Windows Explorer - C:\\", MM_BEGINS_WITH);
    // Beyond the count: an unused slot stays as it is.
    SetCaption(profile->templates[count + 2], "Windows Explorer", MM_MATCHES);
    profile->templateCount = count + 2;

    CopyExplorerCaptionIntoTemplates("File Explorer", specials[ST_EXPLORER], *profile);
    EXPECT_STREQ(specials[ST_EXPLORER].caption, "File Explorer");
    EXPECT_EQ(specials[ST_EXPLORER].captionLength, 13);
    const WindowEntry& copied = profile->templates[count];
    EXPECT_STREQ(copied.caption, "File Explorer");
    EXPECT_EQ(copied.captionLength, 13);
    // EXPECT_STREQ stops at the first zero, so the tail is compared separately. The old caption
    // has 16 characters and the new one 13, so a copy without padding would leave "er" at offsets
    // 14 and 15, just where a second caption part begins.
    EXPECT_EQ(std::memcmp(copied.caption + 13, std::string(kCaptionSize - 13, '\0').data(),
                          kCaptionSize - 13),
              0)
        << "the rest of the field is zeroed";
    EXPECT_STREQ(profile->templates[count + 1].caption, "Windows Explorer - C:\\");
    EXPECT_STREQ(profile->templates[count + 2].caption, "Windows Explorer");
}

}  // namespace
