#include "engine/music_copy.h"

#include "common/file_copy.h"
#include "common/file_name_bytes.h"
#include "engine/lyrics.h"

#include <sys/stat.h>

namespace {

QByteArray lastName(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

// The file's name with the reason it could not be copied, for a message's list.
QString failedCopy(const QByteArray& name, const FileResult& result) {
    return QStringLiteral("%1（%2）").arg(nameBytes::toText(name), result.error);
}

FileResult copyInto(const QByteArray& source, const QByteArray& target) {
    // The user picked the source, links and all; a link standing at the target is replaced, not written
    // through.
    return copyFileReplacingName(source, target, SourceLinks::Follow, FolderLinks::Follow);
}

} // namespace

bool isSameFile(const QByteArray& a, const QByteArray& b) {
    struct stat fa {};
    struct stat fb {};
    return ::stat(a.constData(), &fa) == 0 && ::stat(b.constData(), &fb) == 0 && fa.st_dev == fb.st_dev &&
           fa.st_ino == fb.st_ino;
}

QByteArray musicCopyTarget(const QByteArray& name, const QString& musicFolder) {
    const QByteArray there = nameBytes::pathBytes(musicFolder + QLatin1Char('/') + nameBytes::toText(name));
    struct stat info {};
    if (::lstat(there.constData(), &info) == 0) {
        return there;
    }
    return nameBytes::pathBytes(musicFolder) + '/' + name;
}

SoundCopy copySoundWithLyrics(const QByteArray& source, const QString& musicFolder) {
    const QByteArray name = lastName(source);
    SoundCopy result;
    if (const FileResult sound = copyInto(source, musicCopyTarget(name, musicFolder)); !sound) {
        result.failed << failedCopy(name, sound);
        return result;
    }
    result.soundInPlace = true;
    ++result.copied;
    // The lyrics keep their own spelling ("BELL.LRC" beside "BELL.WAV", a GBK name beside a UTF-8 one):
    // the lookup finds them in any case and in either encoding.
    const QString lyricsSource = findLyricsFile(nameBytes::pathText(source));
    if (!lyricsSource.isEmpty()) {
        const QByteArray lyricsBytes = nameBytes::pathBytes(lyricsSource);
        const QByteArray lyricsName = lastName(lyricsBytes);
        if (const FileResult lyrics = copyInto(lyricsBytes, musicCopyTarget(lyricsName, musicFolder));
            !lyrics) {
            result.failed << failedCopy(lyricsName, lyrics);
        } else {
            ++result.copied;
        }
    }
    return result;
}
