#pragma once
// A stand-in of the sound-sharing service for tests: a small HTTP/1.1 server on the loopback
// address, started by the test, answering with canned data what the program asks of the real one
// (the login page, the token exchange, "/me/tracks", the upload to "tracks", a track's stream and
// its download), with and without a Content-Length, or cut short. It records every request it
// was sent, so a test sees the fields, the login header and the secret the program sent.
//
// One request per connection (it answers with "Connection: close"). Main thread (the test's event
// loop runs it).

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTcpServer>
#include <QUrl>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fenz {
class Settings;
}

namespace fenz::test {

struct StandInRequest {
  QByteArray method;
  QByteArray target;                      // the path with its query, as sent
  QUrl url;                               // the target read as an address relative to the server
  QHash<QByteArray, QByteArray> headers;  // names in lower case
  QByteArray body;

  QByteArray header(const char* name) const { return headers.value(QByteArray(name).toLower()); }
  QString path() const { return url.path(); }
};

struct StandInResponse {
  int status = 200;
  QByteArray reason = "OK";
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;
  bool withLength = true;  // a Content-Length header; else the body ends when the connection closes
  qint64 cutAfter = -1;    // when >= 0: only this many bytes of the body are sent, then the connection closes

  static StandInResponse json(const QByteArray& body, int status = 200);
  static StandInResponse redirect(const QByteArray& location);
  static StandInResponse bytes(const QByteArray& body, const QByteArray& type, bool withLength = true);
};

class StandInService final : public QObject {
 public:
  using Handler = std::function<StandInResponse(const StandInRequest&)>;

  StandInService();
  bool listening() const { return server_.isListening(); }
  // http://127.0.0.1:<port><path>
  QUrl url(const QString& path = QString()) const;

  // Answers method and path (without the query); anything else answers 404.
  void on(const QByteArray& method, const QString& path, Handler handler);
  const std::vector<StandInRequest>& requests() const { return requests_; }
  // The requests sent to path, in order.
  std::vector<StandInRequest> requestsTo(const QString& path) const;

 private:
  void accept();
  void serve(class QTcpSocket* socket, QByteArray* buffer);

  QTcpServer server_;
  std::map<std::pair<QByteArray, QString>, Handler> handlers_;
  std::vector<StandInRequest> requests_;
};

// A form's fields as a multipart/form-data body carries them.
struct FormPart {
  QByteArray name;
  QByteArray fileName;  // empty for a text field
  QByteArray contentType;
  QByteArray data;
};
std::vector<FormPart> parseMultipart(const QByteArray& contentType, const QByteArray& body);

// The service as the program meets it, on a StandInService with canned answers:
//   GET  /connect              the login page: sends the browser back to redirect_uri with the code
//                              and the state it was given
//   POST /oauth2/token         the code (or the refresh token), the client id and the secret for tokens
//   GET  /me/tracks            tracksJson, with the login only
//   POST /tracks               the upload: 201 with the new track, with the login only
//   GET  /tracks/<n>/stream    trackAudio
//   GET  /tracks/<n>/download  trackAudio: n = 1 with its length, 2 without, 3 cut short of its
//                              announced length, 4 sent on to the same files under "localhost"
//                              (another host: it must get no login), which answers under /cdn/
struct FakeSoundCloud {
  FakeSoundCloud();
  // The service's addresses, client id and secret into the settings.
  void configure(Settings& settings) const;
  // The address a download or stream of track n is asked at.
  QUrl trackUrl(int n, const char* what) const;

  StandInService http;
  QByteArray clientId = "fenz-test-client";
  QByteArray clientSecret = "secret-of-the-stand-in-1234";
  QByteArray code = "code-5678";
  QByteArray accessToken = "token-abcd";
  QByteArray refreshToken = "refresh-efgh";
  QByteArray renewedToken = "token-renewed";
  int expiresIn = 3600;
  QByteArray tracksJson = "[]";
  QByteArray trackAudio;
  int uploads = 0;
};

// A WAVE file of a 440 Hz tone, 16-bit stereo at 44,100 Hz, seconds long, as bytes.
QByteArray toneWave(double seconds);

}  // namespace fenz::test
