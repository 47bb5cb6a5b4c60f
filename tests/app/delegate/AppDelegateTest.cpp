/*
 * Puts the application's delegate through what reaches it from outside: files and links, a second
 * start's hand-off, controller and MIDI input, the sharing login, starting and quitting. The
 * fixture starts the application for one device family per test, and the harness records screen
 * calls and alerts, which are checked together with the rack's parameters. Results of work done on
 * another thread come back through the event loop, so such tests make a request, run the loop
 * until a callback or state shows the outcome, and then check. Taking the call log also empties
 * it, so a later check sees just what came since.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "app/delegate/SharingService.h"
#include "app/support/AppHarness.h"
#include "app/support/FakeSharingClient.h"
#include "common/PatchCodec.h"
#include "engine/core/AudioEngine.h"
#include "engine/perform/ArpParams.h"

namespace {

using namespace fenz;
using fenz::test::AppHarness;
using fenz::test::CallLog;
using ui::DeviceFamily;

// The parameter the tests use as a marker: they set it to one value, open something, and read it
// back to tell whether the sound was replaced.
constexpr int kCutoff = 15;

// Compares whole entries, arguments included, so "edit.saveName" alone would not match an entry
// that carries a name.
bool has(const CallLog& calls, const std::string& call) {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// The program text of stored program n with its filter cutoff set to v.
std::string programWithCutoff(AudioRack& rack, int n, float v) {
  // The order matters: the text is read while the changed program is selected, and going back to
  // program 0 afterwards takes that cutoff off the instrument. A test that later reads v therefore
  // knows it came from the loaded text.
  rack.selectProgram(n, 0);
  rack.setParamIdx(kCutoff, 0, v, 0);
  std::string text = rack.getCodingInstrument(0);
  rack.selectProgram(0, 0);
  return text;
}

// The text is passed as a C string, so it counts only up to its first zero byte.
std::string coded(const std::string& text) {
  return *compressStrToBase64(text.c_str());
}

// Base64 may contain "+", "/" and "=", which have meanings of their own in a URL. Percent-encoding
// turns them into "%2B", "%2F" and "%3D", so the patch stays one value of the link.
std::string escaped(const std::string& text) {
  const std::string c = coded(text);
  return QByteArray(c.data(), static_cast<qsizetype>(c.size())).toPercentEncoding().toStdString();
}

class AppDelegate : public testing::TestWithParam<DeviceFamily> {
 protected:
  // The factory is set before the start so that any client made from then on is the fake one. The
  // calls logged while starting are dropped, which lets each test begin with an empty log.
  AppDelegate() : app(GetParam()) {
    app.registerAllScreens();
    setSharingClientFactory(
        [this](SharingLoginDelegate&) { return std::make_unique<test::FakeSharingClient>(sharing); });
    EXPECT_TRUE(app.start());
    app.takeCalls();
  }
  // The factory outlives the fixture and its lambda holds this fixture's pointer. It is cleared
  // here, before the members go, so that no later call can reach a destroyed fixture.
  ~AppDelegate() override { setSharingClientFactory(nullptr); }
  FenzSynthAppDelegate& delegate() { return *app.delegate; }
  MainViewController& main() { return app.main(); }
  AudioRack& rack() { return app.rack(); }
  // The stream is a temporary, so the file is flushed and closed before the path is returned and
  // can be opened at once.
  std::string file(const std::string& name, const std::string& bytes) {
    const std::string path = app.install.root.file(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // fromStdString reads the path as UTF-8, so this suits only names that are valid UTF-8. The test
  // with other names builds its URL from the raw bytes.
  QUrl fileUrl(const std::string& path) { return QUrl::fromLocalFile(QString::fromStdString(path)); }
  bool tablet() const { return GetParam() == DeviceFamily::kTablet; }

  AppHarness app;
  // Shared with the clients the factory makes, so a test can read here what a client was given,
  // such as the login redirects.
  std::shared_ptr<test::FakeSharingAccount> sharing = std::make_shared<test::FakeSharingAccount>();
};

TEST_P(AppDelegate, APatchFileReplacesTheSoundAndADamagedOneChangesNothing) {
  const std::string text = programWithCutoff(rack(), 5, 0.321f);
  // Opens the file and waits for what became of it (it is read away from the main thread).
  auto open = [&](const std::string& path) {
    // Empty until the callback has run. An empty string inside it means success, so the two states
    // must be kept apart.
    std::optional<QString> failure;
    EXPECT_TRUE(delegate().openURL(fileUrl(path), [&](const QString& f) { failure = f; }));
    EXPECT_TRUE(test::runEventLoopUntil([&] { return failure.has_value(); }, 10.0));
    // The fallback is not an empty string, so a request that is never answered cannot pass for a
    // success.
    return failure.value_or("no answer");
  };
  for (const char* ext : {"fenz", "fenzbank"}) {  // every "fenz..." extension is a sound, on both families
    // Set anew on each pass: without it the second extension would find the 0.321 left by the
    // first and pass even if nothing was loaded.
    rack().setParamIdx(kCutoff, 0, 0.9f, 0);
    EXPECT_EQ(open(file(std::string("Warm.") + ext, coded(text))), "");
    EXPECT_FLOAT_EQ(rack().getParamIdx(kCutoff, 0, 0), 0.321f) << ext;
  }
  EXPECT_TRUE(app.alerts.shown.empty());

  rack().setParamIdx(kCutoff, 0, 0.9f, 0);
  EXPECT_TRUE(open(file("Broken.fenz", "AAAA-not-a-sound")).contains("Broken.fenz"));
  EXPECT_FLOAT_EQ(rack().getParamIdx(kCutoff, 0, 0), 0.9f);
  ASSERT_EQ(app.alerts.shown.size(), 1u);
  EXPECT_TRUE(app.alerts.shown[0].message.contains("Broken.fenz"));
  // A text that decodes but is no program: the rack's status tells.
  EXPECT_FALSE(open(file("Text.fenz", coded("hello"))).isEmpty());
  EXPECT_FLOAT_EQ(rack().getParamIdx(kCutoff, 0, 0), 0.9f);
  EXPECT_EQ(app.alerts.shown.size(), 2u);
  EXPECT_TRUE(QDir(QString::fromStdString(app.install.folders.mediaDir)).entryList(QDir::Files).isEmpty())
      << "nothing was copied into the media folder";
}

// A FIFO named like a patch file: reading it the usual way waits for a writer for good, and with it
// the main thread, the hand-off and SIGTERM. It is refused at once, with one message.
TEST_P(AppDelegate, AFifoNamedLikeAPatchFileIsRefusedWithoutBlocking) {
  const std::string fifo = app.install.root.file("x.fenz");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Should anything open it for reading, a writer comes after 5 s so the test ends; it must not be
  // needed.
  std::atomic<bool> finished{false}, unblocked{false};
  // Waits up to 500 times 10 ms, which is 5 s, and leaves as soon as the test is finished. Only
  // after that does it become the writer that a blocked reader would be waiting for.
  std::thread watchdog([&] {
    for (int i = 0; i < 500 && !finished; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (finished) return;
    // Set before the FIFO is opened, so the flag is already true when a blocked reader wakes up.
    unblocked = true;
    // With O_NONBLOCK, opening a FIFO for writing fails at once if nobody has it open for reading.
    // Without it the watchdog itself would hang and the join below would never return.
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  });
  std::optional<QString> reply;
  delegate().answerHandOff(fileUrl(fifo).toString(), [&](const QString& r) { reply = r; });
  const bool answered = test::runEventLoopUntil([&] { return reply.has_value(); }, 10.0);
  // The watchdog is stopped and joined before the first ASSERT that follows. A failed ASSERT
  // returns from the test, and destroying a thread that is still joinable ends the whole process.
  finished = true;
  watchdog.join();
  ASSERT_TRUE(answered);
  EXPECT_FALSE(unblocked) << "the FIFO was opened for a blocking read";
  // The hand-off's answer is the word "refused" and a space, followed by the same message the
  // alert shows.
  EXPECT_EQ(reply->toStdString(), "refused \u201Cx.fenz\u201D is not a file (it is a FIFO). The sound is unchanged.");
  ASSERT_EQ(app.alerts.shown.size(), 1u);
  EXPECT_EQ(app.alerts.shown[0].message.toStdString(),
            "\u201Cx.fenz\u201D is not a file (it is a FIFO). The sound is unchanged.");
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST_P(AppDelegate, AnyOtherFileIsImportedIntoTheMediaFolderUnderAFreeName) {
  const std::string source = file("take.wav", "RIFF....");
  int finished = 0;
  // Used by both requests. An empty failure means the copy was made, and the counter tells when
  // both are through.
  const auto done = [&](const QString& failure) {
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    ++finished;
  };
  EXPECT_TRUE(delegate().openURL(fileUrl(source), done));
  EXPECT_TRUE(delegate().openURL(fileUrl(source), done));
  // The copies are made away from the main thread, whose MIDI notes must not wait for them.
  EXPECT_EQ(finished, 0);
  // The event loop has not run since the two requests, so neither copy's result has come back to
  // this thread and no file is selected yet.
  EXPECT_FALSE(has(app.calls, "media.selectName take.wav"));
  ASSERT_TRUE(test::runEventLoopUntil([&] { return finished == 2; }, 10.0));
  // Taken once and kept, because taking the log empties it and both names are looked up in it. The
  // same source opened twice gives "take.wav" and then "take1.wav".
  const CallLog calls = app.takeCalls();
  EXPECT_TRUE(has(calls, "media.selectName take.wav"));
  EXPECT_TRUE(has(calls, "media.selectName take1.wav")) << "the first copy is kept";
  EXPECT_EQ(main().lastViewController(), main().screen(ScreenSlot::kMedia));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(source)));

  // A copy that fails is answered true, changes no screen and tells the user.
  app.takeCalls();
  QString failure;
  // The return value says only that the request was accepted; that the file does not exist comes
  // later, through the callback.
  EXPECT_TRUE(
      delegate().openURL(fileUrl(app.install.root.file("missing.wav")), [&](const QString& f) { failure = f; }));
  ASSERT_TRUE(test::runEventLoopUntil([&] { return !failure.isEmpty(); }, 10.0));
  EXPECT_FALSE(has(app.takeCalls(), "media.updateController"));
  ASSERT_EQ(app.alerts.shown.size(), 1u);
  EXPECT_TRUE(app.alerts.shown[0].message.contains("missing.wav"));
}

TEST_P(AppDelegate, ASecondStartHearsWhatBecameOfItsRequest) {
  const QString good = fileUrl(file("Warm.fenz", coded(programWithCutoff(rack(), 3, 0.25f)))).toString();
  const QString broken = fileUrl(file("Broken.fenz", "AAAA-not-a-sound")).toString();
  const QString missing = fileUrl(app.install.root.file("missing.wav")).toString();
  // An empty message asks only for the window and is answered "shown". A sound and a media file
  // are both answered "opened", and a refusal carries its reason, so the replies are compared by
  // how they begin.
  struct Case {
    QString message;
    QString reply;  // what the answer begins with
  } cases[] = {
      {"", "shown"},
      {good, "opened"},
      {fileUrl(file("take.wav", "RIFF....")).toString(), "opened"},
      {broken, "refused \u201CBroken.fenz\u201D"},
      {missing, "refused \u201Cmissing.wav\u201D could not be copied into the media folder"},
      {"https://example.org/a.fenz", "refused FenzSynth opens files and fenzmidi: links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    // Fresh for each case, so the answer to an earlier one cannot end the wait.
    std::optional<QString> reply;
    delegate().answerHandOff(c.message, [&](const QString& r) { reply = r; });
    ASSERT_TRUE(test::runEventLoopUntil([&] { return reply.has_value(); }, 10.0));
    EXPECT_TRUE(reply->startsWith(c.reply)) << reply->toStdString();
  }
}

// A name the file system gives as bytes that are not UTF-8, handed over as a second start sends
// it: the sound loads, and the media copy keeps the name's bytes.
TEST_P(AppDelegate, FilesWhoseNamesAreNotUtf8Open) {
  // In both names a byte breaks UTF-8: 0xE9 is followed by a "t" instead of a continuation byte,
  // and 0xFF occurs nowhere in UTF-8. Turning such a name into a QString as UTF-8 would lose the
  // byte.
  const std::string text = programWithCutoff(rack(), 4, 0.375f);
  const std::string patch = file("Warm \xe9t\xe9.fenz", coded(text));
  const std::string media = file("take \xff.wav", "RIFF....");
  for (const std::string& path : {patch, media}) {
    // Built from the raw bytes, leaving "/" unescaped so the path keeps its segments: "take
    // \xff.wav" becomes "take%20%FF.wav". FullyEncoded keeps these escapes in the message, which
    // is how the byte survives as text.
    const QString message = QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"))
                                .toString(QUrl::FullyEncoded);
    std::optional<QString> reply;
    delegate().answerHandOff(message, [&](const QString& r) { reply = r; });
    ASSERT_TRUE(test::runEventLoopUntil([&] { return reply.has_value(); }, 10.0));
    EXPECT_EQ(reply->toStdString(), "opened") << message.toStdString();
  }
  EXPECT_FLOAT_EQ(rack().getParamIdx(kCutoff, 0, 0), 0.375f);
  std::vector<std::string> copies;
  for (const auto& e : std::filesystem::directory_iterator(app.install.folders.mediaDir))
    copies.push_back(e.path().filename().string());
  // Comparing the whole list also shows that the sound file, which was loaded, was not copied into
  // the media folder as well.
  EXPECT_EQ(copies, std::vector<std::string>{"take \xff.wav"});
}

// A damaged link is refused as one, its text shortened, whichever copy it reaches.
TEST_P(AppDelegate, ADamagedLinkIsRefusedAsDamaged) {
  // The text before the run of A's has 31 characters, so the link has 131. The ellipsis before the
  // closing quote, checked below, shows that the message holds only its beginning.
  const QString link = "fenzmidi:name=Warm Pad___patch=" + QString(100, 'A');
  std::optional<QString> reply;
  delegate().answerHandOff(link, [&](const QString& r) { reply = r; });
  ASSERT_TRUE(test::runEventLoopUntil([&] { return reply.has_value(); }, 10.0));
  EXPECT_TRUE(reply->startsWith("refused The link \u201Cfenzmidi:name=Warm Pad___patch=AAA")) << reply->toStdString();
  EXPECT_TRUE(reply->contains("\u2026\u201D is damaged")) << reply->toStdString();
  ASSERT_EQ(app.alerts.shown.size(), 1u);
  EXPECT_EQ(app.alerts.shown[0].title, "Cannot open the link");
  EXPECT_LT(app.alerts.shown[0].message.size(), 200);
}

TEST_P(AppDelegate, TheCopyPasteReturnAndTheLoginRedirect) {
  EXPECT_TRUE(delegate().openURL(QUrl("fenzmidi://audiocopy?source=x")));
  const CallLog calls = app.takeCalls();
  EXPECT_TRUE(has(calls, "media.importSonomaPasteboard"));
  EXPECT_EQ(main().lastViewController(), main().screen(ScreenSlot::kMedia));

  EXPECT_FALSE(delegate().openURL(QUrl("fenzmidi-oa2://oauth?code=abc")))
      << "handed to the client, then answered false";
  EXPECT_EQ(sharing->redirects, std::vector<std::string>{"fenzmidi-oa2://oauth?code=abc"});
  // Flushed before the log is read; otherwise the code might be absent only because its line had
  // not been written yet.
  FenzLogFlush();
  EXPECT_EQ(FenzLogReadTail().value_or("").find("code=abc"), std::string::npos) << "the login's code is not logged";
  EXPECT_FALSE(delegate().openURL(QUrl("https://example.org/a.fenz")));
}

// The screens above the shell reach the one client through sharedSharingClient.
TEST_P(AppDelegate, TheScreensReachTheOneSharingClient) {
  SharingServiceClient* client = sharedSharingClient();
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client, delegate().sharingServiceClient());
  EXPECT_EQ(sharedSharingClient(), client) << "made once";
}

TEST_P(AppDelegate, APatchUrlLoadsTheSoundAndOffersItsName) {
  const std::string text = programWithCutoff(rack(), 7, 0.456f);
  EXPECT_TRUE(
      delegate().openURL(QUrl(QString::fromStdString("fenzmidi://x?name=Warm%20Pad___patch=" + escaped(text)))));
  // Checked without running the event loop: a sound carried in the link itself is loaded within
  // the call, while a sound file is read on another thread.
  EXPECT_FLOAT_EQ(rack().getParamIdx(kCutoff, 0, 0), 0.456f);
  const CallLog calls = app.takeCalls();
  // The tablet offers the name in its second editor, the phone in its only one, which it also
  // brings to the front.
  if (tablet()) {
    EXPECT_TRUE(has(calls, "edit2.save"));
    EXPECT_TRUE(has(calls, "edit2.saveName Warm%20Pad")) << "as written in the link";
  } else {
    EXPECT_EQ(main().lastViewController(), main().screen(ScreenSlot::kEdit));
    EXPECT_TRUE(has(calls, "edit.saveName Warm%20Pad"));
  }
  EXPECT_TRUE(app.alerts.shown.empty());

  // "name=" after "___patch=": no name range, so an empty name.
  EXPECT_TRUE(delegate().openURL(QUrl(QString::fromStdString("fenzmidi://x?___patch=" + escaped(text) + "&name=ab"))));
  const std::string editor = tablet() ? "edit2" : "edit";
  // The entry ends in a space because the name after it is empty. As whole entries are compared, a
  // save name of "ab" would not match.
  EXPECT_TRUE(has(app.takeCalls(), editor + ".saveName "));
}

TEST_P(AppDelegate, ADamagedPatchUrlOnlyReleasesAndRefreshesTheKeyboards) {
  rack().setParamIdx(kCutoff, 0, 0.9f, 0);
  // Hold and a pressed key give the damaged link something to release: both are gone afterwards,
  // while the cutoff keeps its 0.9.
  main().keysView()->setHold(true);
  main().keysView()->pressKey(60, kSourceScreen);
  EXPECT_FALSE(delegate().openURL(QUrl("fenzmidi://x?name=A___patch=AAAAAAAA")));
  EXPECT_FLOAT_EQ(rack().getParamIdx(kCutoff, 0, 0), 0.9f);
  EXPECT_FALSE(main().keysView()->isHold());
  EXPECT_FALSE(main().keysView()->isKeyDown(60));
  EXPECT_EQ(app.alerts.shown.size(), 1u);
  // A link with no patch part at all is refused too, with an alert of its own, so the count goes
  // from 1 to 2.
  EXPECT_FALSE(delegate().openURL(QUrl("fenzmidi://x?nothing")));
  EXPECT_EQ(app.alerts.shown.size(), 2u);
}

TEST_P(AppDelegate, TheAkaiControls) {
  // The lists name calls that must occur, and others beside them are allowed. A value of 0 is
  // consumed without causing a call, as in the row for 83, while controller 86 is left to others
  // and causes none either.
  struct Case {
    int controller, value;
    bool consumed;
    std::vector<std::string> phone, tablet;
  } cases[] = {
      {80, 1, true, {"perform.updateController"}, {"edit.showAmp"}},
      {81, 1, true, {"tape.showTapeSubview", "tape.record"}, {"tape.showTapeSubview", "tape.record"}},
      {82, 1, true, {"tape.play"}, {"tape.play"}},
      {83, 1, true, {"edit.showLast"}, {"edit.showFilter"}},
      {83, 0, true, {}, {}},
      {86, 1, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controller);
    // Drops what the previous row logged, since the rows expecting no calls need an empty log.
    app.takeCalls();
    EXPECT_EQ(delegate().wantsAccessoryController(c.controller, c.value, true, 0), c.consumed);
    const CallLog calls = app.takeCalls();
    for (const std::string& want : tablet() ? c.tablet : c.phone) EXPECT_TRUE(has(calls, want)) << want;
    if (c.value == 0 || !c.consumed) {
      EXPECT_TRUE(calls.empty());
    }
  }
  EXPECT_FALSE(delegate().wantsAccessoryController(84, 1, false, 0)) << "only the Akai accessory's";
  EXPECT_FALSE(delegate().wantsAccessoryController(84, 1, true, 1)) << "only the current instrument's";

  // Controller 85 steps back and 84 steps forward, and both wrap around: from program 0 back to
  // 223, then forward to 0 again. The last call has the value 0, so the program stays where it is.
  main().setCurrentPrgIdx(0);
  delegate().wantsAccessoryController(85, 1, true, 0);
  EXPECT_EQ(main().currentPrgIdx(), 223);
  delegate().wantsAccessoryController(84, 1, true, 0);
  EXPECT_EQ(main().currentPrgIdx(), 0);
  delegate().wantsAccessoryController(84, 0, true, 0);
  EXPECT_EQ(main().currentPrgIdx(), 0);
}

TEST_P(AppDelegate, AProgramChangeFromTheMidiThreadSelectsOnTheMainThread) {
  main().showSoundView(nullptr);
  std::thread midi([&] {
    delegate().didProgramChange(37, 0);
    delegate().didProgramChange(230, 0);  // past the last program: refused
  });
  // Once the thread is joined both calls have been made, and whatever they hand to the main thread
  // waits there until the event loop runs.
  midi.join();
  EXPECT_TRUE(test::runEventLoopUntil([&] { return main().currentPrgIdx() == 37; }, 5.0));
  // Gives anything left over from the refused change to 230 its chance to run, so that finding 37
  // afterwards means something.
  QCoreApplication::processEvents();
  EXPECT_EQ(main().currentPrgIdx(), 37);
  // The selection is also stored in the settings, as a list with one entry for the one instrument.
  EXPECT_EQ(app.install.settings.integerArrayForKey("Initial Timbre Programs", 0, 223), std::vector<int>{37});
  EXPECT_TRUE(has(app.takeCalls(), "sounds.selectSound 37"));
}

TEST_P(AppDelegate, TheMidiAnswers) {
  EXPECT_TRUE(delegate().mayConnectSource(nullptr, 0, nullptr));
  EXPECT_TRUE(delegate().mayConnectDestinationFor(true)) << "a fast machine feeds the Line 6 interface";
  EXPECT_EQ(delegate().getPerformerIdxForHandler(nullptr, 0), 0);
  EXPECT_TRUE(delegate().doesUseVelocityForHandler(nullptr, 1)) << "not the current instrument";
  // For the current instrument the answer follows the keyboard's own setting, so it is compared
  // with that and not with a fixed value.
  EXPECT_EQ(delegate().doesUseVelocityForHandler(nullptr, 0), main().keysView()->useVelocity());
}

TEST_P(AppDelegate, AMidiNoteForThePlayingKeyboardIsShownOnIt) {
  std::thread midi([&] { delegate().keyOn(0, 62, 0.8f, 0); });
  // The note is given from another thread, and the keyboard shows it only when the main thread's
  // event loop runs; hence the join first and then the wait.
  midi.join();
  EXPECT_TRUE(test::runEventLoopUntil([&] { return main().keysView()->isKeyDown(62); }, 5.0));
  EXPECT_TRUE(rack().isKeyOn(62, 0));
  std::thread off([&] { delegate().keyOff(0, 62, 0); });
  off.join();
  EXPECT_TRUE(test::runEventLoopUntil([&] { return !main().keysView()->isKeyDown(62); }, 5.0));
  EXPECT_FALSE(rack().isKeyOn(62, 0));
}

TEST_P(AppDelegate, QuittingSavesTheKeyboardPositionsAndTheSettings) {
  bool done = false;
  // The callback reports that the quit is complete. The file is read only after it, since the
  // settings may not be on disk before.
  delegate().applicationWillTerminate([&] { done = true; });
  EXPECT_TRUE(test::runEventLoopUntil([&] { return done; }, 5.0));
  // Read as a plain file and not through the settings object, so the check covers what is really
  // on disk and not values held in memory.
  QFile ini(QString::fromStdString(app.install.settings.path()));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  const QByteArray text = ini.readAll();
  // The key may be written with its spaces escaped as "%20", so both spellings are accepted.
  EXPECT_TRUE(text.contains("Keyboard%20Scroll%20Position") || text.contains("Keyboard Scroll Position"))
      << text.data();
  EXPECT_TRUE(text.contains("Dual")) << text.data();
}

TEST_P(AppDelegate, TheSharingServicesLoginCallbacks) {
  main().showMediaView(nullptr);  // where the login is asked for
  delegate().authorizationPageReady(QUrl("https://login.example.org/authorize"));
  ASSERT_EQ(app.alerts.shown.size(), 1u);
  EXPECT_EQ(app.alerts.shown[0].title, "SoundCloud Authentication");
  EXPECT_EQ(app.alerts.shown[0].message,
            "The application will launch the SoundCloud website to allow you to authorize it.");
  EXPECT_EQ(app.alerts.shown[0].buttons, QStringList{"Launch"});
  // The harness only records alerts, so the answer is given by calling the stored callback by
  // hand.
  app.alerts.shown[0].done(-1);  // dismissed without its button: no browser

  delegate().authenticated();
  // Taking the log here empties it, so the same entry found after the refusal below comes from a
  // second call: the media screen goes on after a failed login too.
  EXPECT_TRUE(has(app.takeCalls(), "media.continueAfterSoundCloudLogin"));
  delegate().noAccessToken("The service refused the login.");
  ASSERT_EQ(app.alerts.shown.size(), 2u);
  EXPECT_EQ(app.alerts.shown[1].title, "SoundCloud Failure");
  EXPECT_EQ(app.alerts.shown[1].message, "The service refused the login.");
  EXPECT_EQ(app.alerts.shown[1].buttons, QStringList{"Continue"});
  const CallLog calls = app.takeCalls();
  EXPECT_TRUE(has(calls, "media.continueAfterSoundCloudLogin"));
}

// Runs every test of the fixture once per family and ends its name in "Phone" or "Tablet", so a
// failure tells which one it was.
INSTANTIATE_TEST_SUITE_P(BothFamilies, AppDelegate, testing::Values(DeviceFamily::kPhone, DeviceFamily::kTablet),
                         [](const testing::TestParamInfo<DeviceFamily>& i) {
                           return i.param == DeviceFamily::kPhone ? std::string("Phone") : std::string("Tablet");
                         });

// A build without the sharing part says so once in the log, however often the client is asked for.
TEST(AppSharing, ABuildWithoutTheSharingPartSaysSoOnce) {
  AppHarness app(DeviceFamily::kTablet);
  app.registerAllScreens();
  // Cleared before the start, so no client can be made at any point of this test.
  setSharingClientFactory(nullptr);
  ASSERT_TRUE(app.start());
  // Each pass asks for the client directly and once more through a login redirect. That makes six
  // requests for a single line in the log.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(sharedSharingClient(), nullptr);
    EXPECT_FALSE(app.delegate->openURL(QUrl("fenzmidi-oa2://oauth?code=abc")));
  }
  FenzLogFlush();
  const std::string log = FenzLogReadTail().value_or("");
  const std::string line = "the sound-sharing service is not part of this build";
  size_t count = 0;
  // Each search begins one character past the start of the last match, so every occurrence is
  // counted and the loop ends when none is left.
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
  EXPECT_EQ(count, 1u) << log;
}

TEST(AppQuit, AQuitThatWouldWaitForTheStartUpIsBounded) {
  struct Case {
    const char* what;
    bool askedTwice;
    // Set so that only one cause can end the wait in each case: with an hour, only the second
    // request can; with 0 ms, the first request is already past its limit.
    std::chrono::milliseconds limit;
  } cases[] = {
      {"asked twice", true, std::chrono::hours(1)},
      {"past the wait limit", false, std::chrono::milliseconds(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppHarness app(DeviceFamily::kPhone);
    app.registerAllScreens();
    // Preparation stays at opening the audio output until the test lets it go on.
    std::promise<void> release;
    // A shared_future can be copied along with the lambda that holds it, which a plain future
    // cannot.
    std::shared_future<void> released = release.get_future().share();
    // The previous maker is captured before the new one is assigned, so the lambda ends by calling
    // the harness's own maker and not itself.
    app.options.makeOutput = [released, open = app.options.makeOutput] {
      released.wait();
      return open();
    };
    app.options.quitWaitLimit = c.limit;
    // Made only now, because the blocked output and the wait limit must be in the options it is
    // given.
    app.delegate = std::make_unique<FenzSynthAppDelegate>(app.options);
    app.delegate->didFinishLaunching(QUrl());
    int quits = 0;
    app.delegate->applicationWillTerminate([&] { ++quits; });
    if (c.askedTwice) app.delegate->applicationWillTerminate([&] { ++quits; });
    // No event loop runs in between, so the quit was completed within the calls themselves. Two
    // requests still give one completion, not two.
    EXPECT_EQ(quits, 1);
    // Shows that the quit did not wait: preparation is still held up at the output.
    EXPECT_TRUE(app.delegate->isPreparing());
    release.set_value();  // the harness then waits for preparation, running its steps
  }
}

TEST(AppStart, ALaunchUrlIsReplayedAfterTheCurrentProgramsSelection) {
  AppHarness app(DeviceFamily::kTablet);
  app.registerAllScreens();
  constexpr int kArpeggio = 192;  // the first program of the arpeggiator bank
  // Both settings are written before the start, which selects the stored program.
  app.install.settings.setIntegerArray("Initial Timbre Programs", {kArpeggio});
  app.install.settings.setString("Midi Channel", "0");
  const std::string path = app.install.root.file("Launch.fenz");
  std::ofstream(path) << "not a sound";
  ASSERT_TRUE(app.start(QUrl::fromLocalFile(QString::fromStdString(path))));
  // The damaged file loaded nothing and said so; the program's selection ran first all the same:
  // the arpeggiator program holds both keyboards, and the sounds screen marks it.
  ASSERT_GT(app.rack().getParamIdx(kArpOn, 2, 0), 0.5f) << "an arpeggiator program";
  EXPECT_EQ(app.main().currentPrgIdx(), kArpeggio);
  EXPECT_TRUE(app.main().perfKeysView()->isHold());
  EXPECT_EQ(app.rack().getEngine()->getMaxVoicesInRelease(), 4);
  // The alert comes later than the program's selection because the file is read on another thread,
  // so it needs a wait of its own.
  EXPECT_TRUE(test::runEventLoopUntil([&] { return !app.alerts.shown.empty(); }, 10.0)) << "the file is read away";
  EXPECT_EQ(app.alerts.shown.size(), 1u);
  EXPECT_TRUE(has(app.calls, "sounds.selectSound 192"));
}

TEST(AppStart, AnOpenRequestDuringPreparationIsDeclinedAndNotKept) {
  AppHarness app(DeviceFamily::kPhone);
  app.registerAllScreens();
  // Built by hand so that the test can act between the launch and the moment the main screen
  // appears.
  app.delegate = std::make_unique<FenzSynthAppDelegate>(app.options);
  // Connected before launching, so the signal cannot be missed.
  QObject::connect(app.delegate.get(), &FenzSynthAppDelegate::mainScreenShown, [&] { app.shown = true; });
  app.delegate->didFinishLaunching(QUrl());
  const std::string source = app.install.root.file("take.wav");
  std::ofstream(source) << "RIFF";
  EXPECT_FALSE(app.delegate->handleOpenURL(QUrl::fromLocalFile(QString::fromStdString(source))));
  QString reply;
  app.delegate->answerHandOff(QUrl::fromLocalFile(QString::fromStdString(source)).toString(),
                              [&](const QString& r) { reply = r; });
  // No event loop has run, so this answer was given within the call. It lets the second start tell
  // "not yet" from a refusal.
  EXPECT_EQ(reply, "starting");
  ASSERT_TRUE(test::runEventLoopUntil([&] { return app.shown; }));
  // The main screen is up and the media folder is still empty: neither of the two early requests
  // was carried out afterwards.
  EXPECT_TRUE(QDir(QString::fromStdString(app.install.folders.mediaDir)).entryList(QDir::Files).isEmpty());
  // The same request is accepted now, so it was the time that mattered and not the file.
  EXPECT_TRUE(app.delegate->handleOpenURL(QUrl::fromLocalFile(QString::fromStdString(source))));
}

}  // namespace
