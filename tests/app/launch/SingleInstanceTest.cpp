/*
 * Checks how a later start of the program finds the running copy through a local socket, hands
 * over its argument and turns the answer into an exit status. The copy that claims the name first
 * listens, and its handler answers through a Reply that it may call later. That copy is served by
 * Qt's event loop, so a test that expects an answer sends from a second thread and runs the loop
 * on its own. Tests that claim a name derive it from their own temporary folder, which keeps them
 * apart.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <filesystem>
#include <future>
#include <thread>

#include "app/launch/SingleInstance.h"
#include "support/TempDir.h"

namespace {

using fenz::SingleInstance;
using Claim = SingleInstance::Claim;

// Runs the sender on a thread of its own while this thread serves the running copy's events.
template <class F>
auto whileServing(F&& f) {
  auto done = std::async(std::launch::async, std::forward<F>(f));
  QElapsedTimer clock;
  clock.start();
  // The sender blocks on its socket while the running copy answers only when its events are
  // handled, so both have to go on at the same time.
  while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready && clock.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // After ten seconds no more events are served, and this waits until the sender gives up by
  // itself.
  return done.get();
}

QString nameFor(const fenz::test::TempDir& dir) {
  QString error;
  const std::optional<QString> name = SingleInstance::serverName(QString::fromStdString(dir.path()), &error);
  // EXPECT records a failure without stopping, so the caller then goes on with an empty name.
  EXPECT_TRUE(name) << error.toStdString();
  return name.value_or(QString());
}

TEST(SingleInstance, ASecondStartHandsItsArgumentToTheFirstAndHearsTheOutcome) {
  fenz::test::TempDir dir;
  const QString name = nameFor(dir);
  EXPECT_FALSE(SingleInstance::handOff(name, "x", 300).delivered) << "nothing listens yet";

  QStringList received;
  SingleInstance first;
  // Set before claim, which starts the listening. The delayed branch copies reply into its timer,
  // because the handler has returned by the time the timer fires.
  first.setHandler([&](const QString& m, const SingleInstance::Reply& reply) {
    received << m;
    // An empty message names no file; it only asks the running copy to show itself and can be
    // answered at once.
    if (m.isEmpty()) return reply(SingleInstance::kShown);
    // The outcome is known later, as a file's import is.
    QTimer::singleShot(0,
                       [reply, m] { reply(m.contains("bad") ? SingleInstance::refusedReply("no sound") : "opened"); });
  });
  ASSERT_EQ(first.claim(name), Claim::kFirst) << first.errorString().toStdString();
  EXPECT_TRUE(first.listening());

  const QString url = "file:///home/u/Warm%20Pad.fenz";
  EXPECT_EQ(whileServing([&] { return SingleInstance::handOff(name, url).reply; }), QString(SingleInstance::kOpened));
  EXPECT_EQ(whileServing([&] { return SingleInstance::handOff(name, "").reply; }), QString(SingleInstance::kShown));
  EXPECT_EQ(whileServing([&] { return SingleInstance::handOff(name, "file:///bad.fenz").reply; }),
            QString("refused no sound"));
  EXPECT_EQ(received, QStringList({url, "", "file:///bad.fenz"}));
}

TEST(SingleInstance, TwoStartsAtOnceMakeOneFirstCopy) {
  fenz::test::TempDir dir;
  const QString name = nameFor(dir);
  {
    // Both objects live in one process, so the claim has to tell copies apart by object and not by
    // process.
    SingleInstance first, second;
    EXPECT_EQ(first.claim(name), Claim::kFirst);
    EXPECT_EQ(second.claim(name), Claim::kAnotherCopy) << "the first copy keeps the name";
    EXPECT_FALSE(second.listening());
  }
  SingleInstance later;
  EXPECT_EQ(later.claim(name), Claim::kFirst) << "the name goes with the copy that held it";
}

TEST(SingleInstance, AHandOffWaitsForACopyThatIsStillStarting) {
  fenz::test::TempDir dir;
  const QString name = nameFor(dir);
  SingleInstance first;
  first.setHandler([](const QString&, const SingleInstance::Reply& reply) { reply(SingleInstance::kOpened); });
  // The first copy holds the name but does not listen yet: the sender's first try finds nobody
  // listening, and the first copy starts listening while it pauses.
  ASSERT_EQ(first.claim(name), Claim::kFirst);
  first.stopListening();
  // The first promise reports that the sender has reached its pause, the second lets it go on.
  // Together they fix the order: a failed try, then the listening, then the next try.
  std::promise<void> paused, claimed;
  auto sender = std::async(std::launch::async, [&] {
    SingleInstance second;
    SingleInstance::HandOff handOff;
    const Claim c = second.claimOrHandOff(name, "file:///a.wav", &handOff, [&, once = false](int) mutable {
      // Setting a promise twice throws, so only the first pause takes part in the exchange and
      // later ones return at once.
      if (once) return;
      once = true;
      paused.set_value();
      claimed.get_future().wait();
    });
    EXPECT_EQ(c, Claim::kAnotherCopy);
    return handOff;
  });
  ASSERT_EQ(paused.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  // The copy still holds the name; claiming it again gives kFirst and starts the listening that
  // stopListening had ended.
  ASSERT_EQ(first.claim(name), Claim::kFirst);
  claimed.set_value();
  QElapsedTimer clock;
  clock.start();
  while (sender.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready && clock.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  const SingleInstance::HandOff result = sender.get();
  EXPECT_TRUE(result.delivered);
  EXPECT_EQ(result.reply, QString(SingleInstance::kOpened));
}

TEST(SingleInstance, AStartThatMeetsACopyOnItsWayOutTakesOver) {
  fenz::test::TempDir dir;
  const QString name = nameFor(dir);
  // Held by pointer so that the copy can be ended in the middle of the other start's pause.
  auto quitting = std::make_unique<SingleInstance>();
  ASSERT_EQ(quitting->claim(name), Claim::kFirst);
  quitting->stopListening();  // its event loop has ended
  SingleInstance second;
  SingleInstance::HandOff handOff;
  int pauses = 0;
  const Claim c = second.claimOrHandOff(name, "file:///a.wav", &handOff, [&](int) {
    // In the first pause the name is still held, though nobody answers, so the start has to try
    // again. The name comes free in the second, and the next try claims it: two pauses exactly.
    if (++pauses == 2) quitting.reset();  // the quitting copy ends while the start waits
  });
  EXPECT_EQ(c, Claim::kFirst) << second.errorString().toStdString();
  EXPECT_EQ(pauses, 2);
  EXPECT_FALSE(handOff.delivered);
  EXPECT_TRUE(second.listening()) << second.errorString().toStdString();
}

TEST(SingleInstance, ASocketLeftByACrashIsTakenOver) {
  fenz::test::TempDir dir;
  const QString name = nameFor(dir);
  {
    // A listener that goes away without removing its socket file, as a crashed copy's does.
    QLocalServer crashed;
    crashed.setSocketOptions(QLocalServer::UserAccessOption);
    ASSERT_TRUE(crashed.listen(name));
    // Read while the server still listens. Closing forgets the name and removes the socket file,
    // which is why a plain file is then put at that path.
    const QString path = crashed.fullServerName();
    crashed.close();
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));  // the file a crash leaves
  }
  SingleInstance copy;
  EXPECT_EQ(copy.claim(name), Claim::kFirst) << copy.errorString().toStdString();
  EXPECT_TRUE(copy.listening()) << copy.errorString().toStdString();
}

TEST(SingleInstance, TheSocketIsInAFolderOfTheUsersAlone) {
  fenz::test::TempDir dir;
  namespace fs = std::filesystem;
  // Nothing here creates this folder, so serverNameIn has to make it along with the run folder
  // inside.
  const QString data = QString::fromStdString(dir.file("data"));
  QString error;
  // Without a runtime folder the socket goes into the data folder, never a shared one.
  const std::optional<QString> name = SingleInstance::serverNameIn("", data, &error);
  ASSERT_TRUE(name) << error.toStdString();
  EXPECT_TRUE(name->startsWith(data + "/run/"));
  // The mask leaves only the nine read, write and execute bits to compare; owner_all means that
  // group and others have none.
  EXPECT_EQ(fs::status(dir.file("data/run")).permissions() & fs::perms::all, fs::perms::owner_all);

  fs::create_directories(dir.file("runtime/fenzsynth"));
  // The folder is there beforehand and readable by others, so the check shows that an existing
  // folder is tightened and not only a new one made private.
  fs::permissions(dir.file("runtime/fenzsynth"), fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  const QString runtime = QString::fromStdString(dir.file("runtime"));
  ASSERT_TRUE(SingleInstance::serverNameIn(runtime, data, &error)) << error.toStdString();
  EXPECT_EQ(fs::status(dir.file("runtime/fenzsynth")).permissions() & fs::perms::all, fs::perms::owner_all)
      << "others lose their access";

  // A link put where the folder goes could lead anywhere.
  fs::create_directories(dir.file("elsewhere"));
  fs::create_directories(dir.file("linked"));
  fs::create_directory_symlink(dir.file("elsewhere"), dir.file("linked/fenzsynth"));
  // The link is an error even though a usable data folder is passed as well: that folder serves
  // when no runtime folder is given, not when the given one is refused.
  EXPECT_FALSE(SingleInstance::serverNameIn(QString::fromStdString(dir.file("linked")), data, &error));
  EXPECT_TRUE(error.contains("not a folder of this user's")) << error.toStdString();
}

TEST(SingleInstance, WhatTheSecondStartSays) {
  // The first word of the reply picks the outcome, and what follows "refused" is passed on as the
  // reason. Control bytes are spelled out, so byte 0x1B becomes the four characters \x1B and
  // cannot steer the terminal, while the curly quotes stay as they are.
  struct Case {
    bool delivered;
    const char* reply;  // null: none came
    int exitStatus;
    std::string line;
  } cases[] = {
      {true, "opened", 0, ""},
      {true, "shown", 0, ""},
      {true, "starting", 1, "FenzSynth is still starting; open the file again in a moment"},
      {true, "refused", 1, "the running FenzSynth cannot open that"},
      {true, "refused \u201CA\x1B[2J.fenz\u201D is not a sound.", 1,
       "the running FenzSynth cannot open that: \u201CA\\x1B[2J.fenz\u201D is not a sound."},
      {true, "\x1B]0;owned\x07", 1, "the running FenzSynth answered \"\\x1B]0;owned\\x07\""},
      {true, nullptr, 1, "the running FenzSynth did not answer in time"},
      {false, nullptr, 1, "another FenzSynth runs but does not answer"},
  };
  for (const Case& c : cases) {
    SingleInstance::HandOff handOff;
    handOff.delivered = c.delivered;
    // Left unset for null, which is how a hand-off without an answer looks.
    if (c.reply) handOff.reply = QString::fromUtf8(c.reply);
    const SingleInstance::Outcome o = SingleInstance::outcomeOf(handOff);
    EXPECT_EQ(o.exitStatus, c.exitStatus) << c.line;
    EXPECT_EQ(o.line, c.line);
  }
}

TEST(SingleInstance, AnOverlongOrUnfinishedMessageIsNoRequest) {
  fenz::test::TempDir dir;
  const QString name = nameFor(dir);
  // Needs no lock: the handler runs inside processEvents on this thread, the same one that reads
  // the count.
  int requests = 0;
  SingleInstance first;
  first.setHandler([&](const QString&, const SingleInstance::Reply& reply) {
    ++requests;
    reply(SingleInstance::kOpened);
  });
  ASSERT_EQ(first.claim(name), Claim::kFirst);
  const bool closed = whileServing([&] {
    QLocalSocket s;
    s.connectToServer(name);
    if (!s.waitForConnected(2000)) return false;
    // Ten bytes over the limit and still no end to the message: the running copy has to drop the
    // connection without calling its handler.
    s.write(QByteArray(SingleInstance::kMaxMessageBytes + 10, 'a'));
    s.waitForBytesWritten(2000);
    // The wait returns false when the connection has already gone, so the state is looked at as
    // well.
    return s.waitForDisconnected(3000) || s.state() == QLocalSocket::UnconnectedState;
  });
  EXPECT_TRUE(closed);
  EXPECT_EQ(requests, 0);
}

}  // namespace
