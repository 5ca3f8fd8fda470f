#pragma once

#include <QObject>
#include <QString>
#include <sys/un.h>

class QLocalServer;

// The longest path, in bytes, that a close-request socket may have. The system's address holds 108 bytes
// with the terminating NUL, but Qt's local server and socket on Linux keep room for the leading NUL of an
// abstract address too, even for a socket with a path, and refuse a longer path with a mere "name error".
inline constexpr qsizetype kMaxSocketPathBytes = sizeof(sockaddr_un::sun_path) - 2;

// The main program listens for the installer's request to close. The request only asks: the window
// decides, through its normal close, whether it really goes (a locked program stays open).
class CloseRequestListener : public QObject {
    Q_OBJECT
public:
    explicit CloseRequestListener(const QString& serverPath, QObject* parent = nullptr);
    // Call only while holding the single-instance lock: a leftover socket of a crashed copy is removed.
    // False, with the reason in error(), when no request can reach the program at serverPath.
    bool listen();
    QString serverPath() const { return serverPath_; }
    QString error() const { return error_; }

signals:
    void closeRequested();

private:
    void onNewConnection();

    QString serverPath_;
    QLocalServer* server_;
    QString error_;
};

// Sends the request; false when no program listens.
bool sendCloseRequest(const QString& serverPath, int timeoutMs = 1000);
