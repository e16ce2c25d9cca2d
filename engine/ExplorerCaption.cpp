/*
 * Looks for a folder's name in a window caption and writes a learned caption over the default one
 * in the templates.
 */
#include "engine/ExplorerCaption.h"

#include <cstring>

#include "engine/Records.h"

const char* LastPathComponent(const char* folder) {
    const char* slash = std::strrchr(folder, '\\');
    return slash ? slash + 1 : folder;
}

bool CaptionNamesFolder(const char* caption, const char* openedFolder) {
    // A path ending in '\' gives an empty component, which strstr finds in any caption, so the
    // result is true.
    const char* component = LastPathComponent(openedFolder);
    return std::strstr(caption, component) != nullptr;
}

void CopyExplorerCaptionIntoTemplates(const char* caption, WindowEntry& explorerTemplate,
                                      ProfileRecord& profile) {
    explorerTemplate.captionLength =
        SetPatternText(explorerTemplate.caption, kCaptionSize, caption);
    const int count = ValidCount(profile.templateCount, kMaxTemplateEntries);
    for (int i = 0; i < count; ++i) {
        WindowEntry& entry = profile.templates[i];
        // Bounded by the field size; a longer caption that merely begins with the default is left
        // alone.
        if (std::strncmp(entry.caption, kDefaultExplorerCaption, kCaptionSize) == 0)
            entry.captionLength = SetPatternText(entry.caption, kCaptionSize, caption);
    }
}
