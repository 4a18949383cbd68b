#include "app/InstanceMessenger.h"

#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace korvane::app {

namespace {

// A request is one QString; anything longer than this is no find text.
constexpr qint64 kMaxRequestBytes = 64 * 1024;
constexpr char kReceived = '+';

} // namespace

InstanceMessenger::InstanceMessenger(QObject* parent) : QObject(parent) {}

InstanceMessenger::~InstanceMessenger() = default;

QString InstanceMessenger::socketPath(const QString& lockFilePath) {
    QString path = lockFilePath;
    if (path.endsWith(QLatin1String(".lock")))
        path.chop(5);
    return path + QStringLiteral(".socket");
}

bool InstanceMessenger::listen(const QString& socketPath) {
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &InstanceMessenger::onNewConnection);
    }
    QLocalServer::removeServer(socketPath);
    return m_server->listen(socketPath);
}

void InstanceMessenger::onNewConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A client that never finishes its request is dropped.
        QTimer::singleShot(10000, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() > kMaxRequestBytes) {
                socket->abort();
                return;
            }
            QDataStream in(socket);
            in.setVersion(QDataStream::Qt_6_4);
            in.startTransaction();
            QString text;
            in >> text;
            if (!in.commitTransaction())
                return; // the rest is still on its way
            socket->write(&kReceived, 1);
            socket->flush();
            emit findRequested(text);
        });
    }
}

bool InstanceMessenger::sendFind(const QString& socketPath, const QString& text, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray request;
    QDataStream out(&request, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << text;
    if (request.size() > kMaxRequestBytes)
        return false;
    socket.write(request);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The running copy confirms once it has the whole text.
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    char answer = 0;
    return socket.read(&answer, 1) == 1 && answer == kReceived;
}

} // namespace korvane::app
