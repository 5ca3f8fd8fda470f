#pragma once

#include <QImage>
#include <QString>

class XDesktop;

// A title as the window manager draws it whole, read from the screen: the label of the title bar of a
// window of the test's own, far wider than any title, while it is the active window. The pixels of that
// label must appear in the title bar of a program's window, active too, for that window to show its whole
// title; a title shortened by the window manager leaves out some of them. Make it while no other window
// of the title is shown.
class DrawnTitle {
public:
    DrawnTitle(XDesktop& desk, const QString& title);
    bool valid() const { return !label_.isNull(); }
    QString error() const { return error_; }

    // Whether the window's title bar holds the whole title, within ms: the window is made the active one
    // first, and a window that the program widens after the window manager has framed it is given time.
    bool shownWholeIn(XDesktop& desk, unsigned long window, int ms) const;
    // What the last look at a window found, for the failure message.
    QString lastLook() const { return lastLook_; }

private:
    QImage label_;
    QString error_;
    mutable QString lastLook_;
};
