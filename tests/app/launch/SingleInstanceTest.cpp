#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <future>
#include <thread>

#include "app/launch/SingleInstance.h"
#include "support/TempDir.h"

namespace {

using fenz::SingleInstance;

// Runs the sender on a thread of its own while this thread serves the running copy's events.
template <class F>
auto whileServing(F&& f) {
  auto done = std::async(std::launch::async, std::forward<F>(f));
  QElapsedTimer clock;
  clock.start();
  while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready && clock.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done.get();
}

TEST(SingleInstance, ASecondStartHandsItsArgumentToTheFirst) {
  fenz::test::TempDir dir;
  const QString name = SingleInstance::serverName(QString::fromStdString(dir.path()));
  EXPECT_FALSE(SingleInstance::handOff(name, "x", 300)) << "nothing listens yet";

  QStringList received;
  SingleInstance first([&](const QString& m) {
    received << m;
    return m.isEmpty() ? QString(SingleInstance::kShown) : QString(SingleInstance::kOpened);
  });
  ASSERT_TRUE(first.listen(name)) << first.errorString().toStdString();

  const QString url = "file:///home/u/Warm%20Pad.fenz";
  EXPECT_EQ(whileServing([&] { return SingleInstance::handOff(name, url); }), QString(SingleInstance::kOpened));
  EXPECT_EQ(whileServing([&] { return SingleInstance::handOff(name, ""); }), QString(SingleInstance::kShown));
  EXPECT_EQ(received, QStringList({url, ""}));

  SingleInstance second(nullptr);
  EXPECT_FALSE(second.listen(name)) << "the first copy keeps the name";
}

TEST(SingleInstance, ASocketLeftByACrashIsTakenOver) {
  fenz::test::TempDir dir;
  const QString name = SingleInstance::serverName(QString::fromStdString(dir.path()));
  {
    // A listener that goes away without removing its socket file, as a crashed copy's does.
    QLocalServer crashed;
    crashed.setSocketOptions(QLocalServer::UserAccessOption);
    ASSERT_TRUE(crashed.listen(name));
    const QString path = crashed.fullServerName();
    crashed.close();
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));  // the file a crash leaves
  }
  SingleInstance copy([](const QString&) { return QString(SingleInstance::kOpened); });
  EXPECT_TRUE(copy.listen(name)) << copy.errorString().toStdString();
}

TEST(SingleInstance, AnOverlongOrUnfinishedMessageIsNoRequest) {
  fenz::test::TempDir dir;
  const QString name = SingleInstance::serverName(QString::fromStdString(dir.path()));
  int requests = 0;
  SingleInstance first([&](const QString&) {
    ++requests;
    return QString(SingleInstance::kOpened);
  });
  ASSERT_TRUE(first.listen(name));
  const bool closed = whileServing([&] {
    QLocalSocket s;
    s.connectToServer(name);
    if (!s.waitForConnected(2000)) return false;
    s.write(QByteArray(SingleInstance::kMaxMessageBytes + 10, 'a'));
    s.waitForBytesWritten(2000);
    return s.waitForDisconnected(3000) || s.state() == QLocalSocket::UnconnectedState;
  });
  EXPECT_TRUE(closed);
  EXPECT_EQ(requests, 0);
}

}  // namespace
