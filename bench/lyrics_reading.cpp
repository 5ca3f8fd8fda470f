// How long the lyrics reader takes for one very long line against the same size in short lines: a
// reader that is linear in the file's size takes about as long for both.
//
// Usage: lyrics_reading [--runs N]
// Prints the median time of each file over the runs and the ratio of the long line to the short lines.
#include "engine/lyrics.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

QByteArray timeTag(int second) {
    return QStringLiteral("[%1:%2.00]")
        .arg(second / 60 % 100, 2, 10, QLatin1Char('0'))
        .arg(second % 60, 2, 10, QLatin1Char('0'))
        .toLatin1();
}

// 100,000 time tags on a single line: 1 MB.
QByteArray oneLongLine() {
    QByteArray text = "[ti:One line]\r\n";
    for (int i = 0; i < 100000; ++i) {
        text += timeTag(i);
    }
    return text + "la la la";
}

// Short lyric lines up to the same size.
QByteArray shortLines(qsizetype size) {
    QByteArray text = "[ti:Short lines]\r\n";
    for (int i = 0; text.size() < size; ++i) {
        text += timeTag(i) + "la la la\r\n";
    }
    return text.left(size);
}

double parseMs(const QByteArray& text) {
    QElapsedTimer timer;
    timer.start();
    const LyricTable table = parseLyrics(text);
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (table.lyricCount() == 0) {
        std::fprintf(stderr, "no lines read\n");
    }
    return ms;
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    int runs = 9;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0) {
            runs = std::max(1, std::atoi(argv[i + 1]));
        }
    }
    const QByteArray longLine = oneLongLine();
    const QByteArray lines = shortLines(longLine.size());
    // One untimed round first (the first large allocations of a process cost extra), then the two in
    // turn, so that whatever else the machine does falls on both alike.
    parseMs(longLine);
    parseMs(lines);
    std::vector<double> longTimes;
    std::vector<double> linesTimes;
    for (int i = 0; i < runs; ++i) {
        longTimes.push_back(parseMs(longLine));
        linesTimes.push_back(parseMs(lines));
    }
    const double longMs = median(longTimes);
    const double linesMs = median(linesTimes);
    std::printf("lyrics reader, median of %d runs\n", runs);
    std::printf("  one line of 100000 tags  %8lld bytes  %8.2f ms\n", static_cast<long long>(longLine.size()),
                longMs);
    std::printf("  short lines              %8lld bytes  %8.2f ms\n", static_cast<long long>(lines.size()),
                linesMs);
    std::printf("  ratio long / short       %8.2fx (goal <= 2x)\n", linesMs > 0 ? longMs / linesMs : 0.0);
    return 0;
}
