#pragma once
// A headless Chromium driven through its DevTools protocol (over a WebSocket), for the tests that
// use the Wi-Fi transfer's page as a person does: open it, read what it shows, choose a file in its
// form and send it. Every wait runs this thread's event loop, so a server on it answers meanwhile.

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QWebSocket>
#include <memory>
#include <optional>

namespace fenz::test {

class HeadlessChromium {
 public:
  // The browser's path ("chromium" or "chromium-browser" on $PATH), or empty.
  static QString find();

  HeadlessChromium();
  ~HeadlessChromium();

  // Starts the browser with a fresh profile and connects to its page; false with error().
  bool start(const QString& program);
  const QString& error() const { return error_; }

  // A protocol call's result, or none (error() says why).
  std::optional<QJsonObject> call(const QString& method, const QJsonObject& params = {}, int timeoutMs = 30000);
  // Arms the wait for an event of the page ("Page.loadEventFired") before the action that brings it,
  // then waits for it.
  void expectEvent(const QString& method);
  bool waitForEvent(int timeoutMs = 30000);
  // The value of a JavaScript expression in the page, as JSON text of the value.
  std::optional<QJsonValue> evaluate(const QString& expression, int timeoutMs = 30000);
  // Evaluates until expected comes out or the time is up; the last value.
  QJsonValue evaluateUntil(const QString& expression, const QJsonValue& expected, int timeoutMs = 30000);

 private:
  void received(const QString& message);

  QTemporaryDir profile_;
  QProcess process_;
  QWebSocket socket_;
  QString error_;
  int nextId_ = 1;
  QJsonObject lastResult_;
  int awaitedId_ = 0;
  bool gotResult_ = false;
  QString awaitedEvent_;
  bool gotEvent_ = false;
};

}  // namespace fenz::test
