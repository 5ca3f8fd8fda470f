#pragma once

#include <QString>
#include <functional>
#include <vector>

// The windows that a window manager would put on screen, read from an X server with the xwininfo and
// xprop tools: every mapped top-level window with the process that owns it and its _NET_WM_NAME, the
// title a window manager shows.
struct ShownWindow {
    qint64 pid = 0;
    QString title;
};

bool xWindowToolsAvailable();
std::vector<ShownWindow> shownWindows(const QString& display);
// The titles of every shown window.
QStringList shownTitles(const QString& display);
// Waits up to ms for a shown window whose title starts with the text; returns that title, or an empty text.
QString waitForShownTitle(const QString& display, const QString& start, int ms);
// The titles of the shown windows of one process, once it shows as many as wanted (up to timeoutMs).
QStringList shownTitlesOf(const QString& display, qint64 pid, int wanted = 1, int timeoutMs = 15000);
// True when the running process holds Qt's Chinese translation (the file is mapped into it).
bool holdsQtChineseTranslation(qint64 pid);
