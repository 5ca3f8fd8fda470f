#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Initialises GStreamer once for the process; later calls do nothing. Every user of the media
// backend calls it first, so no caller has to know whether another one already did.
void initMediaBackend();

// Loads and sets up the elements that playing a WAV or MP3 file takes, so that the first play of
// the process does not spend its time on it. Safe on any thread; takes a few hundred milliseconds.
void warmMediaElements();

// The GStreamer element factories the player needs that this machine lacks, one name per need
// (the preferred one where several elements would do). Empty when everything is there.
QStringList missingMediaElements();

// The same check over any list of needs: each entry lists interchangeable factories, and a need
// counts as missing, under its first name, when none of them exists.
QStringList missingElementsAmong(const QList<QStringList>& needs);

// The General MIDI sound font the system provides, or an empty string when none is installed.
QString generalMidiSoundFont();
