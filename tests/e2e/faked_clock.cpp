#include "tests/e2e/faked_clock.h"

#include "tests/e2e/sound_servers.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cmath>

namespace {

// Where the distribution puts the library: under a folder of its own in a library folder, which may be
// one for the machine's architecture. Its variant for programs with threads, as a player is.
QString fakeTimeLibrary() {
    QStringList folders;
    for (const QString& top :
         {QStringLiteral("/usr/lib"), QStringLiteral("/usr/lib64"), QStringLiteral("/usr/local/lib")}) {
        folders << top;
        for (const QString& sub : QDir(top).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            folders << top + QLatin1Char('/') + sub;
        }
    }
    for (const QString& folder : folders) {
        const QString path = folder + QStringLiteral("/faketime/libfaketimeMT.so.1");
        if (QFileInfo(path).isFile()) {
            return path;
        }
    }
    return {};
}

} // namespace

FakedClock::FakedClock(const QDateTime& moment, double inSeconds)
    : offset_(std::llround(static_cast<double>(moment.toSecsSinceEpoch()) - (wallSeconds() + inSeconds))) {
    writeOffset();
}

bool FakedClock::available() {
    return !fakeTimeLibrary().isEmpty();
}

void FakedClock::addTo(QProcessEnvironment& env) const {
    env.insert(QStringLiteral("LD_PRELOAD"), fakeTimeLibrary());
    // The offset is read from a file, again at most a second after it changes.
    env.insert(QStringLiteral("FAKETIME_TIMESTAMP_FILE"), dir_.filePath(QStringLiteral("offset")));
    env.insert(QStringLiteral("FAKETIME_CACHE_DURATION"), QStringLiteral("1"));
    env.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
    env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
}

bool FakedClock::moveOn(qint64 seconds) {
    offset_ += seconds;
    return writeOffset();
}

bool FakedClock::writeOffset() {
    // Whole or not at all: the program may read the file at any moment.
    QSaveFile f(dir_.filePath(QStringLiteral("offset")));
    if (!f.open(QIODevice::WriteOnly)) {
        return false;
    }
    f.write(QStringLiteral("%1%2\n").arg(offset_ < 0 ? "" : "+").arg(offset_).toLatin1());
    return f.commit();
}

double FakedClock::wallSecondAt(const QDateTime& moment) const {
    return static_cast<double>(moment.toMSecsSinceEpoch()) / 1000 - static_cast<double>(offset_);
}

QDateTime FakedClock::now() const {
    return QDateTime::fromMSecsSinceEpoch(std::llround((wallSeconds() + static_cast<double>(offset_)) * 1000),
                                          Qt::UTC);
}
