#pragma once
// One FenzSynth per user and data folder: the first copy listens on a local socket, and a second
// start hands its FILE|URL to it and ends. The message is one line, the URL in its encoded form
// (a file argument already made absolute by the sender, whose working folder the first copy does
// not know), or an empty line to bring the window forward. The first copy answers one line: what
// became of the request, so the second start can tell the person who started it.
//
// The socket lives in the user's runtime folder, which admits the user alone; what arrives is still
// outside input: a line longer than kMaxMessageBytes, or one that does not arrive within a few
// seconds, ends the connection without a request.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace fenz {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  static constexpr qsizetype kMaxMessageBytes = 64 * 1024;
  static constexpr int kMessageTimeoutMs = 5000;

  // Replies to a request.
  static constexpr const char* kOpened = "opened";      // the URL was taken
  static constexpr const char* kRefused = "refused";    // the URL was declined
  static constexpr const char* kStarting = "starting";  // preparation still runs: declined, not kept
  static constexpr const char* kShown = "shown";        // no URL: the window came forward

  // The socket for this user and data folder (so copies run for tests in folders of their own
  // never meet the user's).
  static QString serverName(const QString& dataDir);

  // The running copy's reply, or none when no copy listens (or it did not answer in time).
  static std::optional<QString> handOff(const QString& serverName, const QString& message, int timeoutMs = 3000);

  // The running copy answers each request through handler (on the main thread); its answer is
  // the reply sent back.
  using Handler = std::function<QString(const QString& message)>;
  explicit SingleInstance(Handler handler, QObject* parent = nullptr);
  ~SingleInstance() override;

  // Takes the name, replacing a socket that no copy answers on (one left by a crash). False when
  // another copy holds it, or it cannot be made.
  bool listen(const QString& serverName);
  QString errorString() const { return error_; }

 private:
  void accept();
  void read(QLocalSocket* socket);

  Handler handler_;
  QLocalServer* server_ = nullptr;
  QString error_;
};

}  // namespace fenz
