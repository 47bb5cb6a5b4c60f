/*
 * Runs the system mail composer from end to end against shell scripts that stand in for xdg-mime
 * and xdg-email. A test writes the scripts into a temporary folder, points the composer's search
 * path at them and sends a message. It then checks either the arguments and files xdg-email
 * received or the .eml file saved in the media folder when no mail client took the message. The
 * scripts have to be in place before send() is called.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "MailTestSupport.h"
#include "common/FenzLog.h"
#include "platform/mail/MailComposer.h"
#include "platform/main_thread/QtMainThreadPoster.h"
#include "support/TempDir.h"

namespace {

using fenz::MailMessage;
using fenz::MailOutcome;
using fenz::test::TempDir;
namespace fs = std::filesystem;

// A missing file reads as "", so a wrong path shows up as a content mismatch.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A folder of stand-ins for xdg-utils: xdg-mime answers with a mail client or none, and xdg-email
// records each argument as a file (call/arg1, arg2, ...) before it exits with the status given.
class SystemMailComposerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir.file("bin"));
    // A search path leading here finds neither tool.
    fs::create_directories(dir.file("empty"));
    if (const char* m = std::getenv("MAILER")) savedMailer = m;
    unsetenv("MAILER");  // xdg-email would prefer it to the desktop's mail client
  }
  void TearDown() override {
    // An empty optional means MAILER was not set, and it then stays unset.
    if (savedMailer) setenv("MAILER", savedMailer->c_str(), 1);
  }

  // The stream is a temporary, closed at the end of its statement. The script is therefore
  // complete before it is run, and Linux does not refuse it as a file still open for writing.
  void script(const std::string& name, const std::string& body) {
    const std::string path = dir.file("bin/" + name);
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), 0755);
  }
  // The answer stands between single quotes in the script, so it must not contain one. An empty
  // answer prints a blank line, which means no mail client is set up.
  void fakeXdgMime(const std::string& answer) { script("xdg-mime", "echo '" + answer + "'\n"); }
  // The commands in "before" run ahead of the recording, so they can hold the script back. Quoted
  // "$@" and printf without a line feed keep each argument byte for byte, spaces and line ends
  // included.
  void fakeXdgEmail(int status, const std::string& before = "") {
    script("xdg-email", before + "out='" + dir.file("call") + "'\nmkdir \"$out\"\ni=0\nfor a in \"$@\"; do\n" +
                            "  i=$((i+1))\n  printf '%s' \"$a\" > \"$out/arg$i\"\ndone\nexit " +
                            std::to_string(status) + "\n");
  }
  // Counts up from arg1 to the first missing number, so an xdg-email that never ran gives an empty
  // list.
  std::vector<std::string> recordedArguments() const {
    std::vector<std::string> args;
    for (int i = 1; fs::exists(dir.file("call/arg" + std::to_string(i))); ++i)
      args.push_back(readFile(dir.file("call/arg" + std::to_string(i))));
    return args;
  }

  // Neither folder exists yet, so a test that finds files there has also shown that sending makes
  // them.
  fenz::SystemMailOptions options(const std::string& searchPath) const {
    fenz::SystemMailOptions o;
    o.mediaDir = dir.file("media/FenzSynth");
    o.spoolDir = dir.file("data/FenzPrivate/Mail");
    o.searchPath = searchPath;
    o.handOverTimeoutMs = 30000;  // the stand-ins exit at once; a loaded machine must not make them "still running"
    return o;
  }
  std::string withTools() const { return dir.file("bin") + ":/usr/bin:/bin"; }
  std::string withNothing() const { return dir.file("empty"); }

  std::vector<std::string> mediaFiles() const {
    std::vector<std::string> names;
    if (fs::exists(dir.file("media/FenzSynth")))
      for (const auto& e : fs::directory_iterator(dir.file("media/FenzSynth"))) names.push_back(e.path().filename());
    // directory_iterator promises no order, and the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Long enough that the composer passes the body as a text file and not as a --body argument.
  static MailMessage logReport() {
    MailMessage m;
    m.to = "support@example.com";
    m.subject = "FenzSynth Log Report";
    for (int i = 0; i < 200; ++i) m.body += "2024-03-05 10:00:00 +0100: Sentence number " + std::to_string(i) + ".\n";
    return m;
  }

  TempDir dir;
  std::optional<std::string> savedMailer;
};

TEST_F(SystemMailComposerTest, LongBodyAndAttachmentsReachTheMailClientWhole) {
  fakeXdgMime("thunderbird.desktop");
  fakeXdgEmail(0);
  MailMessage m = logReport();
  m.attachments.push_back({"take.mid", "audio/midi", {'M', 'T', 'h', 'd', 0, 1, 2}});
  m.attachments.push_back({"take.mid", "audio/midi", {'x'}});  // the same name twice
  const auto composer = fenz::makeSystemMailComposer(options(withTools()));
  ASSERT_TRUE(composer->canSendMail());
  const fenz::MailResult r = composer->send(m);
  ASSERT_EQ(r.outcome, MailOutcome::kHandedToMailClient) << r.error;

  const std::vector<std::string> args = recordedArguments();
  // Four arguments for the encoding, address and subject, then three pairs of --attach and a path:
  // the body as a file and the two attachments.
  ASSERT_EQ(args.size(), 10u);
  EXPECT_EQ(args[0], "--utf8");
  EXPECT_EQ(args[1], "support@example.com");
  EXPECT_EQ(args[2], "--subject");
  EXPECT_EQ(args[3], "FenzSynth Log Report");
  for (size_t i = 4; i < args.size(); i += 2) EXPECT_EQ(args[i], "--attach");
  EXPECT_EQ(fs::path(args[5]).filename(), "FenzSynth Log Report.txt");
  EXPECT_EQ(readFile(args[5]), m.body) << "all 200 sentences, not a URL's worth";
  EXPECT_EQ(fs::path(args[7]).filename(), "take.mid");
  // The length is given because the data has a zero byte, at which a plain C string would end.
  EXPECT_EQ(readFile(args[7]), std::string("MThd\0\1\2", 7));
  // Both attachments are named "take.mid"; the second gets a number so that it does not overwrite
  // the first.
  EXPECT_EQ(fs::path(args[9]).filename(), "take1.mid");
  EXPECT_EQ(readFile(args[9]), "x");
  // Two levels up, because the files of a message lie in a folder of their own inside the spool
  // folder.
  EXPECT_EQ(fs::path(args[5]).parent_path().parent_path(), dir.file("data/FenzPrivate/Mail"));
  struct stat st {};
  ASSERT_EQ(stat(dir.file("data/FenzPrivate/Mail").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(mediaFiles().empty());
}

TEST_F(SystemMailComposerTest, ShortBodyGoesInline) {
  fakeXdgMime("evolution.desktop");
  fakeXdgEmail(0);
  MailMessage m;
  m.subject = "Hello";
  m.body = "Just a line.";
  ASSERT_EQ(fenz::makeSystemMailComposer(options(withTools()))->send(m).outcome, MailOutcome::kHandedToMailClient);
  // Without a recipient the address argument is left out altogether, not passed as an empty
  // string.
  EXPECT_EQ(recordedArguments(), (std::vector<std::string>{"--utf8", "--subject", "Hello", "--body", "Just a line."}));
}

// Saved as "<subject>.eml" in the media folder: the whole message, next to a file of that name.
void expectSavedReport(const fenz::MailResult& r, const MailMessage& m, const std::string& mediaDir) {
  ASSERT_EQ(r.outcome, MailOutcome::kSavedAsFile) << r.error;
  // Callers must have put "FenzSynth Log Report.eml" in the folder first; that is where the "1"
  // comes from.
  EXPECT_EQ(r.savedPath, mediaDir + "/FenzSynth Log Report1.eml");
  EXPECT_FALSE(r.error.empty()) << "says why the mail client did not take it";
  const std::string text = readFile(r.savedPath);
  const fenz::test::MimePart top = fenz::test::parsePart(text);
  EXPECT_EQ(top.header("To"), "support@example.com");
  EXPECT_EQ(top.header("Subject"), "FenzSynth Log Report");
  EXPECT_FALSE(top.header("Date").empty());
  const std::string ct = top.header("Content-Type");
  // Skips the 10 characters of boundary=" and leaves off the closing quote, so the boundary must
  // be the last parameter. For boundary="ab" alone, 13 characters long, it takes 13 - 0 - 11 = 2
  // characters from position 10.
  const std::string boundary = ct.substr(ct.find("boundary=\"") + 10, ct.size() - ct.find("boundary=\"") - 11);
  const auto parts = fenz::test::parseMultipart(top.body, boundary);
  ASSERT_EQ(parts.size(), 2u);
  std::string body;
  // The decoded body has CRLF line ends where the message had bare line feeds.
  for (char c : m.body) body += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(fenz::test::decodeQuotedPrintable(parts[0].body), body);
  EXPECT_EQ(fenz::test::decodeBase64(parts[1].body), "MThd");
}

TEST_F(SystemMailComposerTest, NoMailClientSetUpSavesTheMessage) {
  fakeXdgMime("");
  fakeXdgEmail(0);
  fs::create_directories(dir.file("media/FenzSynth"));
  dir.touch("media/FenzSynth/FenzSynth Log Report.eml");  // the user's earlier one stays
  MailMessage m = logReport();
  m.attachments.push_back({"take.mid", "audio/midi", {'M', 'T', 'h', 'd'}});
  const fenz::MailResult r = fenz::makeSystemMailComposer(options(withTools()))->send(m);
  expectSavedReport(r, m, dir.file("media/FenzSynth"));
  EXPECT_FALSE(fs::exists(dir.file("call"))) << "xdg-email is not asked";
  EXPECT_EQ(mediaFiles(), (std::vector<std::string>{"FenzSynth Log Report.eml", "FenzSynth Log Report1.eml"}))
      << "no temporary file left behind";
}

TEST_F(SystemMailComposerTest, FailingXdgEmailSavesTheMessage) {
  fakeXdgMime("thunderbird.desktop");
  // The script records its arguments before it exits with 3, so the test can tell a failed call
  // from one never made.
  fakeXdgEmail(3);
  fs::create_directories(dir.file("media/FenzSynth"));
  dir.touch("media/FenzSynth/FenzSynth Log Report.eml");
  MailMessage m = logReport();
  m.attachments.push_back({"take.mid", "audio/midi", {'M', 'T', 'h', 'd'}});
  const fenz::MailResult r = fenz::makeSystemMailComposer(options(withTools()))->send(m);
  EXPECT_TRUE(fs::exists(dir.file("call"))) << "xdg-email was tried";
  expectSavedReport(r, m, dir.file("media/FenzSynth"));
  EXPECT_EQ(r.error, "xdg-email found no program to open the mail with");
}

TEST_F(SystemMailComposerTest, WithoutXdgUtilsTheMessageIsSaved) {
  MailMessage m;
  m.subject = "Bank";
  m.body = "<p>x</p>";
  m.html = true;
  const auto composer = fenz::makeSystemMailComposer(options(withNothing()));
  // No mail client can be found, but the media folder can still be made, and that is enough for a
  // yes.
  EXPECT_TRUE(composer->canSendMail()) << "saving can work";
  const fenz::MailResult r = composer->send(m);
  ASSERT_EQ(r.outcome, MailOutcome::kSavedAsFile);
  EXPECT_EQ(r.savedPath, dir.file("media/FenzSynth/Bank.eml"));
  EXPECT_EQ(r.error, "xdg-email is not installed");
  EXPECT_NE(readFile(r.savedPath).find("Content-Type: text/html; charset=UTF-8\r\n"), std::string::npos);
}

TEST_F(SystemMailComposerTest, SendingInTheBackgroundLeavesTheMainThreadFree) {
  fakeXdgMime("thunderbird.desktop");
  // Holds xdg-email back until the file "go" appears, so the sending cannot be over when the test
  // looks at the result below.
  fakeXdgEmail(0, "while [ ! -e '" + dir.file("go") + "' ]; do sleep 0.01; done\n");  // until the test lets it go
  fenz::QtMainThreadPoster poster;
  // Has to be set before sending, as the result is delivered through it.
  fenz::setMainThreadPoster(&poster);
  auto composer = fenz::makeSystemMailComposer(options(withTools()));
  std::optional<fenz::MailResult> result;
  bool onMainThread = false;
  composer->sendInBackground(logReport(), [&](const fenz::MailResult& r) {
    result = r;
    onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
  });
  EXPECT_FALSE(result) << "back at once, while the mail client still works";
  dir.touch("go");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The test itself occupies the main thread, so the callback gets its turn only while events are
  // processed here. The 20 seconds are shorter than the hand-over timeout of 30, so running out of
  // time cannot pass for success.
  while (!result && std::chrono::steady_clock::now() < deadline)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // The composer goes first, then the poster is unregistered, both ahead of the ASSERT. An early
  // return there would otherwise leave the global pointer aimed at a destroyed local.
  composer.reset();
  fenz::setMainThreadPoster(nullptr);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->outcome, MailOutcome::kHandedToMailClient);
  EXPECT_TRUE(onMainThread);
}

// The literals are split before "2J" because a hex escape takes in all the hex digits that follow,
// and \x9B2 would be a different, too large value.
TEST_F(SystemMailComposerTest, TheLogLineShowsNamesEscaped) {
  // A media folder whose name would clear the terminal, and a subject with a C1 control.
  const std::string media = dir.file(
      "media/\x1B[2J\xC2\x9B"
      "2J");
  ASSERT_TRUE(FenzLogStart(dir.file("log").c_str(), false));
  fenz::SystemMailOptions o = options(withNothing());
  o.mediaDir = media;
  MailMessage m;
  m.subject = "Log\xC2\x85Report";
  const fenz::MailResult r = fenz::makeSystemMailComposer(o)->send(m);
  // The lines have to be written out before the tail is read, and the log is shut down before the
  // first ASSERT so that a failure does not leave it running for later tests.
  FenzLogFlush();
  const std::string log = FenzLogReadTail().value_or("");
  FenzLogShutdown();
  ASSERT_EQ(r.outcome, MailOutcome::kSavedAsFile);
  // The control character in the subject becomes "_" in the file name, while the folder's name is
  // used as it was given.
  EXPECT_EQ(r.savedPath, media + "/Log_Report.eml");
  // The path is the same one, but each control byte is written out as visible text: byte 1B
  // becomes the four characters \x1B.
  EXPECT_NE(log.find("saved as " + dir.file("media/\\x1B[2J\\xC2\\x9B2J/Log_Report.eml")), std::string::npos) << log;
  EXPECT_EQ(log.find('\x1B'), std::string::npos);
}

TEST_F(SystemMailComposerTest, NothingCanWorkSaysSo) {
  // mediaDir is media/FenzSynth, so a plain file called "media" keeps it from being made and rules
  // out saving.
  dir.touch("media");  // a file where the media folder's parent should be
  const auto composer = fenz::makeSystemMailComposer(options(withNothing()));
  EXPECT_FALSE(composer->canSendMail());
  const fenz::MailResult r = composer->send(logReport());
  EXPECT_EQ(r.outcome, MailOutcome::kFailed);
  EXPECT_NE(r.error.find("Not a directory"), std::string::npos) << r.error;

  // The mail client alone is enough.
  fakeXdgMime("thunderbird.desktop");
  // "media" is still a plain file here, so the yes below rests on the mail client alone.
  fakeXdgEmail(0);
  EXPECT_TRUE(fenz::makeSystemMailComposer(options(withTools()))->canSendMail());
}

TEST_F(SystemMailComposerTest, AMailClientStillRunningIsLeftToRun) {
  // Thunderbird's -compose stays in the foreground when Thunderbird was not running yet.
  fakeXdgMime("thunderbird.desktop");
  fakeXdgEmail(0, "sleep 1\ntouch '" + dir.file("finished") + "'\n");
  fenz::SystemMailOptions o = options(withTools());
  // Far shorter than the script's one-second sleep, so send() gives up waiting while xdg-email
  // still runs. That counts as handed over, not as a failure.
  o.handOverTimeoutMs = 100;
  const fenz::MailResult r = fenz::makeSystemMailComposer(o)->send(logReport());
  EXPECT_EQ(r.outcome, MailOutcome::kHandedToMailClient);
  // Still missing, which shows that send() came back before the script was done.
  EXPECT_FALSE(fs::exists(dir.file("finished")));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The script makes "call" after "finished", so its appearance proves that the script ran on past
  // the sleep.
  while (!fs::exists(dir.file("call")) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(fs::exists(dir.file("call"))) << "not killed: it went on to its end";
  EXPECT_TRUE(mediaFiles().empty());
}

}  // namespace
