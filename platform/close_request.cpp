/*
 * Carries the installer's close request over a local socket. The listener checks the path's
 * length, clears a leftover socket, listens at exactly serverPath and emits closeRequested for
 * each close line from any connection. sendCloseRequest connects, writes that line and waits for
 * it to leave. Both sides check the path against the same byte limit before Qt sees it.
 */
#include "platform/close_request.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

// readLine returns the line with its newline, so the comparison needs it too.
const QByteArray kCloseLine = "close\n";

// Why no socket can be made at the path, or empty. Checked before the library sees the path: a library
// that shortened a long path would listen where no installer looks.
QString socketPathProblem(const QString& path) {
    // Counted in the bytes the file system gets, not in characters, so a short path of non-ASCII
    // letters can still pass the limit.
    const qsizetype bytes = QFile::encodeName(path).size();
    if (bytes > kMaxSocketPathBytes) {
        // The message gives the path's byte count and the limit.
        return QString::fromUtf8("路径长%1字节，超过了套接字路径%2字节的上限")
            .arg(bytes)
            .arg(kMaxSocketPathBytes);
    }
    return {};
}

} // namespace

CloseRequestListener::CloseRequestListener(const QString& serverPath, QObject* parent)
    : QObject(parent), serverPath_(serverPath), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &CloseRequestListener::onNewConnection);
}

bool CloseRequestListener::listen() {
    error_ = socketPathProblem(serverPath_);
    if (!error_.isEmpty()) {
        return false;
    }
    // A socket file left at the path would make listen fail.
    QLocalServer::removeServer(serverPath_);
    if (!server_->listen(serverPath_)) {
        error_ = server_->errorString();
        return false;
    }
    // A listener under another name cannot be reached at serverPath, so it is closed and reported
    // as a failure.
    if (server_->fullServerName() != serverPath_) {
        error_ = QString::fromUtf8("实际监听的是“%1”").arg(server_->fullServerName());
        server_->close();
        return false;
    }
    return true;
}

void CloseRequestListener::onNewConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // Each socket deletes itself once the other side disconnects.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto drain = [this, socket] {
            // Only whole lines are read; a partial line waits in the buffer. Two close lines emit
            // closeRequested twice.
            while (socket->canReadLine()) {
                if (socket->readLine() == kCloseLine) {
                    emit closeRequested();
                }
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, drain);
        // Drained once at once, for data that arrived before readyRead was connected.
        drain();
    }
}

bool sendCloseRequest(const QString& serverPath, int timeoutMs) {
    if (const QString problem = socketPathProblem(serverPath); !problem.isEmpty()) {
        qWarning("the close request cannot be sent to %s: %s", qPrintable(serverPath), qPrintable(problem));
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(serverPath);
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    socket.write(kCloseLine);
    // True means the line was written within the timeout, not that the program closed.
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return written;
}
