/*
 * Reads window titles off an X display by running the xwininfo and xprop tools rather than talking
 * to the server itself: windowTitles lists the root window's children with xwininfo, then asks
 * xprop for each one's _NET_WM_NAME, and waitForWindowTitle polls that list until a title with the
 * wanted start turns up.
 */
#include "tests/e2e/window_titles.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

namespace {

// Runs the tool against the given display and returns what it wrote to standard output within 5
// seconds; a tool that cannot start gives an empty text, which callers read as no windows or no
// title.
QString run(const QString& display, const QString& program, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    // xprop writes the titles in the locale's encoding.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

bool windowToolsAvailable() {
    return !QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty();
}

QStringList windowTitles(const QString& display) {
    QStringList titles;
    const QString tree =
        run(display, QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    // Matches the indented hex window ids that xwininfo prints one per line, for the root's direct
    // children only.
    static const QRegularExpression id(QStringLiteral("^\\s+(0x[0-9a-f]+)"),
                                       QRegularExpression::MultilineOption);
    // The greedy capture runs to the last quote on the line, so a title that holds quotes is taken
    // whole.
    static const QRegularExpression name(QStringLiteral("_NET_WM_NAME\\(UTF8_STRING\\) = \"(.*)\""));
    for (auto it = id.globalMatch(tree); it.hasNext();) {
        const QString window = it.next().captured(1);
        const QString prop = run(display, QStringLiteral("xprop"),
                                 {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_NAME")});
        const auto m = name.match(prop);
        if (m.hasMatch()) {
            titles << m.captured(1);
        }
    }
    return titles;
}

QString waitForWindowTitle(const QString& display, const QString& start, int ms) {
    QElapsedTimer t;
    t.start();
    // A do-while, so even with ms of 0 or less the titles are read once before giving up.
    do {
        for (const QString& title : windowTitles(display)) {
            if (title.startsWith(start)) {
                return title;
            }
        }
        QThread::msleep(200);
    } while (t.elapsed() < ms);
    return {};
}
