#pragma once
// One FenzSynth per user and data folder. The first copy holds a lock file beside its hand-off
// socket for as long as it runs (the system lets go of it when the process ends, a crash
// included), and listens on the socket; a second start finds the lock held, hands its FILE|URL to
// the first copy and ends. Two starts at the same moment cannot both become the first copy, and a
// start that meets a copy on its way out becomes the first copy once that one has gone.
//
// The message is one line, the URL in its encoded form (a file argument already made absolute by
// the sender, whose working folder the first copy does not know), or an empty line to bring the
// window forward. The first copy answers one line once it knows what became of the request
// ("refused" with the reason), so the second start can tell the person who started it.
//
// The socket and the lock live in a folder of the user's alone (made 0700, its owner checked) in
// the user's runtime folder, or in the data folder when there is no runtime folder, never in a
// folder that other users share. What arrives is still outside input:
// - one request per connection: nothing after its line is read (the socket reads no further, so
//   a peer that keeps sending only fills the system's buffer);
// - a line longer than kMaxMessageBytes (the link limit, the same as at start) is refused with
//   that said; a connection without its whole line within kRequestTimeoutMs is closed;
// - at most kMaxConnections are served at once; the others wait in the system's queue, so a flood
//   of idle connections cannot take every file descriptor. When taking a connection fails all the
//   same (descriptors used up elsewhere), that is logged and the socket is tried again shortly: it
//   keeps listening.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "app/launch/HandOffRequest.h"
#include "app/url/UrlRoute.h"

class QLocalSocket;
class QSocketNotifier;
class QTimer;

namespace fenz {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // The request line without its end: the longest link opened at start too.
  static constexpr qsizetype kMaxMessageBytes = kMaxLinkBytes;
  static constexpr int kRequestTimeoutMs = 2000;
  static constexpr int kMaxConnections = 8;
  static constexpr int kAcceptRetryMs = 200;
  // How long a second start waits for the answer once its request is sent: the first copy answers
  // a file import when the copy is made, which takes a while for a large file.
  static constexpr int kReplyTimeoutMs = 60000;

  // Replies to a request.
  static constexpr const char* kOpened = "opened";      // the URL was taken
  static constexpr const char* kRefused = "refused";    // declined; a space and the reason may follow
  static constexpr const char* kStarting = "starting";  // preparation still runs: declined, not kept
  static constexpr const char* kShown = "shown";        // no URL: the window came forward
  static QString refusedReply(const QString& reason);

  // The socket for this user and data folder (so copies run for tests in folders of their own
  // never meet the user's), in a folder made for it under the runtime folder, or under dataDir
  // when runtimeDir is empty. None, with error, when that folder cannot be made or is not the
  // user's alone.
  static std::optional<QString> serverName(const QString& dataDir, QString* error);
  static std::optional<QString> serverNameIn(const QString& runtimeDir, const QString& dataDir, QString* error);

  // A second start's request. delivered: the running copy took the message; reply: its answer,
  // none when it did not come within replyTimeoutMs.
  struct HandOff {
    bool delivered = false;
    std::optional<QString> reply;
  };
  static HandOff handOff(const QString& serverName, const QString& message, int connectTimeoutMs = 3000,
                         int replyTimeoutMs = kReplyTimeoutMs);

  // What the second start says and its exit status for the running copy's answer: nothing and 0
  // when the request was taken, else one line for the terminal (escaped) and 1.
  struct Outcome {
    int exitStatus = 0;
    std::string line;
  };
  static Outcome outcomeOf(const HandOff& handOff);

  // The running copy answers each request through the handler, on the main thread; it calls reply
  // once with the answer, at once or later.
  using Reply = std::function<void(const QString& answer)>;
  using Handler = std::function<void(const QString& message, const Reply& reply)>;
  explicit SingleInstance(QObject* parent = nullptr);
  ~SingleInstance() override;
  void setHandler(Handler handler) { handler_ = std::move(handler); }

  enum class Claim {
    kFirst,        // this copy holds the name; listening() says whether second starts can reach it
    kAnotherCopy,  // another copy holds the name: hand over to it and end
    kFailed,       // the name cannot be held (errorString): whether another copy runs is unknown
  };
  // Takes the name and listens on it, replacing a socket left by a copy that has ended.
  Claim claim(const QString& serverName);
  // A start's claim: where another copy holds the name, message is handed to it (handOff says
  // what became of it), tried again after a pause while that copy does not listen yet (it is
  // starting); a request delivered once is never sent again. When that copy ends before taking
  // the request (it was quitting), this one claims the name after all. pause(ms) waits.
  Claim claimOrHandOff(const QString& serverName, const QString& message, HandOff* handOff,
                       const std::function<void(int ms)>& pause = {});
  bool listening() const;
  // At the end: a start from here on finds no listener and takes the name once this copy is gone.
  void stopListening();
  QString errorString() const { return error_; }
  // Connections being served now.
  int connections() const { return served_; }

 private:
  bool listen(const QString& serverName);
  void acceptPending();
  void serve(int fd);
  void read(QLocalSocket* socket, HandOffRequest& request);
  void connectionEnded();

  Handler handler_;
  int listenFd_ = -1;
  QString socketPath_;  // the socket file this copy made
  QSocketNotifier* notifier_ = nullptr;
  QTimer* retry_ = nullptr;  // taking connections again after an error
  bool acceptFailing_ = false;
  int served_ = 0;
  int lockFd_ = -1;
  QString error_;
};

}  // namespace fenz
