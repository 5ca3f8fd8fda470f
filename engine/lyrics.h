#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// The lyrics of the sound that plays: read from an LRC text file beside the sound and shown line by line
// in the main window's title. Nothing here needs a window.

// At most this many lyric lines are kept; a longer file loses its later lines.
inline constexpr int kMaxLyricLines = 150;
// A larger lyrics file is not read at all: no song has that much text, and reading it could stall a tick.
inline constexpr qint64 kMaxLyricsFileBytes = 1024 * 1024;

struct LyricLine {
    int time = 0; // whole seconds from the start of the sound
    QString text;
};

struct LyricTable {
    std::vector<LyricLine> lines; // ascending by time; equal times in the order of the file
    QString lyricTitle;           // [ti:]
    QString lyricArtist;          // [ar:]
    QString lyricAlbum;           // [al:]
    QString lyricBy;              // [by:]

    int lyricCount() const { return static_cast<int>(lines.size()); }
};

// The lyrics file of a sound: the sound's path with the extension of its name (what follows the last dot)
// replaced by "lrc"; a name without a dot gets ".lrc". The insert, the copy into the music folder and the
// lookup when a sound starts all use this one name. Empty for a path that names no file.
QString lyricsFileFor(const QString& soundPath);
// The lyrics file that lies beside a sound: lyricsFileFor's name with its extension in any letter case
// ("lrc" first, then "LRC"), its name in UTF-8 or in GBK bytes; empty when there is no plain file of that
// name.
QString findLyricsFile(const QString& soundPath);

// Reads LRC text, in time linear in its size. A line that begins with one or more time tags ([mm:ss],
// [mm:ss.xx], [mm:ss.xxx]) gives one lyric line per tag, with the text after the last tag; [ti:], [ar:],
// [al:] and [by:] lines give the header values, other tags are skipped. Control characters are dropped
// from every line. Text with a UTF-16 byte-order mark is read as UTF-16; UTF-8 text (with or without a
// byte-order mark) as UTF-8, anything else as GBK.
LyricTable parseLyrics(const QByteArray& bytes);

// Reads a lyrics file; nothing when it is missing, not a plain file, larger than kMaxLyricsFileBytes or
// cannot be read.
std::optional<LyricTable> readLyricsFile(const QString& path);

// The window title at a position of the sound: before the first line (or in a file without lines) the
// song's header, afterwards the last line whose time has come.
QString lyricsCaption(const LyricTable& table, const QString& unitName, int positionSeconds);
