/*
 * Answers HTTP requests from a table of handlers and builds on it a fake of the service's login,
 * token, track and upload addresses. A connection's bytes gather in its own buffer until a request
 * is whole; it is then recorded, matched by method and decoded path, answered, and the connection
 * closed. The fake's handlers read its public fields at each request, so a test can change the
 * canned data between calls. The multipart reader lets a test take a recorded upload apart.
 */
#include "media/support/StandInService.h"

#include <QTcpSocket>
#include <QUrlQuery>
#include <cmath>
#include <cstring>

#include "media/soundcloud/SoundCloudConfig.h"
#include "platform/settings/Settings.h"

namespace fenz::test {

StandInResponse StandInResponse::json(const QByteArray& body, int status) {
  StandInResponse r;
  r.status = status;
  // Statuses other than these three, such as the 400 of a refused login, all get the reason
  // "Error".
  r.reason = status == 200 ? "OK" : status == 201 ? "Created" : status == 401 ? "Unauthorized" : "Error";
  r.headers.append({QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")});
  r.body = body;
  return r;
}

StandInResponse StandInResponse::redirect(const QByteArray& location) {
  StandInResponse r;
  r.status = 302;
  r.reason = "Found";
  r.headers.append({QByteArray("Location"), location});
  return r;
}

StandInResponse StandInResponse::bytes(const QByteArray& body, const QByteArray& type, bool withLength) {
  StandInResponse r;
  r.headers.append({QByteArray("Content-Type"), type});
  r.body = body;
  r.withLength = withLength;
  return r;
}

StandInService::StandInService() {
  connect(&server_, &QTcpServer::newConnection, this, &StandInService::accept);
  // Port 0 lets the system pick a free port, so services can run side by side; url() reads the
  // chosen port back from the server.
  server_.listen(QHostAddress::LocalHost, 0);
}

QUrl StandInService::url(const QString& path) const {
  return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
}

void StandInService::on(const QByteArray& method, const QString& path, Handler handler) {
  // Registering the same method and path again replaces the earlier handler, so a test can
  // override a canned answer.
  handlers_[{method, path}] = std::move(handler);
}

std::vector<StandInRequest> StandInService::requestsTo(const QString& path) const {
  std::vector<StandInRequest> out;
  for (const StandInRequest& r : requests_)
    if (r.path() == path) out.push_back(r);
  return out;
}

void StandInService::accept() {
  // One signal may stand for several waiting connections, so the queue is emptied each time.
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    // The buffer outlives this call because a request can arrive in pieces; the disconnected
    // handler frees it with the socket.
    auto* buffer = new QByteArray;
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] { serve(socket, buffer); });
    connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
      delete buffer;
      socket->deleteLater();
    });
  }
}

void StandInService::serve(QTcpSocket* socket, QByteArray* buffer) {
  buffer->append(socket->readAll());
  const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
  // Nothing is consumed until the request is whole, so each call parses the head again from the
  // start of the buffer.
  if (headEnd < 0) return;
  StandInRequest request;
  const QList<QByteArray> lines = buffer->left(headEnd).split('\n');
  const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
  request.method = first.value(0);
  request.target = first.value(1);
  request.url = QUrl::fromEncoded(request.target);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    if (colon > 0) request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
  }
  const qint64 length = request.header("content-length").toLongLong();
  // With the blank line found at 100 and a Content-Length of 20, the body starts at 104 and the
  // request is whole at 124 bytes. Without the header the length is 0 and the head alone is
  // enough.
  if (buffer->size() - (headEnd + 4) < length) return;  // the body is still coming
  request.body = buffer->mid(headEnd + 4, length);
  // Emptied so that a later readyRead can't record and answer the same request twice.
  buffer->clear();
  // Recorded before the lookup, so requests that get a 404 are seen by the test too.
  requests_.push_back(request);

  StandInResponse response;
  const auto it = handlers_.find({request.method, request.path()});
  if (it != handlers_.end()) {
    response = it->second(request);
  } else {
    response.status = 404;
    response.reason = "Not Found";
    response.headers.append({QByteArray("Content-Type"), QByteArray("text/plain")});
    response.body = "no such page";
  }
  QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " " + response.reason + "\r\n";
  for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
  // The length announced is the whole body's even when cutAfter shortens what is sent; that
  // mismatch is how a client meets a broken transfer.
  if (response.withLength) head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
  head += "Connection: close\r\n\r\n";
  socket->write(head);
  socket->write(response.cutAfter >= 0 ? response.body.left(response.cutAfter) : response.body);
  // Closes only after the pending writes have gone out.
  socket->disconnectFromHost();
}

// Walks from delimiter to delimiter. Without a boundary the list is empty; a part with no blank
// line or no following delimiter ends the walk, and the parts before it are kept.
std::vector<FormPart> parseMultipart(const QByteArray& contentType, const QByteArray& body) {
  std::vector<FormPart> parts;
  const qsizetype at = contentType.indexOf("boundary=");
  if (at < 0) return parts;
  QByteArray boundary = contentType.mid(at + 9);
  if (boundary.startsWith('"')) boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
  const QByteArray delimiter = "--" + boundary;
  qsizetype pos = body.indexOf(delimiter);
  while (pos >= 0) {
    pos += delimiter.size();
    // Two dashes straight after the delimiter mark the end of the form.
    if (body.mid(pos, 2) == "--") break;
    pos += 2;  // CRLF
    const qsizetype headEnd = body.indexOf("\r\n\r\n", pos);
    // The line break before the delimiter belongs to the delimiter, so it is searched for together
    // with it and stays out of the part's data.
    const qsizetype next = body.indexOf("\r\n" + delimiter, headEnd);
    if (headEnd < 0 || next < 0) break;
    FormPart part;
    for (const QByteArray& line : body.mid(pos, headEnd - pos).split('\n')) {
      const QByteArray l = line.trimmed();
      if (l.toLower().startsWith("content-type:")) part.contentType = l.mid(13).trimmed();
      if (!l.toLower().startsWith("content-disposition:")) continue;
      const auto value = [&](const QByteArray& key) -> QByteArray {
        const qsizetype k = l.indexOf(key + "=\"");
        if (k < 0) return {};
        // Skips the key, the equals sign and the opening quote: for filename="a.wav" the value
        // starts 10 characters after the key's first letter.
        const qsizetype start = k + key.size() + 2;
        return l.mid(start, l.indexOf('"', start) - start);
      };
      // The leading space, or the semicolon tried next, keeps the search from matching the end of
      // "filename".
      part.name = value(" name");
      if (part.name.isEmpty()) part.name = value(";name");
      part.fileName = value("filename");
    }
    part.data = body.mid(headEnd + 4, next - (headEnd + 4));
    parts.push_back(part);
    // Steps over the line break only, so pos stands on the delimiter as the loop expects.
    pos = next + 2;
  }
  return parts;
}

FakeSoundCloud::FakeSoundCloud() : trackAudio(toneWave(1.0)) {
  http.on("GET", "/connect", [this](const StandInRequest& r) {
    const QUrlQuery q(r.url);
    if (q.queryItemValue("client_id").toUtf8() != clientId || q.queryItemValue("response_type") != "code")
      return StandInResponse::json(R"({"error":"invalid_request"})", 400);
    QUrl back(q.queryItemValue("redirect_uri", QUrl::FullyDecoded));
    QUrlQuery answer;
    answer.addQueryItem("code", QString::fromUtf8(code));
    // The state goes back as it came, so the program can match the answer to its own request.
    answer.addQueryItem("state", q.queryItemValue("state", QUrl::FullyDecoded));
    back.setQuery(answer);
    return StandInResponse::redirect(back.toEncoded());
  });
  http.on("POST", "/oauth2/token", [this](const StandInRequest& r) {
    const QUrlQuery form(QString::fromUtf8(r.body));
    const auto field = [&](const char* k) { return form.queryItemValue(k, QUrl::FullyDecoded).toUtf8(); };
    if (field("client_id") != clientId || field("client_secret") != clientSecret)
      return StandInResponse::json(R"({"error":"invalid_client"})", 401);
    // Stays empty unless a grant type comes with its matching code or refresh token, and empty
    // means refusal. A renewal gives a different token from the first login, so a test can tell
    // which one a later request carried.
    QByteArray token;
    if (field("grant_type") == "authorization_code" && field("code") == code) token = accessToken;
    if (field("grant_type") == "refresh_token" && field("refresh_token") == refreshToken) token = renewedToken;
    if (token.isEmpty()) return StandInResponse::json(R"({"error":"invalid_grant"})", 400);
    return StandInResponse::json(R"({"access_token":")" + token + R"(","refresh_token":")" + refreshToken +
                                 R"(","expires_in":)" + QByteArray::number(expiresIn) + R"(,"scope":""})");
  });
  const auto loggedIn = [this](const StandInRequest& r) {
    return r.header("authorization") == "OAuth " + accessToken || r.header("authorization") == "OAuth " + renewedToken;
  };
  http.on("GET", "/me/tracks", [this, loggedIn](const StandInRequest& r) {
    if (!loggedIn(r)) return StandInResponse::json(R"({"error":"unauthorized"})", 401);
    return StandInResponse::json(tracksJson);
  });
  http.on("POST", "/tracks", [this, loggedIn](const StandInRequest& r) {
    if (!loggedIn(r)) return StandInResponse::json(R"({"error":"unauthorized"})", 401);
    ++uploads;
    // Ids count up from 101, the first upload's.
    return StandInResponse::json(R"({"id":)" + QByteArray::number(100 + uploads) + "}", 201);
  });
  for (int n = 1; n <= 4; ++n) {
    http.on("GET", QStringLiteral("/tracks/%1/stream").arg(n),
            [this](const StandInRequest&) { return StandInResponse::bytes(trackAudio, "audio/wav"); });
    http.on("GET", QStringLiteral("/tracks/%1/download").arg(n), [this, n, loggedIn](const StandInRequest& r) {
      if (!loggedIn(r)) return StandInResponse::json(R"({"error":"unauthorized"})", 401);
      StandInResponse answer = StandInResponse::bytes(trackAudio, "audio/wav", n != 2);
      // For the default one-second tone, 88,222 of the announced 176,444 bytes are sent.
      if (n == 3) answer.cutAfter = trackAudio.size() / 2;
      if (n == 4) {
        QUrl elsewhere = http.url(QStringLiteral("/cdn/4.wav"));
        // Same server and port under another host name, so a request that still carries the login
        // shows up in requestsTo("/cdn/4.wav").
        elsewhere.setHost("localhost");
        answer = StandInResponse::redirect(elsewhere.toEncoded());
      }
      return answer;
    });
  }
  http.on("GET", "/cdn/4.wav",
          [this](const StandInRequest&) { return StandInResponse::bytes(trackAudio, "audio/wav"); });
}

void FakeSoundCloud::configure(Settings& settings) const {
  // The port differs from run to run, so the addresses are taken from the live server rather than
  // fixed.
  settings.setString(media::kSoundCloudApiUrlKey, http.url().toString().toStdString());
  settings.setString(media::kSoundCloudAuthorizeUrlKey, http.url("/connect").toString().toStdString());
  settings.setString(media::kSoundCloudTokenUrlKey, http.url("/oauth2/token").toString().toStdString());
  settings.setString(media::kSoundCloudClientIdKey, clientId.toStdString());
  settings.setString(media::kSoundCloudClientSecretKey, clientSecret.toStdString());
}

QUrl FakeSoundCloud::trackUrl(int n, const char* what) const {
  return http.url(QStringLiteral("/tracks/%1/%2").arg(n).arg(QLatin1String(what)));
}

QByteArray toneWave(double seconds) {
  // A part of a frame is dropped. One second gives 44,100 frames of 4 bytes: 176,400 bytes of
  // samples, and 176,444 with the 44-byte header.
  const auto frames = static_cast<uint32_t>(seconds * 44100);
  const uint32_t data = frames * 4;
  QByteArray out;
  const auto put32 = [&](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
  const auto put16 = [&](uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
  out += "RIFF";
  // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
  // data chunk's head make 36.
  put32(36 + data);
  out += "WAVEfmt ";
  put32(16);
  put16(1);
  put16(2);
  put32(44100);
  put32(44100 * 4);
  put16(4);
  put16(16);
  out += "data";
  put32(data);
  for (uint32_t i = 0; i < frames; ++i) {
    const auto s = static_cast<int16_t>(std::lround(8000.0 * std::sin(2 * M_PI * 440.0 * i / 44100.0)));
    // The cast keeps the bits of negative samples; the same value goes to left and right.
    put16(static_cast<uint16_t>(s));
    put16(static_cast<uint16_t>(s));
  }
  return out;
}

}  // namespace fenz::test
