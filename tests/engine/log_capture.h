/*
 * Collects Qt warning messages into a static list while a LogCapture lives, and puts the previous
 * handler back when it ends.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The warnings the program logs while the object lives.
class LogCapture {
public:
    LogCapture() { previous_ = qInstallMessageHandler(&LogCapture::keep); }
    ~LogCapture() {
        qInstallMessageHandler(previous_);
        // The list is static, so it is emptied here to keep one capture's lines out of the next.
        lines().clear();
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    static QStringList& lines() {
        static QStringList kept;
        return kept;
    }

private:
    static void keep(QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg) {
            lines() << text;
        }
    }
    QtMessageHandler previous_ = nullptr;
};
