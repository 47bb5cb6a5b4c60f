#include "app/launch/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QPointer>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "common/FenzLog.h"
#include "common/FenzText.h"
#include "platform/folders/EnsureFolder.h"

namespace fenz {

namespace {

QString systemError(int err) {
  return QString::fromStdString(std::error_code(err, std::generic_category()).message());
}

// The folder of the socket and its lock: made 0700, and refused unless it is a real folder (not a
// link) of this user's that admits nobody else.
bool makeOwnFolder(const QString& folder, QString* error) {
  const std::string path = QFile::encodeName(folder).toStdString();
  if (const FolderStatus st = ensureFolder(path, kPrivateFolderMode); !st) {
    *error = QString::fromStdString(st.error);
    return false;
  }
  struct stat st {};
  // lstat does not follow a link, so a link to a folder fails the S_ISDIR test below.
  if (lstat(path.c_str(), &st) != 0) {
    *error = folder + ": " + systemError(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
    *error = folder + ": not a folder of this user's";
    return false;
  }
  // An owned folder that is too open is narrowed, not refused: 0755 & 077 is 055, so it becomes
  // 0700.
  if ((st.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0) {
    *error = folder + ": " + systemError(errno);
    return false;
  }
  return true;
}

constexpr int kRetryPausesMs[] = {50, 100, 200, 400, 800, 1600};  // about 3 s in all
constexpr int kBacklog = 64;                                      // connections the system queues for us
constexpr qint64 kReadChunkBytes = 4096;                          // what Qt reads ahead of us from one connection

}  // namespace

// With a reason this is kRefused, one space and the reason, the form outcomeOf takes apart again.
QString SingleInstance::refusedReply(const QString& reason) {
  QString r = QString::fromLatin1(kRefused);
  if (!reason.isEmpty()) r += QLatin1Char(' ') + reason;
  return r;
}

std::optional<QString> SingleInstance::serverName(const QString& dataDir, QString* error) {
  return serverNameIn(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), dataDir, error);
}

std::optional<QString> SingleInstance::serverNameIn(const QString& runtimeDir, const QString& dataDir, QString* error) {
  // Cleaning makes "/a/b/" and "/a//b" the same key, so both spellings lead to one lock. Links are
  // not resolved.
  const QByteArray key = QDir::cleanPath(dataDir).toUtf8();
  // Sixteen hex digits keep the name short, as the path of a Unix socket may have only about a
  // hundred bytes.
  const QString hash = QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
  const QString folder = runtimeDir.isEmpty() ? QDir::cleanPath(dataDir) + QStringLiteral("/run")
                                              : QDir::cleanPath(runtimeDir) + QStringLiteral("/fenzsynth");
  QString why;
  if (!makeOwnFolder(folder, &why)) {
    if (error) *error = why;
    return std::nullopt;
  }
  return folder + QStringLiteral("/") + hash;
}

SingleInstance::HandOff SingleInstance::handOff(const QString& serverName, const QString& message, int connectTimeoutMs,
                                                int replyTimeoutMs) {
  HandOff result;
  QLocalSocket socket;
  socket.connectToServer(serverName);
  // Nothing has been sent yet, so claimOrHandOff may try again.
  if (!socket.waitForConnected(connectTimeoutMs)) return result;
  QByteArray line = message.toUtf8();
  // The newline ends the request, so one inside the message would cut it short at the receiver.
  line.replace('\n', ' ');
  line.append('\n');
  socket.write(line);
  if (!socket.waitForBytesWritten(connectTimeoutMs)) return result;
  // From here on the running copy may act on the request: it is never sent twice.
  result.delivered = true;
  QByteArray reply;
  QElapsedTimer clock;
  clock.start();
  while (!reply.contains('\n') && clock.elapsed() < replyTimeoutMs) {
    // Waits only for the time left, so an answer in pieces cannot stretch the total: with a limit
    // of 5000 ms and 1200 gone, at most 3800 remain.
    if (!socket.waitForReadyRead(static_cast<int>(replyTimeoutMs - clock.elapsed()))) break;
    reply += socket.readAll();
    if (reply.size() > 4096) break;
  }
  // An answer without its newline counts as none, even if part of it came.
  if (reply.contains('\n')) result.reply = QString::fromUtf8(reply.left(reply.indexOf('\n')));
  return result;
}

SingleInstance::Outcome SingleInstance::outcomeOf(const HandOff& handOff) {
  auto failed = [](const QString& text) { return Outcome{1, FenzPrintable(text.toStdString())}; };
  if (!handOff.reply) {
    return failed(handOff.delivered ? QStringLiteral("the running FenzSynth did not answer in time")
                                    : QStringLiteral("another FenzSynth runs but does not answer"));
  }
  const QString& reply = *handOff.reply;
  if (reply == QLatin1String(kOpened) || reply == QLatin1String(kShown)) return {};
  if (reply == QLatin1String(kStarting))
    return failed(QStringLiteral("FenzSynth is still starting; open the file again in a moment"));
  if (reply == QLatin1String(kRefused)) return failed(QStringLiteral("the running FenzSynth cannot open that"));
  // The space must follow directly, so a longer word that begins with kRefused falls through to
  // the last return.
  if (reply.startsWith(QLatin1String(kRefused) + QLatin1Char(' ')))
    return failed(QStringLiteral("the running FenzSynth cannot open that: ") +
                  reply.mid(QLatin1String(kRefused).size() + 1));
  return failed(QStringLiteral("the running FenzSynth answered \"%1\"").arg(reply));
}

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() {
  stopListening();
  if (lockFd_ >= 0) close(lockFd_);  // lets go of the name
}

SingleInstance::Claim SingleInstance::claim(const QString& serverName) {
  error_.clear();
  if (lockFd_ < 0) {
    // Close-on-exec: a program started from here (the mail client) must not keep the name.
    const QByteArray lockPath = QFile::encodeName(serverName + QStringLiteral(".lock"));
    const int fd = open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      error_ = serverName + QStringLiteral(".lock: ") + systemError(errno);
      return Claim::kFailed;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      close(fd);
      if (err == EWOULDBLOCK) {
        error_ = QStringLiteral("another FenzSynth holds %1").arg(serverName);
        return Claim::kAnotherCopy;
      }
      error_ = serverName + QStringLiteral(".lock: ") + systemError(err);
      return Claim::kFailed;
    }
    lockFd_ = fd;
  }
  stopListening();
  listen(serverName);
  return Claim::kFirst;
}

// Holding the lock, any socket file there is one a copy that has ended left behind. No access
// options: the folder admits the user alone.
bool SingleInstance::listen(const QString& serverName) {
  const QByteArray path = QFile::encodeName(serverName);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (static_cast<size_t>(path.size()) >= sizeof addr.sun_path) {
    error_ = serverName + QStringLiteral(": the path is too long for a socket");
    return false;
  }
  std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    error_ = serverName + QStringLiteral(": ") + systemError(errno);
    return false;
  }
  unlink(path.constData());
  if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, kBacklog) != 0) {
    error_ = serverName + QStringLiteral(": ") + systemError(errno);
    close(fd);
    return false;
  }
  listenFd_ = fd;
  socketPath_ = serverName;
  notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &SingleInstance::acceptPending);
  retry_ = new QTimer(this);
  retry_->setSingleShot(true);
  connect(retry_, &QTimer::timeout, this, &SingleInstance::acceptPending);
  return true;
}

SingleInstance::Claim SingleInstance::claimOrHandOff(const QString& serverName, const QString& message, HandOff* result,
                                                     const std::function<void(int ms)>& pause) {
  Claim c = claim(serverName);
  if (c != Claim::kAnotherCopy) return c;
  *result = handOff(serverName, message);
  // A copy takes the lock before it listens, so a connection can fail while that copy starts. The
  // growing pauses give it time.
  for (int ms : kRetryPausesMs) {
    if (result->delivered) break;
    if (pause) {
      pause(ms);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    // The copy that held the name may have ended meanwhile, leaving it to this one.
    c = claim(serverName);
    if (c != Claim::kAnotherCopy) return c;
    *result = handOff(serverName, message);
  }
  return Claim::kAnotherCopy;
}

void SingleInstance::stopListening() {
  delete notifier_;
  notifier_ = nullptr;
  delete retry_;
  retry_ = nullptr;
  if (listenFd_ < 0) return;
  close(listenFd_);
  listenFd_ = -1;
  unlink(QFile::encodeName(socketPath_).constData());
}

bool SingleInstance::listening() const {
  return listenFd_ >= 0;
}

// It runs when descriptors have run out, where UndefinedBehaviorSanitizer's type check cannot
// open the pipe it tests memory with and reports every call on a Qt object as an error.
__attribute__((no_sanitize("vptr"))) void SingleInstance::acceptPending() {
  if (listenFd_ < 0) return;
  while (served_ < kMaxConnections) {
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0) {
      if (std::exchange(acceptFailing_, false)) FenzLog("Hand-off socket: taking connections again");
      serve(fd);
      continue;
    }
    if (errno == EINTR || errno == ECONNABORTED) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) break;
    // Out of descriptors or memory: the connection stays queued. The socket stays open, and is
    // tried again in a moment rather than at once (the queued connection keeps it readable).
    if (!std::exchange(acceptFailing_, true))
      FenzLog("Hand-off socket: cannot take a connection (%s); trying again every %d ms", strerror(errno),
              kAcceptRetryMs);
    notifier_->setEnabled(false);
    retry_->start(kAcceptRetryMs);
    return;
  }
  // At the cap the rest wait in the system's queue until a connection ends.
  notifier_->setEnabled(served_ < kMaxConnections);
}

void SingleInstance::serve(int fd) {
  auto* socket = new QLocalSocket(this);
  if (!socket->setSocketDescriptor(fd, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
    close(fd);
    delete socket;
    return;
  }
  ++served_;
  // Qt reads ahead only this far: what a peer sends after its request waits in the system.
  socket->setReadBufferSize(kReadChunkBytes);
  connect(socket, &QObject::destroyed, this, &SingleInstance::connectionEnded);
  connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  auto request = std::make_shared<HandOffRequest>(kMaxMessageBytes);
  connect(socket, &QLocalSocket::readyRead, this, [this, socket, request] { read(socket, *request); });
  QTimer::singleShot(kRequestTimeoutMs, socket, [socket, request] {
    if (request->state() != HandOffRequest::State::kReading) return;
    socket->abort();  // no whole request in time
    socket->deleteLater();
  });
  if (socket->bytesAvailable() > 0) read(socket, *request);
}

void SingleInstance::connectionEnded() {
  --served_;
  // Deferred: this runs while a socket is being destroyed.
  if (notifier_) QTimer::singleShot(0, this, &SingleInstance::acceptPending);
}

void SingleInstance::read(QLocalSocket* socket, HandOffRequest& request) {
  char chunk[4096];
  while (request.state() == HandOffRequest::State::kReading) {
    const qint64 n = socket->read(chunk, sizeof chunk);
    if (n <= 0) return;
    request.feed(chunk, n);  // what follows the request is never looked at
  }
  // One request per connection: nothing more is read from it.
  disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
  // The answer may come after the second start has given up and gone: the socket is looked for.
  const Reply reply = [peer = QPointer<QLocalSocket>(socket)](const QString& answer) {
    if (!peer || peer->property("fenzAnswered").toBool()) return;
    peer->setProperty("fenzAnswered", true);
    QByteArray line = answer.toUtf8();
    line.replace('\n', ' ');
    peer->write(line + '\n');
    peer->flush();
    peer->disconnectFromServer();
  };
  if (request.state() == HandOffRequest::State::kTooLong)
    return reply(refusedReply(linkTooLongMessage(request.length())));
  if (handler_) {
    handler_(request.message(), reply);
  } else {
    reply(QString::fromLatin1(kRefused));
  }
}

}  // namespace fenz
