#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <future>
#include <thread>

#include "app/launch/SingleInstance.h"
#include "common/FenzLog.h"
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

// A raw connection to the socket, as any program of the user's may make; -1 when refused.
int rawConnect(const QString& name, bool blocking = true) {
  const QByteArray path = QFile::encodeName(name);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (blocking ? 0 : SOCK_NONBLOCK), 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void setTimeouts(int fd, int ms) {
  const timeval tv{ms / 1000, (ms % 1000) * 1000};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

// The answer line a raw connection reads, or what it read until the timeout.
std::string readAnswer(int fd) {
  std::string got;
  char c = 0;
  while (read(fd, &c, 1) == 1 && c != '\n') got += c;
  return got;
}

// A copy listening on a fresh name, answering every request with "opened" (or not at all).
struct Listening {
  Listening() : name(nameFor(dir)) {
    first.setHandler([this](const QString& m, const SingleInstance::Reply& reply) {
      requests << m;
      if (answer)
        reply(SingleInstance::kOpened);
      else
        held = reply;
    });
    EXPECT_EQ(first.claim(name), Claim::kFirst) << first.errorString().toStdString();
  }
  fenz::test::TempDir dir;
  QString name;
  SingleInstance first;
  QStringList requests;
  bool answer = true;
  SingleInstance::Reply held;
};

// The program log in a temporary folder, read back as text.
struct LogText {
  LogText() { FenzLogStart(dir.path().c_str(), false); }
  ~LogText() { FenzLogShutdown(); }
  std::string text() const {
    FenzLogFlush();
    return FenzLogReadTail().value_or("");
  }
  fenz::test::TempDir dir;
};

// The soft limit on open files, lowered for a test and put back at its end (never the system's).
struct LoweredFileLimit {
  explicit LoweredFileLimit(rlim_t headroom) {
    getrlimit(RLIMIT_NOFILE, &saved);
    const int probe = dup(0);  // the lowest free descriptor
    close(probe);
    rlimit low = saved;
    low.rlim_cur = static_cast<rlim_t>(probe) + headroom;
    setrlimit(RLIMIT_NOFILE, &low);
  }
  ~LoweredFileLimit() { restore(); }
  void restore() { setrlimit(RLIMIT_NOFILE, &saved); }
  rlimit saved{};
};

// A link past the limit gets the same refusal as at start, saying how long it was; a line that
// never ends is no request, and its connection is closed soon.
TEST(SingleInstance, AnOverlongLineIsRefusedSayingSoAndAnUnfinishedOneIsClosed) {
  Listening copy;
  const SingleInstance::HandOff result =
      whileServing([&] { return SingleInstance::handOff(copy.name, QString(70000, 'a')); });
  EXPECT_TRUE(result.delivered);
  EXPECT_EQ(result.reply.value_or("none").toStdString(),
            "refused The link is 70,000 bytes long; FenzSynth opens links of up to 65,536 bytes.");
  const bool closed = whileServing([&] {
    const int fd = rawConnect(copy.name);
    setTimeouts(fd, SingleInstance::kRequestTimeoutMs + 2000);
    const bool wrote = write(fd, "fenzmidi:name=", 14) == 14;
    char c = 0;
    const bool ended = read(fd, &c, 1) == 0;  // the copy closed it; not the timeout
    close(fd);
    return wrote && ended;
  });
  EXPECT_TRUE(closed);
  EXPECT_TRUE(copy.requests.isEmpty());
}

// One request per connection: a peer that keeps sending while its answer is pending only fills the
// system's buffer (it grew the program by gigabytes), and still hears the answer.
TEST(SingleInstance, NothingAfterTheRequestIsRead) {
  Listening copy;
  copy.answer = false;
  constexpr size_t kFlood = 16 << 20;
  const int fd = rawConnect(copy.name);
  ASSERT_GE(fd, 0);
  setTimeouts(fd, 1000);
  const size_t sent = whileServing([&] {
    if (write(fd, "file:///a.wav\n", 14) != 14) return size_t{0};
    const std::vector<char> chunk(64 * 1024, 'x');
    size_t total = 0;
    while (total < kFlood) {
      const ssize_t n = write(fd, chunk.data(), chunk.size());
      if (n <= 0) break;  // the copy reads no more: the write waits, and times out
      total += static_cast<size_t>(n);
    }
    return total;
  });
  EXPECT_LT(sent, size_t{4} << 20);
  ASSERT_EQ(copy.requests, QStringList{"file:///a.wav"});
  ASSERT_TRUE(copy.held);
  copy.held(SingleInstance::kOpened);
  EXPECT_EQ(whileServing([&] { return readAnswer(fd); }), "opened");
  close(fd);
}

// With few descriptors to spare, 1,100 idle connections from another program made the listener
// drop its socket for good. They are served a few at a time; the rest wait in the system's queue.
TEST(SingleInstance, AFloodOfIdleConnectionsLeavesItListening) {
  Listening copy;
  int ready[2], quit[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(quit), 0);
  LoweredFileLimit limit(24);
  const QByteArray path = QFile::encodeName(copy.name);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {  // the flood, with descriptors of its own; system calls only
    close(ready[0]);
    close(quit[1]);
    rlimit own{};
    getrlimit(RLIMIT_NOFILE, &own);
    own.rlim_cur = own.rlim_max < 4096 ? own.rlim_max : 4096;
    setrlimit(RLIMIT_NOFILE, &own);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
    for (int i = 0; i < 1100; ++i) {
      const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
      if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) close(fd);
    }
    if (write(ready[1], "x", 1) != 1) _exit(1);
    char c = 0;
    if (read(quit[0], &c, 1) < 0) _exit(1);  // until the test closes its end
    _exit(0);
  }
  close(ready[1]);
  close(quit[0]);
  fcntl(ready[0], F_SETFL, O_NONBLOCK);
  QElapsedTimer clock;
  clock.start();
  char c = 0;
  while (read(ready[0], &c, 1) != 1 && clock.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  for (int i = 0; i < 50; ++i) {  // the copy serves what it can meanwhile
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_LE(copy.first.connections(), SingleInstance::kMaxConnections);
  }
  EXPECT_TRUE(copy.first.listening());
  close(quit[1]);
  int status = 0;
  waitpid(child, &status, 0);
  close(ready[0]);
  limit.restore();
  const SingleInstance::HandOff result =
      whileServing([&] { return SingleInstance::handOff(copy.name, "file:///a.wav"); });
  EXPECT_EQ(result.reply.value_or("none").toStdString(), "opened");
}

// A connection that cannot be taken (no descriptor left, whoever used them) is logged, taken once
// it can be, and the socket goes on listening.
TEST(SingleInstance, AnAcceptErrorIsLoggedAndTheSocketKeepsListening) {
  LogText log;
  Listening copy;
  const int waiting = rawConnect(copy.name);
  ASSERT_GE(waiting, 0);
  std::vector<int> taken;
  {
    LoweredFileLimit limit(8);
    for (int fd; (fd = dup(0)) >= 0;) taken.push_back(fd);
    for (int i = 0; i < 30; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    for (int fd : taken) close(fd);
  }
  EXPECT_TRUE(copy.first.listening());
  close(waiting);
  const SingleInstance::HandOff result =
      whileServing([&] { return SingleInstance::handOff(copy.name, "file:///a.wav"); });
  EXPECT_EQ(result.reply.value_or("none").toStdString(), "opened");
  const std::string text = log.text();
  EXPECT_NE(text.find("Hand-off socket: cannot take a connection (Too many open files)"), std::string::npos) << text;
  EXPECT_NE(text.find("Hand-off socket: taking connections again"), std::string::npos) << text;
}

}  // namespace
