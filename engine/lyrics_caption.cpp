// The lyrics of the sound that plays: found when a sound starts, read into the lyric table, and shown in
// the window title by the 100 ms caption tick.
#include "engine/form1.h"
#include "engine/lyrics.h"
#include "platform/media_player.h"

#include <cmath>

void Form1::pickLyricsFor(const QString& soundPath) {
    // A sound that starts plays: a pause left over from the last one must not hide its lyrics.
    playback.paused = false;
    playback.lyricsLoaded = false;
    setWindowTitle(module.mainCaption);
    playback.lyricFile = findLyricsFile(soundPath);
    if (!playback.lyricFile.isEmpty()) {
        playback.lyricsLoaded = true;
        LoadLyrics();
    }
}

void Form1::LoadLyrics() {
    std::optional<LyricTable> table = readLyricsFile(playback.lyricFile);
    if (!table) {
        // Too large, or gone or locked since the lookup: the title keeps the window's own caption.
        lyrics = LyricTable();
        playback.lyricsLoaded = false;
        return;
    }
    lyrics = std::move(*table);
}

void Form1::Timer3_Timer() {
    if (!playback.lyricsLoaded) {
        return;
    }
    MediaPlayer& player = services_.player;
    const int state = player.playState();
    if (state == kPlayStopped || state == kPlayReady || state == kPlayMediaEnded || state == kPlayUndefined) {
        // The sound has ended, also one that nobody watches any more; a sound that plays again shows its
        // lyrics again.
        setWindowTitle(module.mainCaption);
        return;
    }
    if (playback.paused) {
        return;
    }
    const int position = static_cast<int>(std::floor(player.currentPosition()));
    setWindowTitle(lyricsCaption(lyrics, module.unitName, position));
}
