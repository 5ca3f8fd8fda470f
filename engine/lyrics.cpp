#include "engine/lyrics.h"

#include "common/gbk.h"
#include "common/plain_file.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>

namespace {

QString decodeLyrics(const QByteArray& bytes) {
    static const QByteArray bom("\xEF\xBB\xBF");
    if (bytes.startsWith(bom)) {
        return QString::fromUtf8(bytes.mid(bom.size()));
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError()) {
        return text;
    }
    return gbk::decode(bytes);
}

// Reads the time tags at the start of a line; returns where the text after the last one begins, or -1 when
// the line does not start with a time tag.
qsizetype readTimeTags(const QString& line, std::vector<int>& times) {
    static const QRegularExpression tag(QStringLiteral(R"(\[(\d{1,3}):(\d{2})(?:\.\d{1,3})?\])"));
    qsizetype pos = 0;
    bool any = false;
    for (;;) {
        const QRegularExpressionMatch m = tag.match(line, pos, QRegularExpression::NormalMatch,
                                                    QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch()) {
            break;
        }
        // The fraction of a second is not shown; a line counts from its whole second.
        times.push_back(m.capturedView(1).toInt() * 60 + m.capturedView(2).toInt());
        pos = m.capturedEnd(0);
        any = true;
    }
    return any ? pos : -1;
}

void takeHeader(const QString& line, LyricTable& table) {
    static const QRegularExpression header(QStringLiteral(R"(^\[(ti|ar|al|by):(.*)\]$)"));
    const QRegularExpressionMatch m = header.match(line);
    if (!m.hasMatch()) {
        return;
    }
    const QStringView key = m.capturedView(1);
    QString& field = key == u"ti"   ? table.lyricTitle
                     : key == u"ar" ? table.lyricArtist
                     : key == u"al" ? table.lyricAlbum
                                    : table.lyricBy;
    field = m.captured(2);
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

LyricTable parseLyrics(const QByteArray& bytes) {
    LyricTable table;
    const QString text = decodeLyrics(bytes);
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    std::vector<int> times;
    for (const QString& raw : text.split(lineBreak)) {
        const QString line = raw.trimmed();
        times.clear();
        const qsizetype textStart = readTimeTags(line, times);
        if (textStart < 0) {
            takeHeader(line, table);
            continue;
        }
        const QString lyric = line.mid(textStart).trimmed();
        for (const int t : times) {
            if (table.lyricCount() >= kMaxLyricLines) {
                break;
            }
            table.lines.push_back({t, lyric});
        }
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
