#include "engine/lyrics.h"

#include "common/file_name_bytes.h"
#include "common/gbk.h"
#include "common/plain_file.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstddef>

// The reader walks each line once, character by character: a file of one very long line costs no more
// than the same bytes in short lines, so no lyrics file can hold up the window for long.

namespace {

QString decodeLyrics(const QByteArray& bytes) {
    // Windows editors save "Unicode" as UTF-16 with a byte-order mark, and often put one before UTF-8.
    struct Mark {
        QByteArrayView bytes;
        QStringDecoder::Encoding encoding;
    };
    static const Mark marks[] = {
        {QByteArrayView("\xEF\xBB\xBF", 3), QStringDecoder::Utf8},
        {QByteArrayView("\xFF\xFE", 2), QStringDecoder::Utf16LE},
        {QByteArrayView("\xFE\xFF", 2), QStringDecoder::Utf16BE},
    };
    for (const Mark& mark : marks) {
        if (bytes.startsWith(mark.bytes)) {
            QStringDecoder decoder(mark.encoding);
            return decoder(QByteArrayView(bytes).sliced(mark.bytes.size()));
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError()) {
        return text;
    }
    return gbk::decode(bytes);
}

// A line as it may reach the title: control characters (a NUL, a tab, an escape) would cut or garble
// it there.
QString withoutControls(QStringView raw) {
    QString line;
    line.reserve(raw.size());
    for (const QChar c : raw) {
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F) {
            line.append(c);
        }
    }
    return line.trimmed();
}

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Reads 1..most digits at pos; -1 when there is none.
int readDigits(QStringView s, qsizetype& pos, int most) {
    int value = 0;
    int count = 0;
    while (count < most && pos < s.size() && isDigit(s[pos])) {
        value = value * 10 + s[pos].digitValue();
        ++pos;
        ++count;
    }
    return count > 0 ? value : -1;
}

// One time tag at pos: [m:ss], [mm:ss.x] .. [mmm:ss.xxx]. Moves pos past it and gives its second, or -1
// (pos unchanged) when no tag starts there.
int readTimeTag(QStringView s, qsizetype& pos) {
    qsizetype p = pos;
    if (p >= s.size() || s[p] != QLatin1Char('[')) {
        return -1;
    }
    ++p;
    const int minutes = readDigits(s, p, 3);
    if (minutes < 0 || p >= s.size() || s[p] != QLatin1Char(':')) {
        return -1;
    }
    ++p;
    const qsizetype secondsStart = p;
    const int seconds = readDigits(s, p, 2);
    if (p - secondsStart != 2) {
        return -1;
    }
    if (p < s.size() && s[p] == QLatin1Char('.')) {
        ++p;
        // The fraction of a second is not shown; a line counts from its whole second.
        if (readDigits(s, p, 3) < 0) {
            return -1;
        }
    }
    if (p >= s.size() || s[p] != QLatin1Char(']')) {
        return -1;
    }
    pos = p + 1;
    return minutes * 60 + seconds;
}

void takeHeader(const QString& line, LyricTable& table) {
    // [ti:value] and its kin fill a whole line.
    if (line.size() < 5 || line[0] != QLatin1Char('[') || line[3] != QLatin1Char(':') ||
        !line.endsWith(QLatin1Char(']'))) {
        return;
    }
    const QStringView key = QStringView(line).sliced(1, 2);
    QString* field = key == u"ti"   ? &table.lyricTitle
                     : key == u"ar" ? &table.lyricArtist
                     : key == u"al" ? &table.lyricAlbum
                     : key == u"by" ? &table.lyricBy
                                    : nullptr;
    if (field != nullptr) {
        *field = line.sliced(4, line.size() - 5);
    }
}

void takeLine(QStringView raw, LyricTable& table) {
    const QString line = withoutControls(raw);
    qsizetype pos = 0;
    const int firstTime = readTimeTag(line, pos);
    if (firstTime < 0) {
        takeHeader(line, table);
        return;
    }
    // Every tag of the line is read, even past the last line kept, to find where its text begins.
    const auto firstLine = static_cast<std::ptrdiff_t>(table.lines.size());
    for (int time = firstTime; time >= 0; time = readTimeTag(line, pos)) {
        if (table.lyricCount() < kMaxLyricLines) {
            table.lines.push_back({time, {}});
        }
    }
    const QString text = QStringView(line).sliced(pos).trimmed().toString();
    for (auto it = table.lines.begin() + firstLine; it != table.lines.end(); ++it) {
        it->text = text;
    }
}

} // namespace

QString lyricsFileFor(const QString& soundPath) {
    const qsizetype nameStart = soundPath.lastIndexOf(QLatin1Char('/')) + 1;
    if (nameStart >= soundPath.size()) {
        return {};
    }
    const qsizetype dot = soundPath.lastIndexOf(QLatin1Char('.'));
    if (dot < nameStart) {
        return soundPath + QStringLiteral(".lrc");
    }
    return soundPath.left(dot + 1) + QStringLiteral("lrc");
}

QString findLyricsFile(const QString& soundPath) {
    const QString named = lyricsFileFor(soundPath);
    if (named.isEmpty()) {
        return {};
    }
    // The music list matches extensions in any letter case, and files copied from Windows often come in
    // capitals: SONG.MP3 beside SONG.LRC. The usual spellings first, then every other one.
    const QString stem = named.chopped(3);
    static const char* const spellings[] = {"lrc", "LRC", "Lrc", "lRc", "lrC", "LRc", "LrC", "lRC"};
    for (const char* spelling : spellings) {
        const QString candidate = stem + QLatin1String(spelling);
        // The name is matched as text: a GBK name beside a sound of either encoding is its lyrics too.
        if (nameBytes::isPlainFile(candidate)) {
            return candidate;
        }
    }
    return {};
}

LyricTable parseLyrics(const QByteArray& bytes) {
    LyricTable table;
    const QString text = decodeLyrics(bytes);
    const QStringView all(text);
    qsizetype start = 0;
    while (start <= all.size()) {
        qsizetype end = start;
        while (end < all.size() && all[end] != QLatin1Char('\n') && all[end] != QLatin1Char('\r')) {
            ++end;
        }
        takeLine(all.sliced(start, end - start), table);
        if (end + 1 < all.size() && all[end] == QLatin1Char('\r') && all[end + 1] == QLatin1Char('\n')) {
            ++end;
        }
        start = end + 1;
    }
    std::stable_sort(table.lines.begin(), table.lines.end(),
                     [](const LyricLine& a, const LyricLine& b) { return a.time < b.time; });
    return table;
}

std::optional<LyricTable> readLyricsFile(const QString& path) {
    // Only a plain file of a sensible size: a pipe or a device would block or never end.
    const PlainFileRead read = readPlainFile(path, kMaxLyricsFileBytes);
    if (read.status != PlainFileStatus::Ok) {
        return std::nullopt;
    }
    return parseLyrics(read.bytes);
}

QString lyricsCaption(const LyricTable& table, const QString& unitName, int positionSeconds) {
    const QString head = unitName + QString::fromUtf8("Belvora——");
    if (table.lines.empty() || positionSeconds < table.lines.front().time) {
        return head + QString::fromUtf8("☆%1☆作者：%2☆专辑:%3☆演唱：%4☆")
                          .arg(table.lyricTitle, table.lyricArtist, table.lyricAlbum, table.lyricBy);
    }
    const auto reached = std::upper_bound(table.lines.begin(), table.lines.end(), positionSeconds,
                                          [](int pos, const LyricLine& line) { return pos < line.time; });
    return head + std::prev(reached)->text;
}
