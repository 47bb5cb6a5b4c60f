#include "app/launch/SingleInstance.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

namespace fenz {

QString SingleInstance::serverName(const QString& dataDir) {
  const QByteArray key = QDir::cleanPath(dataDir).toUtf8();
  const QString hash = QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) dir = QDir::tempPath();
  return QStringLiteral("%1/fenzsynth-%2-%3").arg(dir).arg(getuid()).arg(hash);
}

std::optional<QString> SingleInstance::handOff(const QString& serverName, const QString& message, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(serverName);
  if (!socket.waitForConnected(timeoutMs)) return std::nullopt;
  QByteArray line = message.toUtf8();
  line.replace('\n', ' ');
  line.append('\n');
  socket.write(line);
  if (!socket.waitForBytesWritten(timeoutMs)) return std::nullopt;
  QByteArray reply;
  QElapsedTimer clock;
  clock.start();
  while (!reply.contains('\n') && clock.elapsed() < timeoutMs) {
    if (!socket.waitForReadyRead(static_cast<int>(timeoutMs - clock.elapsed()))) break;
    reply += socket.readAll();
    if (reply.size() > 256) break;
  }
  if (!reply.contains('\n')) return std::nullopt;
  return QString::fromUtf8(reply.left(reply.indexOf('\n')));
}

SingleInstance::SingleInstance(Handler handler, QObject* parent) : QObject(parent), handler_(std::move(handler)) {}

SingleInstance::~SingleInstance() {
  if (server_) server_->close();
}

bool SingleInstance::listen(const QString& serverName) {
  delete server_;
  server_ = new QLocalServer(this);
  // No access options: with them Qt renames its socket over an existing one, which would take the
  // name from a running copy. The runtime folder admits the user alone.
  connect(server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
  if (server_->listen(serverName)) return true;
  if (server_->serverError() == QAbstractSocket::AddressInUseError) {
    // A socket file without a listener behind it is what a crashed copy leaves.
    QLocalSocket probe;
    probe.connectToServer(serverName);
    if (probe.waitForConnected(500)) {
      error_ = QStringLiteral("another FenzSynth listens on %1").arg(serverName);
      return false;
    }
    QLocalServer::removeServer(serverName);
    if (server_->listen(serverName)) return true;
  }
  error_ = server_->errorString();
  return false;
}

void SingleInstance::accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
    QTimer::singleShot(kMessageTimeoutMs, socket, [socket] { socket->abort(); });
    if (socket->bytesAvailable() > 0) read(socket);
  }
}

void SingleInstance::read(QLocalSocket* socket) {
  QByteArray buffer = socket->property("fenzBuffer").toByteArray();
  buffer += socket->read(kMaxMessageBytes + 1 - buffer.size());
  const qsizetype end = buffer.indexOf('\n');
  if (end < 0) {
    if (buffer.size() > kMaxMessageBytes) {
      socket->abort();
    } else {
      socket->setProperty("fenzBuffer", buffer);
    }
    return;
  }
  socket->setProperty("fenzBuffer", QByteArray());
  disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
  const QString reply = handler_ ? handler_(QString::fromUtf8(buffer.left(end))) : QString::fromLatin1(kRefused);
  socket->write(reply.toUtf8() + '\n');
  socket->flush();
  socket->disconnectFromServer();
}

}  // namespace fenz
