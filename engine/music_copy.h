#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Copying sound files into the music folder, from which the timetables play, with their lyrics files.
// A name is its bytes: a sound whose name is GBK bytes keeps them in the music folder.

struct SoundCopy {
    // The sound lies in the music folder now (copied, or it was there as the same file already).
    bool soundInPlace = false;
    // The files that could not be copied, the sound or its lyrics file, each as its name with the reason
    // in brackets: "bell.mp3（没有权限）".
    QStringList failed;
    // How many files lie in the music folder now by this copy: the sound and its lyrics file.
    int copied = 0;
};

// Copies the sound at source (its path in the bytes of its names) into musicFolder and, when its lyrics
// file lies beside it, the lyrics too; each goes through a temporary file and a rename and replaces a file
// or link of its name. A file whose target is itself is left alone. The lyrics are not tried when the
// sound could not be copied.
SoundCopy copySoundWithLyrics(const QByteArray& source, const QString& musicFolder);

// Where the copy of a file named name (its bytes) goes in musicFolder: the name under which a file of
// that text lies there already, the one that the timetables reach and the copy must replace; else the
// name's own bytes.
QByteArray musicCopyTarget(const QByteArray& name, const QString& musicFolder);

// True when both paths name one existing file, whatever the spelling.
bool isSameFile(const QByteArray& a, const QByteArray& b);
