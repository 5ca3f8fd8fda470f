#pragma once

#include "common/minute_stamp.h"
#include "common/settings_file.h"

#include <QString>
#include <array>
#include <cstdint>

// The state every window of the main program shares for the life of the process. Only the settings record
// and the mute period are stored in files; the rest lives while the program runs.
struct SharedSettings {
    QString unitName;
    QString winDir;
    QString desktopDir;
    QString startMenuDir;
    QString programsDir;
    std::int16_t currentSet = 0;
    std::int16_t savedSet = 0;
    std::int16_t skinIndex = 0;
    std::int16_t savedSkin = 0;
    // Elements 1..7, Sunday..Saturday; 1 means nothing is played that day.
    std::array<std::int16_t, 9> muteWeekday{};

    MutePeriod mute;
    std::int32_t nowStamp = 0;

    bool accessGranted = false;
    bool justUnlocked = false;
    bool passwordLockedOut = false;
    QString passwordFilePath;
    QString mainCaption;

    // Screen size against a 1024 x 768 screen; the dialogs size themselves with these.
    float scaleX = 0;
    float scaleY = 0;
    float scaleMin = 0;
    // The main window's position in twips, by which the dialogs place themselves.
    int mainTop = 0;
    int mainLeft = 0;

    bool backupMode = false;

    SettingsRecord record() const {
        SettingsRecord r;
        r.unitName = unitName;
        r.winDir = winDir;
        r.desktopDir = desktopDir;
        r.startMenuDir = startMenuDir;
        r.programsDir = programsDir;
        r.currentSet = currentSet;
        r.skinIndex = skinIndex;
        r.muteWeekday = muteWeekday;
        return r;
    }

    void takeRecord(const SettingsRecord& r) {
        unitName = r.unitName;
        winDir = r.winDir;
        desktopDir = r.desktopDir;
        startMenuDir = r.startMenuDir;
        programsDir = r.programsDir;
        currentSet = r.currentSet;
        skinIndex = r.skinIndex;
        muteWeekday = r.muteWeekday;
    }
};
