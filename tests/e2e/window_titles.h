#pragma once

#include <QString>
#include <QStringList>

// The titles of the top-level windows on an X display, as the window system holds them (_NET_WM_NAME,
// read with xprop): what a user sees in the title bars.
QStringList windowTitles(const QString& display);

// Waits up to ms for a window whose title starts with the given text; returns that title, or an empty text.
QString waitForWindowTitle(const QString& display, const QString& start, int ms);

// True when xprop and xwininfo are installed.
bool windowToolsAvailable();
