/*
 * Runs the transfer's HTTP server on Qt and puts a check of the head in front of it.
 * GatedTcpServer makes the socket for each connection and attaches a RequestGate before the HTTP
 * library learns of it. The gate peeks at the arriving bytes and either steps aside or answers and
 * drains the request itself. Requests it lets through reach WebServer::Http, which copies them
 * into a WebRequest, calls answerWebRequest and writes the result back. WebServer owns all of this
 * through http_, which is set exactly while the server listens.
 */
#include "media/webserver/WebServer.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "common/FenzLog.h"
#include "common/FenzText.h"
#include "media/webserver/FileTransferResource.h"
#include "media/webserver/RequestHead.h"
#include "platform/zeroconf/ServicePublisher.h"

namespace fenz {

namespace {

// How long a refused request's body is read and dropped before the connection closes: a browser
// that is still sending when the connection closes shows a reset, not the answer.
constexpr int kDrainMs = 10000;

const char* methodName(QHttpServerRequest::Method m) {
  switch (m) {
    case QHttpServerRequest::Method::Get:
      return "GET";
    case QHttpServerRequest::Method::Put:
      return "PUT";
    case QHttpServerRequest::Method::Delete:
      return "DELETE";
    case QHttpServerRequest::Method::Post:
      return "POST";
    case QHttpServerRequest::Method::Head:
      return "HEAD";
    case QHttpServerRequest::Method::Options:
      return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
      return "PATCH";
    case QHttpServerRequest::Method::Connect:
      return "CONNECT";
    case QHttpServerRequest::Method::Trace:
      return "TRACE";
    default:
      // An unlisted method still reaches answerWebRequest under this name and gets its 405 there.
      return "UNKNOWN";
  }
}

const char* reasonPhrase(int status) {
  switch (status) {
    case 400:
      return "Bad Request";
    case 411:
      return "Length Required";
    case 413:
      return "Payload Too Large";
    case 431:
      return "Request Header Fields Too Large";
    default:
      return "Error";
  }
}

// Watches a connection's first request head before the HTTP library reads it; it is connected to
// the socket first, so it sees every arrival first. A head that passes lets the library go on (and
// answers a client waiting with "Expect: 100-continue"); one that is refused gets its answer here,
// the library is cut off, and the body is read and dropped until it has come or the time is up.
class RequestGate : public QObject {
 public:
  // The socket is the gate's parent, so the gate lives as long as its connection and socket_ stays
  // valid without further care.
  RequestGate(QTcpSocket* socket, uint64_t maxBodyBytes) : QObject(socket), socket_(socket), max_(maxBodyBytes) {
    connect(socket, &QTcpSocket::readyRead, this, &RequestGate::arrived);
  }

 private:
  void arrived() {
    if (state_ == kPassed) return;
    if (state_ == kDraining) {
      drain();
      return;
    }
    // Peeking leaves the bytes in the socket, so after an accepted head the library still reads
    // the request from its first byte. It also means each arrival is checked again from the start.
    const QByteArray head = socket_->peek(static_cast<qint64>(kMaxRequestHeadBytes));
    const RequestHeadCheck check = checkRequestHead(
        std::string_view(head.constData(), static_cast<size_t>(head.size())), max_, kUploadFramingBytes);
    if (check.decision == RequestHeadCheck::kIncomplete) return;
    if (check.decision == RequestHeadCheck::kAccept) {
      state_ = kPassed;
      // The go-ahead is sent only when a body is announced; without one the client has nothing to
      // hold back.
      if (check.expectsContinue && check.bodyBytes > 0) socket_->write("HTTP/1.1 100 Continue\r\n\r\n");
      return;
    }
    refuse(check, head);
  }

  void refuse(const RequestHeadCheck& check, const QByteArray& head) {
    state_ = kDraining;
    FenzLog("WebServer: refused a request from %s: %s", printable(socket_->peerAddress().toString()).c_str(),
            check.reason.c_str());
    // The library must not see this request: every other receiver of the socket's arrivals goes.
    disconnect(socket_, &QTcpSocket::readyRead, nullptr, nullptr);
    // The disconnect above took the gate's own connection away too, so the gate has to connect
    // again to see the rest of the body.
    connect(socket_, &QTcpSocket::readyRead, this, &RequestGate::drain);
    const int headEnd = head.indexOf("\r\n\r\n");
    // The head was only peeked at and is still to be read, so it counts as well: a head ending at
    // 120 with a body of 5000 leaves 5000 + 124 = 5124 bytes. Without an end of the head the count
    // is 0, and drain() closes after dropping what is there. For 400 and 411 bodyBytes is 0, so
    // only the head is waited for.
    remaining_ = headEnd < 0 ? 0 : check.bodyBytes + static_cast<uint64_t>(headEnd + 4);
    const QByteArray body = QByteArray::fromStdString(check.reason + "\n");
    QByteArray answer =
        "HTTP/1.1 " + QByteArray::number(check.status) + " " + reasonPhrase(check.status) +
        "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " + QByteArray::number(body.size()) +
        "\r\nConnection: close\r\n\r\n" + body;
    socket_->write(answer);
    // The socket is the timer's context object, so the call is dropped if the connection is gone
    // by then. Otherwise this ends a connection whose announced body never arrives in full.
    QTimer::singleShot(kDrainMs, socket_, [s = socket_] { s->disconnectFromHost(); });
    drain();
  }

  void drain() {
    char buffer[65536];
    while (socket_->bytesAvailable() > 0) {
      const qint64 n = socket_->read(buffer, sizeof buffer);
      if (n <= 0) break;
      // The smaller of the two is taken because the count is unsigned: with 10 left and 64 read it
      // becomes 0 instead of wrapping round.
      remaining_ -= std::min<uint64_t>(remaining_, static_cast<uint64_t>(n));
    }
    if (remaining_ == 0) socket_->disconnectFromHost();
  }

  static std::string printable(const QString& s) { return FenzPrintable(s.toStdString()); }

  enum { kWaiting, kPassed, kDraining } state_ = kWaiting;
  QTcpSocket* socket_;
  uint64_t max_;
  uint64_t remaining_ = 0;
};

// A listening socket whose connections get their gate before the HTTP library sees them.
class GatedTcpServer : public QTcpServer {
 public:
  // Keeps a pointer to the limit, not its value, so a change through setMaxUploadBytes holds for
  // the next connection. The number pointed to must outlive this server.
  GatedTcpServer(const uint64_t* maxBodyBytes, QObject* parent) : QTcpServer(parent), max_(maxBodyBytes) {}

 protected:
  void incomingConnection(qintptr descriptor) override {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
      delete socket;
      return;
    }
    // Must come before addPendingConnection: Qt calls slots in the order they were connected, and
    // the gate has to see readyRead ahead of the library.
    new RequestGate(socket, *max_ + kUploadFramingBytes);
    addPendingConnection(socket);
  }

 private:
  const uint64_t* max_;
};

}  // namespace

class WebServer::Http : public QAbstractHttpServer {
 public:
  explicit Http(WebServer& owner) : owner_(owner) {}

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
    // Kept in a local because r.body is only a view into it and must stay valid until the answer
    // is made.
    const QByteArray body = request.body();
    WebRequest r;
    r.method = methodName(request.method());
    // FullyEncoded keeps the percent sequences, so that percentDecode is the one place that
    // decodes them. Decoding here as well would turn "%2541" into "A" instead of "%41".
    r.target = request.url().toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::FullyEncoded).toStdString();
    if (r.target.empty()) r.target = "/";
    r.contentType = request.value("Content-Type").toStdString();
    r.body = std::string_view(body.constData(), static_cast<size_t>(body.size()));
    const WebAnswer a = answerWebRequest(r, owner_.resource_, *owner_.docroot_, {owner_.config_.maxUploadBytes});
    if (a.status >= 400)
      FenzLog("WebServer: %s %s answered %d", r.method.c_str(), FenzPrintable(r.target).c_str(), a.status);

    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(a.status));
    responder.writeHeader("Content-Type", QByteArray::fromStdString(a.contentType));
    responder.writeHeader("Content-Length", QByteArray::number(qsizetype(a.body.size())));
    responder.writeHeader("X-Content-Type-Options", "nosniff");
    responder.writeHeader("Connection", "close");
    for (const auto& [key, value] : a.headers)
      responder.writeHeader(QByteArray::fromStdString(key), QByteArray::fromStdString(value));
    responder.writeBody(a.body.data(), static_cast<qint64>(a.body.size()));
    // Qt sends what is still waiting to be written before it closes, so the answer is not cut
    // short.
    socket->disconnectFromHost();
    return true;
  }

  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override {
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
    socket->disconnectFromHost();
  }

 private:
  WebServer& owner_;
};

// docroot_ reads config_ and not the parameter, which has been moved from by then. This needs
// config_ to be declared before docroot_ in the class.
WebServer::WebServer(FileTransferResource& resource, WebServerConfig config, QObject* parent)
    : QObject(parent),
      resource_(resource),
      config_(std::move(config)),
      docroot_(std::make_unique<FolderDocumentRoot>(config_.documentRoot)) {}

WebServer::~WebServer() {
  stop();
}

bool WebServer::start(std::string* error) {
  if (http_) return true;
  auto http = std::make_unique<Http>(*this);
  // The listening socket is a child of http, so when listen() fails both go with the local pointer
  // and the server stays stopped, ready for another start.
  auto* tcp = new GatedTcpServer(&config_.maxUploadBytes, http.get());
  const QHostAddress address =
      config_.loopbackOnly ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(QHostAddress::Any);
  if (!tcp->listen(address, config_.port)) {
    if (error) *error = tcp->errorString().toStdString();
    return false;
  }
  http->bind(tcp);
  // Has to happen before publishing: port() returns 0 while http_ is null, and with a configured
  // port of 0 only the socket knows the number to announce.
  http_ = std::move(http);
  if (config_.publish) {
    std::string why;
    publisher_ = ServicePublisher::publish({config_.serviceName, config_.serviceType, port()}, &why);
    if (!publisher_)
      FenzLog("WebServer: \"%s\" is not announced on the network (%s); it serves at its address all the same",
              config_.serviceName.c_str(), why.c_str());
  }
  return true;
}

void WebServer::stop() {
  // The announcement is withdrawn first, so the service is no longer offered when its port closes.
  // With nothing running the rest is skipped, so a second call does no harm.
  publisher_.reset();
  if (!http_) return;
  // The listening socket first, so nothing new comes in, then the connections still open.
  for (QTcpServer* server : http_->servers()) {
    server->close();
    // incomingConnection makes each socket a child of its server, which is how they are found
    // here. abort() closes at once and drops unsent data.
    for (QTcpSocket* socket : server->findChildren<QTcpSocket*>()) socket->abort();
  }
  http_.reset();
}

bool WebServer::isRunning() const {
  return http_ != nullptr;
}

uint16_t WebServer::port() const {
  if (!http_) return 0;
  const QList<QTcpServer*> servers = http_->servers();
  // Asks the socket rather than config_, which may hold 0 for any free port.
  return servers.isEmpty() ? 0 : servers.first()->serverPort();
}

}  // namespace fenz
