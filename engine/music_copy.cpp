#include "engine/music_copy.h"

#include "common/atomic_file.h"
#include "engine/lyrics.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool copyInto(const QString& source, const QString& target) {
    // A pipe or a device under a sound's name would never end a copy.
    if (!QFileInfo(source).isFile()) {
        return false;
    }
    return static_cast<bool>(copyFileAtomically(source, target));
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
    if (!copyInto(from.filePath(name), to.filePath(name))) {
        result.failed << name;
        return result;
    }
    result.soundInPlace = true;
    const QString lyricsName = QFileInfo(lyricsFileFor(from.filePath(name))).fileName();
    const QString lyricsSource = from.filePath(lyricsName);
    if (QFileInfo::exists(lyricsSource) && !copyInto(lyricsSource, to.filePath(lyricsName))) {
        result.failed << lyricsName;
    }
    return result;
}
