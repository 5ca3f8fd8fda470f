/*
 * Reads which top-level windows an X server shows by running the xwininfo and xprop tools against
 * a given DISPLAY and parsing their text output. runTool runs one tool and returns its standard
 * output. shownWindows lists the root's children, keeps the viewable ones and reads each one's
 * _NET_WM_PID and _NET_WM_NAME. The title helpers call shownWindows again every 100 ms until
 * enough windows match or time runs out. holdsQtChineseTranslation reads a process's memory map
 * under /proc instead.
 */
#include "tests/e2e/x_windows.h"

#include "tests/fixtures/child_processes.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

namespace {

// Returns empty text when the tool has not finished within 5 seconds, so callers see a hung tool
// the same as one that printed nothing.
QString runTool(const QString& display, const QString& tool, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    // Titles come out as UTF-8 text, not as escapes.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    endWithTheTest(p);
    p.start(tool, args);
    // The process is killed and then waited on briefly, so it has ended before the empty result
    // goes back.
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

bool xWindowToolsAvailable() {
    return !QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty();
}

std::vector<ShownWindow> shownWindows(const QString& display) {
    std::vector<ShownWindow> shown;
    // With -root -children, xwininfo prints one indented line per child of the root window, each
    // starting with its hex id.
    const QString tree = runTool(display, QStringLiteral("xwininfo"), {"-root", "-children"});
    // Only lines that start with whitespace match, so the tool's own unindented header lines are
    // never taken for children; ids must be lowercase hex.
    static const QRegularExpression child(QStringLiteral("^\\s+(0x[0-9a-f]+)\\s"),
                                          QRegularExpression::MultilineOption);
    for (auto it = child.globalMatch(tree); it.hasNext();) {
        const QString id = it.next().captured(1);
        const QString info = runTool(display, QStringLiteral("xwininfo"), {"-id", id});
        // Each child costs one xwininfo call. Unmapped or hidden ones are dropped before the xprop
        // call.
        if (!info.contains(QStringLiteral("Map State: IsViewable"))) {
            continue;
        }
        const QString props =
            runTool(display, QStringLiteral("xprop"), {"-id", id, "_NET_WM_PID", "_NET_WM_NAME"});
        ShownWindow w;
        // A window lacking either property still goes into the list, with pid 0 or an empty title.
        static const QRegularExpression pid(QStringLiteral("^_NET_WM_PID\\(CARDINAL\\) = (\\d+)$"),
                                            QRegularExpression::MultilineOption);
        // The greedy capture runs to the last quote on the line, so quotes inside a title stay
        // part of it.
        static const QRegularExpression name(QStringLiteral("^_NET_WM_NAME\\(UTF8_STRING\\) = \"(.*)\"$"),
                                             QRegularExpression::MultilineOption);
        if (const auto m = pid.match(props); m.hasMatch()) {
            w.pid = m.captured(1).toLongLong();
        }
        if (const auto m = name.match(props); m.hasMatch()) {
            w.title = m.captured(1);
        }
        shown.push_back(w);
    }
    return shown;
}

// The loop body runs at least once, even with timeoutMs 0. On timeout it returns the last pass's
// titles, which may be fewer than wanted: with wanted 2 and one matching window for 15 s, the list
// holds one title.
QStringList shownTitlesOf(const QString& display, qint64 pid, int wanted, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    QStringList titles;
    do {
        // Cleared on every pass, so windows that closed in the meantime drop out.
        titles.clear();
        for (const ShownWindow& w : shownWindows(display)) {
            if (w.pid == pid) {
                titles << w.title;
            }
        }
        if (titles.size() >= wanted) {
            break;
        }
        QThread::msleep(100);
    } while (t.elapsed() < timeoutMs);
    return titles;
}

QStringList shownTitles(const QString& display) {
    QStringList titles;
    for (const ShownWindow& w : shownWindows(display)) {
        titles << w.title;
    }
    return titles;
}

// The scan comes before the time check, so ms 0 still scans once. When several titles match, the
// first in shownWindows order wins.
QString waitForShownTitle(const QString& display, const QString& start, int ms) {
    QElapsedTimer t;
    t.start();
    for (;;) {
        for (const QString& title : shownTitles(display)) {
            if (title.startsWith(start)) {
                return title;
            }
        }
        if (t.elapsed() >= ms) {
            return {};
        }
        QThread::msleep(100);
    }
}

// False when the maps file cannot be opened, as happens once the process is gone; otherwise true
// if any mapped path contains the file name.
bool holdsQtChineseTranslation(qint64 pid) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/qtbase_zh_CN.qm");
}
