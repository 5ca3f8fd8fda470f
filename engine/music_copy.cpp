#include "engine/music_copy.h"

#include "common/file_copy.h"
#include "engine/lyrics.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The file's name with the reason it could not be copied, for a message's list.
QString failedCopy(const QString& name, const FileResult& result) {
    return QStringLiteral("%1（%2）").arg(name, result.error);
}

FileResult copyInto(const QString& source, const QString& target) {
    // The user picked the source, links and all; a link standing at the target is replaced, not written
    // through.
    return copyFileReplacingName(source, target, SourceLinks::Follow, FolderLinks::Follow);
}

} // namespace

bool isSameFile(const QString& a, const QString& b) {
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    return fa.exists() && fb.exists() && fa.canonicalFilePath() == fb.canonicalFilePath();
}

SoundCopy copySoundWithLyrics(const QString& sourceFolder, const QString& name, const QString& musicFolder) {
    const QDir from(sourceFolder);
    const QDir to(musicFolder);
    SoundCopy result;
    if (const FileResult sound = copyInto(from.filePath(name), to.filePath(name)); !sound) {
        result.failed << failedCopy(name, sound);
        return result;
    }
    result.soundInPlace = true;
    ++result.copied;
    // The lyrics keep their own spelling ("BELL.LRC" beside "BELL.WAV"): the lookup finds them in any case.
    const QString lyricsSource = findLyricsFile(from.filePath(name));
    if (!lyricsSource.isEmpty()) {
        const QString lyricsName = QFileInfo(lyricsSource).fileName();
        if (const FileResult lyrics = copyInto(lyricsSource, to.filePath(lyricsName)); !lyrics) {
            result.failed << failedCopy(lyricsName, lyrics);
        } else {
            ++result.copied;
        }
    }
    return result;
}
