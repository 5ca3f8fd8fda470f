#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Initialises GStreamer once for the process; later calls do nothing. Every user of the media
// backend calls it first, so no caller has to know whether another one already did.
void initMediaBackend();

// The GStreamer element factories the player needs that this machine lacks, one name per need
// (the preferred one where several elements would do). Empty when everything is there.
QStringList missingMediaElements();

// The same check over any list of needs: each entry lists interchangeable factories, and a need
// counts as missing, under its first name, when none of them exists.
QStringList missingElementsAmong(const QList<QStringList>& needs);

// The General MIDI sound font the system provides, or an empty string when none is installed.
QString generalMidiSoundFont();
