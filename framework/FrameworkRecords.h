// Byte layouts of the installation record and of the framework's own data files. Raw
// little-endian images without header, version or checksum.
#pragma once
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Left by the setup program under HKEY_LOCAL_MACHINE "Software\Tarnwell", value = product name.
struct InstallRecord {
    uint8_t unused0[16];
    int16_t useDataPath;    // non-zero: the data path below is the data folder
    int16_t userSubfolder;  // non-zero: append "\" and the user name to the data folder
    char programFolder[260];
    char dataPath[260];
    uint8_t unused540[260];
    char versionFileUrl[260];
    char downloadPageUrl[260];
    uint8_t unused1320[6];
};
static_assert(offsetof(InstallRecord, useDataPath) == 16, "data-path flag at 16");
static_assert(offsetof(InstallRecord, userSubfolder) == 18, "user-subfolder flag at 18");
static_assert(offsetof(InstallRecord, programFolder) == 20, "program folder at 20");
static_assert(offsetof(InstallRecord, dataPath) == 280, "data path at 280");
static_assert(offsetof(InstallRecord, versionFileUrl) == 800, "version file address at 800");
static_assert(offsetof(InstallRecord, downloadPageUrl) == 1060, "download page at 1060");
static_assert(sizeof(InstallRecord) == 1326, "installation record is 1326 bytes");

// "(NRX)App.nxp": the framework's settings.
struct AppSettingsRecord {
    int32_t language;           // 0 English, 1 Deutsch; above 1 becomes 0 after reading
    int32_t dataFormatVersion;  // as given by the program at start
    uint8_t colourScheme;       // 0 none, 1 default, 2 custom, 255 not yet chosen
    uint32_t customColours[5];  // background, unused, focus, text, highlighted text
    uint8_t unused29[4];        // kept as read
};
static_assert(offsetof(AppSettingsRecord, language) == 0, "language at 0");
static_assert(offsetof(AppSettingsRecord, dataFormatVersion) == 4, "format version at 4");
static_assert(offsetof(AppSettingsRecord, colourScheme) == 8, "colour scheme at 8");
static_assert(offsetof(AppSettingsRecord, customColours) == 9, "custom colours at 9");
static_assert(offsetof(AppSettingsRecord, unused29) == 29, "unused bytes at 29");
static_assert(sizeof(AppSettingsRecord) == 33, "(NRX)App is 33 bytes");

// "(NRX)Win{n}.nxp": a framework window's place.
struct WindowPositionRecord {
    int16_t left;
    int16_t top;
    uint16_t width;
    uint16_t height;
    uint32_t flags;       // the window's flag word
    uint32_t appearance;  // bits 0-7 transparency in percent; 0x1000 click-through
};
static_assert(offsetof(WindowPositionRecord, left) == 0, "left at 0");
static_assert(offsetof(WindowPositionRecord, top) == 2, "top at 2");
static_assert(offsetof(WindowPositionRecord, width) == 4, "width at 4");
static_assert(offsetof(WindowPositionRecord, height) == 6, "height at 6");
static_assert(offsetof(WindowPositionRecord, flags) == 8, "flag word at 8");
static_assert(offsetof(WindowPositionRecord, appearance) == 12, "transparency at 12");
static_assert(sizeof(WindowPositionRecord) == 16, "(NRX)Win is 16 bytes");

#pragma pack(pop)

// The settings record before the first read.
AppSettingsRecord DefaultAppSettings();
