/*
 * Carries the options between the settings record and the dialog's form. OptionsFormOf turns
 * stored numbers into switches, and StoreOptions writes them back as 0 or 1.
 */
#include "dialogs/OptionsForm.h"

#include <cstring>

OptionsForm OptionsFormOf(const SettingsRecord& settings) {
    OptionsForm form;
    form.startWithWindows = settings.startWithWindows != 0;
    form.compatibility = settings.compatibilityMode != 0;
    form.trayIcon = settings.trayIcon != 0;
    form.trayToggle = settings.trayToggle != 0;
    form.minimizeToTray = settings.minimizeToTray != 0;
    // With no stored separator the form keeps its own initial value.
    if (settings.captionSeparator[0]) form.separator.assign(1, settings.captionSeparator[0]);
    return form;
}

bool CompatibilityAvailable(int systemVersionCode) {
    return systemVersionCode > 510;
}

void StoreOptions(const OptionsForm& form, int systemVersionCode, SettingsRecord& settings) {
    settings.startWithWindows = form.startWithWindows ? 1 : 0;
    // Where the option is unavailable, the stored value stays as it was, whatever the form holds.
    if (CompatibilityAvailable(systemVersionCode))
        settings.compatibilityMode = form.compatibility ? 1 : 0;
    settings.trayIcon = form.trayIcon ? 1 : 0;
    settings.trayToggle = form.trayToggle ? 1 : 0;
    settings.minimizeToTray = form.minimizeToTray ? 1 : 0;
    // Only the first character is kept, so "->" is stored as "-"; an empty text stores an empty
    // separator.
    settings.captionSeparator[0] = form.separator.empty() ? '\0' : form.separator[0];
    settings.captionSeparator[1] = '\0';
}
