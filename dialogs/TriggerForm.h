// What the Profile Trigger dialog shows of a profile's trigger and how it stores it back: the
// hot-key in the hot-key control's form, and the screen values with their "any value" empty
// fields.
#pragma once
#include <cstdint>
#include <string>

#include "engine/WindowEntry.h"

constexpr int kScreenOriginMin = -16384;
constexpr int kScreenOriginMax = 16384;
constexpr int kScreenSizeMin = 0;
constexpr int kScreenSizeMax = 16384;

struct TriggerForm {
    bool hotKeyOn = false;
    int32_t controlHotKey = 0;  // the hot-key control's value: key, and its modifier bits above
    bool screenOn = false;
    bool checkAtStart = false;
    std::string originX, originY, width, height;
};

TriggerForm TriggerFormOf(const ProfileTrigger& trigger);
// A screen value as its edit shows it: empty for "any value".
std::string ScreenValueText(int32_t value);
// An empty text is "any value"; else the number it begins with, clamped.
int32_t ReadScreenValue(const std::string& text, int minimum, int maximum);
// The hot-key as it is stored and registered; 0 while the switch is off.
int32_t StoredHotKey(const TriggerForm& form);
void StoreTrigger(const TriggerForm& form, ProfileTrigger& trigger);
