/*
 * Runs a headless Chromium for a test and talks to its page over the DevTools WebSocket. start()
 * launches the process, learns the port from the profile folder, asks that port for the page's
 * socket and connects; the other calls need that connection. Each wait turns an event loop with a
 * time limit, and received() runs inside it, matching answers by id and events by name. There is
 * one slot for the awaited answer and one for the awaited event, so calls must not overlap. Failed
 * starts, calls and event waits leave their reason in error_.
 */
#include "DevTools.h"

#include <unistd.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTimer>

namespace fenz::test {

namespace {

// Runs the event loop until done() or the time is up.
template <class Done>
bool spinUntil(Done done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    // The time is looked at only between two runs of done(), so a done() that waits itself can
    // overrun the limit by its own length. A condition that already holds succeeds even with a
    // limit of 0.
    if (clock.elapsed() > timeoutMs) return false;
    QEventLoop loop;
    // Ten milliseconds of event loop per round let sockets and replies make progress; a plain
    // sleep would leave them undelivered. The loop is local, so one spinUntil() can run inside
    // another.
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

}  // namespace

QString HeadlessChromium::find() {
  for (const char* name : {"chromium", "chromium-browser"}) {
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!path.isEmpty()) return path;
  }
  return {};
}

HeadlessChromium::HeadlessChromium() {
  QObject::connect(&socket_, &QWebSocket::textMessageReceived, [this](const QString& m) { received(m); });
}

HeadlessChromium::~HeadlessChromium() {
  socket_.close();
  // The browser is asked to end first and killed only if it is still there after 5 seconds, so
  // this can block for about 10.
  if (process_.state() != QProcess::NotRunning) {
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
}

bool HeadlessChromium::start(const QString& program) {
  if (!profile_.isValid()) {
    error_ = QStringLiteral("no folder for the profile");
    return false;
  }
  // Port 0 lets the system pick a free port, so several browsers can run side by side; that is why
  // the port has to be read back below.
  QStringList args = {QStringLiteral("--headless"),
                      QStringLiteral("--disable-gpu"),
                      QStringLiteral("--no-first-run"),
                      QStringLiteral("--disable-background-networking"),
                      QStringLiteral("--disable-component-update"),
                      QStringLiteral("--disable-sync"),
                      QStringLiteral("--user-data-dir=") + profile_.path(),
                      QStringLiteral("--remote-debugging-address=127.0.0.1"),
                      QStringLiteral("--remote-debugging-port=0")};
  // Chromium's sandbox refuses to run as root; only then is it turned off.
  if (geteuid() == 0) args << QStringLiteral("--no-sandbox");
  args << QStringLiteral("about:blank");
  // The browser talks a lot on its error stream (no session bus here, no power service): it goes
  // to a file beside the profile, named in any error.
  process_.setStandardOutputFile(profile_.filePath(QStringLiteral("chromium.log")));
  // Append keeps this stream from truncating the file that standard output also writes to.
  process_.setStandardErrorFile(profile_.filePath(QStringLiteral("chromium.log")), QIODevice::Append);
  process_.start(program, args);
  if (!process_.waitForStarted(10000)) {
    error_ = QStringLiteral("chromium did not start: ") + process_.errorString();
    return false;
  }
  // The browser writes its DevTools port to the profile once it listens.
  QString port;
  const QString portFile = profile_.filePath(QStringLiteral("DevToolsActivePort"));
  if (!spinUntil(
          [&] {
            QFile f(portFile);
            // A missing file or an empty first line means not yet, and the next round looks again.
            if (!f.open(QIODevice::ReadOnly)) return false;
            port = QString::fromLatin1(f.readLine()).trimmed();
            return !port.isEmpty();
          },
          30000)) {
    error_ = QStringLiteral("chromium never opened its DevTools port");
    return false;
  }
  // The page's WebSocket from the target list.
  QNetworkAccessManager network;
  QString pageSocket;
  if (!spinUntil(
          [&] {
            std::unique_ptr<QNetworkReply> reply(
                network.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/json/list").arg(port)))));
            // A reply that fails also counts as finished; its body then holds no target list,
            // pageSocket stays empty and the outer wait asks again.
            if (!spinUntil([&] { return reply->isFinished(); }, 5000)) return false;
            for (const QJsonValue& t : QJsonDocument::fromJson(reply->readAll()).array())
              if (t[QStringLiteral("type")].toString() == QStringLiteral("page"))
                pageSocket = t[QStringLiteral("webSocketDebuggerUrl")].toString();
            return !pageSocket.isEmpty();
          },
          30000)) {
    error_ = QStringLiteral("chromium shows no page");
    return false;
  }
  socket_.open(QUrl(pageSocket));
  if (!spinUntil([&] { return socket_.state() == QAbstractSocket::ConnectedState; }, 10000)) {
    error_ = QStringLiteral("cannot connect to the page: ") + socket_.errorString();
    return false;
  }
  return true;
}

void HeadlessChromium::received(const QString& message) {
  const QJsonObject m = QJsonDocument::fromJson(message.toUtf8()).object();
  // A message with an id is an answer, one without is an event. If call 7 timed out and call 8 is
  // waiting, a late answer 7 does not match awaitedId_ and is dropped.
  if (m.contains(QStringLiteral("id"))) {
    if (m[QStringLiteral("id")].toInt() == awaitedId_) {
      lastResult_ = m;
      gotResult_ = true;
    }
    return;
  }
  if (m[QStringLiteral("method")].toString() == awaitedEvent_) gotEvent_ = true;
}

std::optional<QJsonObject> HeadlessChromium::call(const QString& method, const QJsonObject& params, int timeoutMs) {
  // The id and the flag are set before sending, so an answer left from an earlier call cannot
  // satisfy this one.
  awaitedId_ = nextId_++;
  gotResult_ = false;
  QJsonObject message{{QStringLiteral("id"), awaitedId_}, {QStringLiteral("method"), method}};
  if (!params.isEmpty()) message[QStringLiteral("params")] = params;
  socket_.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
  if (!spinUntil([&] { return gotResult_; }, timeoutMs)) {
    error_ = method + QStringLiteral(" had no answer");
    return std::nullopt;
  }
  if (lastResult_.contains(QStringLiteral("error"))) {
    error_ = method + QStringLiteral(": ") +
             QString::fromUtf8(QJsonDocument(lastResult_[QStringLiteral("error")].toObject()).toJson());
    return std::nullopt;
  }
  return lastResult_[QStringLiteral("result")].toObject();
}

// Call this before the action that causes the event; one that arrives earlier is not remembered.
// An event that comes in during a call() in between still counts.
void HeadlessChromium::expectEvent(const QString& method) {
  awaitedEvent_ = method;
  gotEvent_ = false;
}

bool HeadlessChromium::waitForEvent(int timeoutMs) {
  const bool seen = spinUntil([&] { return gotEvent_; }, timeoutMs);
  if (!seen) error_ = QStringLiteral("no ") + awaitedEvent_;
  // Cleared only after the error text has used the name.
  awaitedEvent_.clear();
  return seen;
}

// awaitPromise delays the answer until a promise settles, so timeoutMs must cover that too. call()
// has already unwrapped the message's own "result"; the one read here is the evaluation's, which
// holds "value".
std::optional<QJsonValue> HeadlessChromium::evaluate(const QString& expression, int timeoutMs) {
  const auto r = call(QStringLiteral("Runtime.evaluate"),
                      {{QStringLiteral("expression"), expression},
                       {QStringLiteral("returnByValue"), true},
                       {QStringLiteral("awaitPromise"), true}},
                      timeoutMs);
  if (!r) return std::nullopt;
  return (*r)[QStringLiteral("result")].toObject()[QStringLiteral("value")];
}

// The expression runs again on each round, so it must bear repeating. The last value seen is
// returned even when time runs out, which lets the caller's comparison show what the page held; it
// is null if no evaluation succeeded. Types must match: the number 3 does not equal the text "3".
QJsonValue HeadlessChromium::evaluateUntil(const QString& expression, const QJsonValue& expected, int timeoutMs) {
  QJsonValue last;
  spinUntil(
      [&] {
        const auto v = evaluate(expression, 5000);
        if (v) last = *v;
        return v && *v == expected;
      },
      timeoutMs);
  return last;
}

}  // namespace fenz::test
