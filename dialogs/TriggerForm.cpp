/*
 * Copies a profile's trigger into plain dialog values and back. ScreenValueText and
 * ReadScreenValue mirror each other, with an empty field standing for kAnyScreenValue in both
 * directions.
 */
#include "dialogs/TriggerForm.h"

#include "engine/ProfileTriggers.h"
#include "framework/DialogInt.h"

TriggerForm TriggerFormOf(const ProfileTrigger& trigger) {
    TriggerForm form;
    form.hotKeyOn = trigger.hotKeyEnabled != 0;
    form.controlHotKey = HotKeyToControlValue(trigger.hotKey);
    form.screenOn = trigger.screenEnabled != 0;
    form.checkAtStart = trigger.checkAtStart != 0;
    form.originX = ScreenValueText(trigger.originX);
    form.originY = ScreenValueText(trigger.originY);
    form.width = ScreenValueText(trigger.width);
    form.height = ScreenValueText(trigger.height);
    return form;
}

std::string ScreenValueText(int32_t value) {
    return value == kAnyScreenValue ? std::string() : std::to_string(value);
}

int32_t ReadScreenValue(const std::string& text, int minimum, int maximum) {
    // This test comes before the parsing, so the marker for "any value" is returned without being
    // held to the minimum and maximum.
    if (text.empty()) return kAnyScreenValue;
    int error = 0;
    return ParseDialogInt(text.c_str(), minimum, maximum, false, &error);
}

int32_t StoredHotKey(const TriggerForm& form) {
    return form.hotKeyOn ? HotKeyFromControlValue(form.controlHotKey) : 0;
}

void StoreTrigger(const TriggerForm& form, ProfileTrigger& trigger) {
    trigger.hotKeyEnabled = form.hotKeyOn ? 1 : 0;
    // The form's key goes through StoredHotKey, so storing with the switch off writes 0 and the
    // earlier key combination is forgotten. The screen values below are stored even when their
    // switch is off.
    trigger.hotKey = StoredHotKey(form);
    trigger.screenEnabled = form.screenOn ? 1 : 0;
    trigger.checkAtStart = form.checkAtStart ? 1 : 0;
    trigger.originX = ReadScreenValue(form.originX, kScreenOriginMin, kScreenOriginMax);
    trigger.originY = ReadScreenValue(form.originY, kScreenOriginMin, kScreenOriginMax);
    trigger.width = ReadScreenValue(form.width, kScreenSizeMin, kScreenSizeMax);
    trigger.height = ReadScreenValue(form.height, kScreenSizeMin, kScreenSizeMax);
}
