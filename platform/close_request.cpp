#include "platform/close_request.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace {
const QByteArray kCloseLine = "close\n";
}

CloseRequestListener::CloseRequestListener(const QString& serverPath, QObject* parent)
    : QObject(parent), serverPath_(serverPath), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &CloseRequestListener::onNewConnection);
}

bool CloseRequestListener::listen() {
    QLocalServer::removeServer(serverPath_);
    return server_->listen(serverPath_);
}

void CloseRequestListener::onNewConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto drain = [this, socket] {
            while (socket->canReadLine()) {
                if (socket->readLine() == kCloseLine) {
                    emit closeRequested();
                }
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, drain);
        drain();
    }
}

bool sendCloseRequest(const QString& serverPath, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(serverPath);
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    socket.write(kCloseLine);
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return written;
}
