// The caption Explorer gives its folder windows, learned once from a real folder window, and the
// templates it is copied into.
#pragma once
#include "engine/WindowEntry.h"

// The text after the last '\' of a folder path, or the whole text when there is none.
const char* LastPathComponent(const char* folder);

// True when the learned caption names the folder that was opened to learn it, so it is no
// general Explorer caption and must not replace the default one.
bool CaptionNamesFolder(const char* caption, const char* openedFolder);

// Puts the learned caption into the Explorer special template and into every template whose
// caption is exactly the default "Windows Explorer" (fields zeroed first, lengths set).
void CopyExplorerCaptionIntoTemplates(const char* caption, WindowEntry& explorerTemplate,
                                      ProfileRecord& profile);
