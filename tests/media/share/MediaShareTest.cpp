// Export and import of the media screen in the whole application, on both families: the menus as
// the file allows, mail, the Wi-Fi transfer with its alerts and a real server on the loopback
// address, the general pasteboard both ways, the copy/paste kit's tools and their one way of
// closing, the login gate of the sharing panels, and the copy/paste tool's return through a link.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QTcpServer>
#include <QTest>
#include <filesystem>

#include "app/delegate/Alerts.h"
#include "app/support/AppHarness.h"
#include "media/library/MediaViewController.h"
#include "media/share/MediaShareController.h"
#include "media/share/SharingGate.h"
#include "media/sonoma/HideView.h"
#include "media/sonoma/SonomaCopyTool.h"
#include "media/sonoma/SonomaPasteTool.h"
#include "media/sonoma/SonomaToolView.h"
#include "media/support/MediaTestKit.h"
#include "media/support/RunProcess.h"
#include "media/support/ShareTestKit.h"
#include "media/support/WindowShots.h"
#include "platform/audio_file/AudioFileReader.h"
#include "platform/audio_file/AudioFileType.h"
#include "ui/lcd/DigiButton.h"
#include "ui/lists/MediaListView.h"
#include "ui/sheet/ActionSheet.h"

namespace {

using namespace fenz;
using fenz::media::MediaShareController;
using fenz::test::AppHarness;
using ui::DeviceFamily;

// A missing menu gives a list that matches no expected one, so the comparison fails with a
// readable text and no null pointer is followed.
QStringList titles(const ActionSheet* sheet) {
  if (!sheet) return {QStringLiteral("(no menu)")};
  QStringList t;
  for (int i = 0; i < sheet->numberOfButtons(); ++i) t << sheet->buttonTitleAtIndex(i);
  return t;
}

// Clicks the menu's button of that title, as the user does.
void pick(ActionSheet* sheet, const QString& title) {
  // A failed ASSERT leaves pick() alone; the calling test goes on with its next line.
  ASSERT_NE(sheet, nullptr);
  // indexOf gives -1 for a title the menu does not have, which the next check turns into a failure
  // naming that title.
  const int index = static_cast<int>(titles(sheet).indexOf(title));
  ASSERT_GE(index, 0) << title.toStdString();
  QTest::mouseClick(sheet->button(index), Qt::LeftButton, {}, QPoint(5, 5));
  // Lets events posted by the click run before the caller looks at the result.
  QCoreApplication::processEvents();
}

// Starts the whole application anew for each test and family, with the media screen's outside
// services replaced by ones a test can set and inspect. A test writes its files, sets network or
// webPort if it needs other values, and then calls show(), after which it works through the real
// screen and its share controller.
class MediaShare : public testing::TestWithParam<DeviceFamily> {
 protected:
  void SetUp() override {
    app = std::make_unique<AppHarness>(GetParam());
    registerBuiltScreens();
    // Registered after the built-in screens so that the media slot ends up with this factory,
    // which hands the test's services to the screen it makes.
    registerScreen(ScreenSlot::kMedia, [this](MainViewController& m) -> BaseViewController* {
      auto* screen = new MediaViewController(m);
      media::ShareServices s;
      s.mail = mail;
      s.pasteboard = pasteboard;
      // Reads the field at the time of the call, so a test can change the network state with a
      // plain assignment.
      s.network = [this] { return network; };
      WebServerConfig web;
      // Copied when the factory runs: a test that wants a certain port has to set webPort before
      // its first show(). Zero lets the system choose a free one, which is then read from the
      // server.
      web.port = webPort;
      // The server listens on the loopback address while its alert takes the address from network;
      // the tests therefore expect one address in the text and connect to the other.
      web.loopbackOnly = true;
      web.publish = false;
      web.documentRoot = FENZ_RESOURCE_DIR "/docroot";
      s.web = web;
      s.pasteboardRoot = pasteboardRoot();
      screen->share().setServices(s);
      return screen;
    });
    // The runtime folder the kit's pasteboards live in, as the session gives one.
    std::filesystem::create_directories(app->install.folders.dataDir + "/runtime");
    // A failure here skips the test body but still runs TearDown, which is why that checks app and
    // its delegate before using them.
    ASSERT_TRUE(app->start());
    // mediaFiles() iterates this folder and would throw if it did not exist; creating one that is
    // already there does nothing.
    std::filesystem::create_directories(mediaDir());
  }
  void TearDown() override {
    // A rename left open closes first: the list's fields tell the screen as they go.
    if (app && app->delegate)
      if (auto* m = dynamic_cast<MediaViewController*>(main().screen(ScreenSlot::kMedia)); m && m->listView())
        m->listView()->finishEditSelected();
    // Ended here and not left to the destructor: app is declared first, so it would be destroyed
    // last, after network, mail and pasteboard, while the screen's callback still points to this
    // fixture.
    app.reset();
    // The hooks live outside the fixture and can refer to local variables of the test that set
    // them, so they are cleared before another test starts.
    media::setSharingGateHooks({});
  }

  MainViewController& main() { return app->main(); }
  std::string mediaDir() const { return app->install.folders.mediaDir; }
  std::string pasteboardRoot() const { return app->install.folders.dataDir + "/runtime/fenz-pasteboards"; }
  std::string file(const std::string& name) const { return mediaDir() + "/" + name; }
  bool phone() const { return GetParam() == DeviceFamily::kPhone; }
  // The order of a directory iteration is unspecified; sorting makes the result comparable with a
  // fixed list.
  std::vector<std::string> mediaFiles() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(mediaDir())) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }

  MediaViewController& show() {
    main().showMediaView(nullptr);
    auto* m = dynamic_cast<MediaViewController*>(main().screen(ScreenSlot::kMedia));
    EXPECT_NE(m, nullptr);
    return *m;
  }
  MediaShareController& share() { return show().share(); }
  // Reloads the list first, so files written after the screen was made can be selected. The
  // assertion proves that the name was found, but ends this helper alone and not the test.
  void select(MediaViewController& m, const std::string& name) {
    m.loadFileList();
    m.selectName(QString::fromStdString(name));
    ASSERT_EQ(m.getSelectedName(), name);
  }
  // Points into the recorded alerts, so it should be fetched again after a step that may add
  // another one.
  const Alert* lastAlert() const { return app->alerts.shown.empty() ? nullptr : &app->alerts.shown.back(); }

  // Pictures for people to look at, with a message box as the user sees it when one is given.
  void shoot(const std::string& state, QWidget* box = nullptr) {
    // The family is part of the name, for example share-export-menu-phone, so the two runs of a
    // test do not overwrite each other's pictures.
    test::shootWindow(main().view(), "share-" + state + "-" + (phone() ? "phone" : "tablet"), box);
  }

  std::unique_ptr<AppHarness> app;
  std::shared_ptr<test::KeepingMailComposer> mail = std::make_shared<test::KeepingMailComposer>();
  std::shared_ptr<test::MemoryPasteboard> pasteboard = std::make_shared<test::MemoryPasteboard>();
  LocalNetwork network{true, "192.168.1.20"};
  // Zero means a port chosen by the system.
  uint16_t webPort = 0;
};

// ---------------------------------------------------------------- the menus

TEST_P(MediaShare, TheExportMenuOffersWhatTheFileCanTake) {
  const QStringList midi = {"Email", "WiFi", "Cancel"};
  const QStringList five = {"Email", "SoundCloud", "Sonoma Pasteboard", "BeatMaker Pasteboard", "WiFi", "Cancel"};
  const QStringList three = {"Email", "SoundCloud", "WiFi", "Cancel"};
  // The three short menus each differ from stereo.wav in one property: low.wav in its rate,
  // deep.wav in its sample size, bells.flac in its container. Mono and AIFF keep the full menu, so
  // neither the channel count nor WAVE as such decides.
  struct Case {
    const char* name;
    int format, rate, channels;
    QStringList buttons;
  } cases[] = {
      {"stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, five},
      {"mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, five},
      {"take.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 44100, 2, five},
      {"low.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 2, three},
      {"deep.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 44100, 2, three},
      {"bells.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, three},
  };
  for (const Case& c : cases) ASSERT_TRUE(test::writeAudio(file(c.name), c.format, c.rate, c.channels, 4410)) << c.name;
  test::writeBytes(file("idea.mid"), test::midiFile({{"Lead", "", {{0, 60, 960}}, ""}}));
  MediaViewController& m = show();
  for (const Case& c : cases) {
    select(m, c.name);
    m.exportFile(nullptr);
    ActionSheet* sheet = m.share().openMenu();
    ASSERT_NE(sheet, nullptr) << c.name;
    EXPECT_EQ(sheet->title(), QStringLiteral("Select export target for %1").arg(c.name));
    EXPECT_EQ(titles(sheet), c.buttons) << c.name;
    if (std::string(c.name) == "stereo.wav") shoot("export-menu");
    pick(sheet, "Cancel");  // nothing happens
  }
  select(m, "idea.mid");
  m.exportFile(nullptr);
  EXPECT_EQ(titles(m.share().openMenu()), midi);
  QTest::keyClick(m.share().openMenu(), Qt::Key_Escape);  // as Cancel
  QCoreApplication::processEvents();
  // Covers the seven menus above, six closed with the button and one with Escape: closing a menu
  // neither sends nor warns.
  EXPECT_TRUE(mail->sent.empty());
  EXPECT_TRUE(app->alerts.shown.empty());

  // idea.mid is still selected, yet all four sources appear: unlike the export menu, this one is
  // not narrowed by the selection.
  m.importFile(nullptr);
  ActionSheet* import = m.share().openMenu();
  ASSERT_NE(import, nullptr);
  EXPECT_EQ(import->title(), QStringLiteral("Import Media"));
  EXPECT_EQ(titles(import), (QStringList{"SoundCloud", "Sonoma Pasteboard", "BeatMaker Pasteboard", "WiFi", "Cancel"}));
  shoot("import-menu");
  pick(import, "Cancel");
}

TEST_P(MediaShare, AudioThatCannotBeReadShowsNoMenuAndSaysWhyInTheLog) {
  // Written as real audio first, so the list accepts it and it can be selected; the contents are
  // replaced afterwards. The blank in the name checks that the log line carries it whole.
  ASSERT_TRUE(test::writeAudio(file("gone bad.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 4410));
  MediaViewController& m = show();
  select(m, "gone bad.wav");
  test::writeBytes(file("gone bad.wav"), "no longer audio");  // changed after the list read it
  test::LogCapture log;
  m.exportFile(nullptr);
  EXPECT_EQ(m.share().openMenu(), nullptr);
  // Flushed before reading, so that the line written by the export has reached the capture.
  FenzLogFlush();
  const std::vector<std::string> lines = log.messages();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("ExtAudioFileOpenURL returns ", 0), 0u) << lines.back();
  EXPECT_NE(lines.back().find(" for gone bad.wav"), std::string::npos) << lines.back();
  // Nothing selected: nothing either.
  m.listView()->setSelIdx(-1);
  m.exportFile(nullptr);
  EXPECT_EQ(m.share().openMenu(), nullptr);
}

// ---------------------------------------------------------------- mail

TEST_P(MediaShare, MailCarriesTheRecordingUnderItsNameAndType) {
  ASSERT_TRUE(test::writeAudio(file("Night Drive.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 4410));
  ASSERT_TRUE(test::writeAudio(file("Bells.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, 4410));
  test::writeBytes(file("Idea.mid"), test::midiFile({{"Lead", "", {{0, 60, 960}}, ""}}));
  MediaViewController& m = show();
  // The expected types are read from the files while this table is built, so the files have to be
  // written above it.
  struct Case {
    const char* name;
    std::string mime;
  } cases[] = {
      {"Night Drive.wav", audioFileMimeType(file("Night Drive.wav"))},
      {"Bells.flac", audioFileMimeType(file("Bells.flac"))},
      {"Idea.mid", "audio/midi"},
  };
  for (const Case& c : cases) {
    select(m, c.name);
    m.exportFile(nullptr);
    ASSERT_NE(m.share().openMenu(), nullptr);
    pick(m.share().openMenu(), "Email");
  }
  QCoreApplication::processEvents();
  ASSERT_EQ(mail->sent.size(), 3u);
  // The messages arrive in the order of the table, so sent[i] belongs to cases[i].
  for (size_t i = 0; i < 3; ++i) {
    const MailMessage& sent = mail->sent[i];
    EXPECT_EQ(sent.subject, "Zive Rozor OREV Recording");
    ASSERT_EQ(sent.attachments.size(), 1u);
    EXPECT_EQ(sent.attachments[0].fileName, cases[i].name);
    EXPECT_EQ(sent.attachments[0].mimeType, cases[i].mime) << cases[i].name;
    EXPECT_TRUE(std::string(sent.attachments[0].data.begin(), sent.attachments[0].data.end()) ==
                test::readWhole(file(cases[i].name)));
  }
  // The table's audio types come from audioFileMimeType itself; one literal value keeps the
  // comparison from passing on whatever that returns.
  EXPECT_EQ(cases[1].mime, "audio/flac") << "the file's own type, not the fallback";

  // Without a way to send mail nothing is composed.
  mail->canSend = false;
  select(m, "Night Drive.wav");
  // Called directly, past the menu, so it is the export itself that has to notice that no mail can
  // be sent; the count stays at three.
  m.share().exportEmail();
  EXPECT_EQ(mail->sent.size(), 3u);
}

// ---------------------------------------------------------------- Wi-Fi

TEST_P(MediaShare, WiFiUnreachableIsAnAlertAndNoServer) {
  // An unreachable network without an address, seen by the screen through its callback.
  network = {false, ""};
  MediaViewController& m = show();
  m.share().showWiFi();
  ASSERT_NE(lastAlert(), nullptr);
  EXPECT_EQ(lastAlert()->title, QStringLiteral("Im/Export WiFi"));
  EXPECT_EQ(lastAlert()->message, QStringLiteral("WiFi not reachable!"));
  EXPECT_EQ(lastAlert()->buttons, QStringList{QStringLiteral("Ok")});
  // No server object is even made here, unlike the case of a port in use, where one exists but
  // does not run.
  EXPECT_EQ(m.share().webServer(), nullptr);
}

TEST_P(MediaShare, TheServerServesWhileItsAlertIsUpAndDoneStopsItAndSelectsTheUpload) {
  const QString curl = test::findProgram(QStringLiteral("curl"));
  if (curl.isEmpty()) GTEST_SKIP() << "curl is not installed (scripts/install-deps.sh installs it)";
  ASSERT_TRUE(test::writeAudio(file("take.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 4410));
  ASSERT_TRUE(test::writeAudio(file("beat.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 4410));
  MediaViewController& m = show();
  // Another file than the coming upload is selected, so that the selection checked after Done can
  // be traced to the upload.
  select(m, "beat.wav");
  m.importFile(nullptr);
  pick(m.share().openMenu(), "WiFi");
  // The pointer is kept through the whole test: Done stops the server but does not delete it, and
  // the second round starts the same object again.
  WebServer* server = m.share().webServer();
  ASSERT_NE(server, nullptr);
  ASSERT_TRUE(server->isRunning());
  ASSERT_NE(lastAlert(), nullptr);
  EXPECT_EQ(lastAlert()->title, QStringLiteral("Fenz WebServer"));
  EXPECT_EQ(lastAlert()->message,
            QStringLiteral("Connect via Wi-Fi and open http://192.168.1.20:%1 in your browser!").arg(server->port()));
  EXPECT_EQ(lastAlert()->buttons, QStringList{QStringLiteral("Done")});
  {
    // The harness records alerts without showing them, so a real message box is put up for the
    // picture. It gets no callback, so closing it leaves the server running, and it goes at the
    // end of this block.
    fenz::MessageBoxAlerts boxes(main().view()->window());
    boxes.show({lastAlert()->title, lastAlert()->message, lastAlert()->buttons, nullptr});
    shoot("wifi-alert", main().view()->window()->findChild<QMessageBox*>());
  }

  const QString base = QStringLiteral("http://127.0.0.1:%1").arg(server->port());
  // The server answers from this same process, so the event loop has to keep running while curl
  // waits for its reply.
  auto run = test::runWithEventLoop(curl, {QStringLiteral("-sS"), base + QStringLiteral("/files")});
  // Compared as plain text, single quotes included; the ids are the positions in the sorted list,
  // starting at 0.
  EXPECT_EQ(run.out.toStdString(), "[{'name':'beat.wav', 'id':0},{'name':'take.wav', 'id':1}]");

  // An upload onto a taken name is stored under the next one and shows in the list at once.
  const std::string upload = test::readWhole(file("beat.wav"));
  // Kept outside the media folder, where it would itself be listed and change the expected names.
  test::writeBytes(app->install.folders.dataDir + "/upload.wav", upload);
  // The body goes to a file, so standard output holds just the status and the redirect target.
  // curl does not follow the redirect by itself, which keeps the 303 visible. The filename given
  // in the form replaces upload.wav, which makes the upload clash with the existing take.wav.
  run = test::runWithEventLoop(
      curl,
      {QStringLiteral("-sS"), QStringLiteral("-o"), QString::fromStdString(app->install.folders.dataDir + "/answer"),
       QStringLiteral("-w"), QStringLiteral("%{http_code} %{redirect_url}"), QStringLiteral("-F"),
       QString::fromStdString("newfile=@" + app->install.folders.dataDir + "/upload.wav;filename=take.wav"),
       base + QStringLiteral("/files")});
  EXPECT_EQ(run.out.toStdString(), "303 " + base.toStdString() + "/");
  EXPECT_EQ(m.share().lastUpload(), std::string("take1.wav"));
  EXPECT_TRUE(test::readWhole(file("take1.wav")) == upload);
  // The test does not reload the list here; the new row has to come from the upload itself.
  std::vector<std::string> listed;
  for (const auto& r : m.fileList()) listed.push_back(r->name());
  EXPECT_EQ(listed, (std::vector<std::string>{"beat.wav", "take.wav", "take1.wav"}));

  // "Done": the server stops, and the upload is selected.
  lastAlert()->done(0);
  EXPECT_FALSE(server->isRunning());
  EXPECT_EQ(m.getSelectedName(), std::string("take1.wav"));
  run = test::runWithEventLoop(curl, {QStringLiteral("-sS"), base + QStringLiteral("/files")});
  // A refused connection makes curl end with a code other than 0.
  EXPECT_NE(run.exitCode, 0) << "nobody listens once Done was pressed";

  // A second round without an upload keeps the selection the user made.
  select(m, "beat.wav");
  m.share().showWiFi();
  ASSERT_TRUE(server->isRunning());
  lastAlert()->done(0);
  EXPECT_FALSE(server->isRunning());
  // take1.wav was the last upload of the first round; it must not be selected a second time when a
  // round brings nothing new.
  EXPECT_EQ(m.getSelectedName(), std::string("beat.wav"));
}

TEST_P(MediaShare, APortInUseIsOneLogLineAndNoAlert) {
  // Holds a free loopback port until the test ends, so the application's server cannot bind it.
  QTcpServer holder;
  ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
  // Set before show(), because the screen copies the port when it is made.
  webPort = holder.serverPort();
  MediaViewController& m = show();
  test::LogCapture log;
  m.share().showWiFi();
  FenzLogFlush();
  EXPECT_TRUE(app->alerts.shown.empty());
  ASSERT_NE(m.share().webServer(), nullptr);
  // The server object remains after the failed start, so isRunning() and not the pointer tells
  // whether it serves.
  EXPECT_FALSE(m.share().webServer()->isRunning());
  const std::vector<std::string> lines = log.messages();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Error starting HTTP Server: The bound address is already in use");
}

// ---------------------------------------------------------------- the general pasteboard

TEST_P(MediaShare, TheBeatMakerPasteboardTakesAFileOutAndBringsItBackForRenaming) {
  ASSERT_TRUE(test::writeAudio(file("Night Drive.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 44100));
  MediaViewController& m = show();
  select(m, "Night Drive.wav");
  m.exportFile(nullptr);
  pick(m.share().openMenu(), "BeatMaker Pasteboard");
  // The export is complete when the click returns; nothing has to be waited for.
  EXPECT_TRUE(pasteboard->audio() == test::readWhole(file("Night Drive.wav")));

  // The import reads what the export above left on the pasteboard, so both files have to be equal
  // byte for byte.
  m.importFile(nullptr);
  pick(m.share().openMenu(), "BeatMaker Pasteboard");
  EXPECT_EQ(mediaFiles(), (std::vector<std::string>{"BM_Paste.wav", "Night Drive.wav"}));
  EXPECT_TRUE(test::readWhole(file("BM_Paste.wav")) == test::readWhole(file("Night Drive.wav")));
  EXPECT_EQ(m.getSelectedName(), std::string("BM_Paste.wav"));
  // The disabled load button is the sign, visible from outside, that a name is being edited.
  EXPECT_FALSE(m.loadButton()->isEnabled()) << "renaming began";

  // An empty pasteboard: the "MediaList" alert.
  pasteboard->items.clear();
  m.share().importBeatmakerPasteboard();
  ASSERT_NE(lastAlert(), nullptr);
  EXPECT_EQ(lastAlert()->title, QStringLiteral("MediaList"));
  EXPECT_EQ(lastAlert()->message, QStringLiteral("BeatMaker Pasteboard: Can't get item set."));
  // This button reads "OK" while the Wi-Fi alert has "Ok"; the comparison is case-sensitive, so
  // the two are not interchangeable.
  EXPECT_EQ(lastAlert()->buttons, QStringList{QStringLiteral("OK")});
}

// ---------------------------------------------------------------- the copy/paste kit

TEST_P(MediaShare, ThePasteToolClosedWithoutAPasteLeavesNothingWhicheverWayItCloses) {
  MediaViewController& m = show();
  // Both ways of closing run on the same screen, so the second round also shows that the first
  // left the controller ready to open the tool again.
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way == 0 ? "Done" : "a touch on the overlay");
    m.share().importSonomaPasteboard();
    media::HideView* overlay = m.share().overlay();
    ASSERT_NE(overlay, nullptr);
    media::SonomaPasteTool* tool = m.share().pasteTool();
    ASSERT_NE(tool, nullptr);
    // The overlay covers the whole main view and the tool sits in its middle at a fixed 480 x 320
    // on both families.
    EXPECT_EQ(overlay->geometry(), main().view()->rect());
    EXPECT_EQ(tool->view()->size(), QSize(480, 320));
    EXPECT_EQ(tool->view()->geometry().center(), overlay->rect().center());
    if (way == 0) shoot("paste-tool-empty");
    // The kit asks for its target, then the tool goes without a paste.
    const std::vector<QVariantMap> targets = m.share().pasteTargets();
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].value("displayname").toString(), QStringLiteral("Import"));
    EXPECT_EQ(targets[0].value("hasdata").toBool(), false);
    const std::string target = targets[0].value("filepath").toString().toStdString();
    // The file exists as soon as the target is handed out, before anything is pasted; that is why
    // closing has to delete it.
    ASSERT_TRUE(std::filesystem::exists(target));
    EXPECT_TRUE(probeAudioFile(target)) << "an empty WAVE file of the recording format";
    EXPECT_EQ(std::filesystem::path(target).filename(), "Sonoma_Paste.wav");
    if (way == 0) {
      tool->done();
    } else {
      // QTest delivers the click to the widget it is given, so it reaches the overlay whatever
      // part of it the tool covers.
      QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(2, 2));
    }
    EXPECT_EQ(m.share().overlay(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(target)) << "the empty target is deleted";
    EXPECT_EQ(m.share().pasteTargetPath(), std::nullopt);
    // The other way of closing comes too late and does nothing.
    m.share().closeTool();
    QCoreApplication::processEvents();
  }
  // After both rounds the media folder is still empty: the unused target was never placed there.
  EXPECT_TRUE(mediaFiles().empty());
}

TEST_P(MediaShare, APasteLandsInTheMediaFolderSelectedForRenaming) {
  ASSERT_TRUE(test::writeAudio(file("Night Drive.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 100));
  const std::string copied = app->install.folders.dataDir + "/copied.wav";
  // Half a second of mono at 44100 Hz; the paste has to double the channels and keep the 22050
  // frames.
  ASSERT_TRUE(test::writeAudio(copied, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 22050));
  // The stored name comes from the copy's name: the folder part is dropped, a missing ending is
  // added, and a number goes before the ending when the name is taken. So "../elsewhere/Loop"
  // becomes Loop.wav inside the media folder.
  struct Case {
    const char* copyName;
    const char* stored;
  } cases[] = {
      {"Night Drive.wav", "Night Drive1.wav"},  // taken: the next free name, never "….wav.wav"
      {"", "Sonoma_Paste.wav"},                 // no name: the default one
      {"../elsewhere/Loop", "Loop.wav"},
  };
  MediaViewController& m = show();
  // Opened on the same root as the screen's services, which is how a copy put here shows up in the
  // tool.
  const NamedPasteboardStore store(pasteboardRoot());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copyName);
    PasteboardCopyInfo info;
    info.copyName = c.copyName;
    info.sender = "Another FenzSynth";
    // put() answers with an error text, so the empty string means success. Later rounds reuse the
    // name "Sonoma", and the tool still lists one copy, so the new one takes the old one's place.
    ASSERT_EQ(store.put("Sonoma", info, test::readWhole(copied)), "");
    m.share().importSonomaPasteboard();
    media::SonomaPasteTool* tool = m.share().pasteTool();
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(tool->copies().size(), 1u);
    if (std::string(c.copyName) == "Night Drive.wav") shoot("paste-tool");
    bool finished = false;
    // Connected before paste() starts, so the signal cannot be missed; the flag then ends the
    // event loop below.
    QObject::connect(tool, &media::SonomaPasteTool::pasteFinished, [&](bool) { finished = true; });
    tool->paste();
    ASSERT_TRUE(test::runEventLoopUntil([&] { return finished; })) << tool->lastResult();
    EXPECT_EQ(tool->lastResult(), "ok");
    EXPECT_TRUE(m.share().pasted());
    const std::optional<std::string> target = m.share().pasteTargetPath();
    ASSERT_TRUE(target);
    // The same accessor that named an empty working file before a paste names the stored file
    // afterwards, so it has to be read again once the paste has finished.
    EXPECT_EQ(*target, file(c.stored)) << "in the media folder once pasted";
    // Closing after a paste selects the file and opens its name for editing; closing without one
    // deletes the target instead.
    tool->done();
    EXPECT_EQ(m.getSelectedName(), std::string(c.stored));
    EXPECT_FALSE(m.loadButton()->isEnabled()) << "renaming began";
    // The paste, in the recording format: the mono copy on both channels, at its length.
    const AudioFileInfoResult pasted = probeAudioFile(file(c.stored));
    ASSERT_TRUE(pasted) << pasted.error;
    EXPECT_EQ(pasted.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(pasted.info.channels, 2);
    EXPECT_EQ(pasted.info.frames, 22050);
    // End the rename so the next round starts from the list.
    QLineEdit* field = m.listView()->nameViews()[static_cast<size_t>(m.listView()->selIdx())];
    // Escape gives up the edit and the next call tells the screen that it ended, so the name stays
    // as stored and the following round can select and rename again.
    QTest::keyClick(field, Qt::Key_Escape);
    m.textFieldDidEndEditing(field);
  }
  EXPECT_EQ(mediaFiles(),
            (std::vector<std::string>{"Loop.wav", "Night Drive.wav", "Night Drive1.wav", "Sonoma_Paste.wav"}));
  // Checked once for all rounds: no working file of a paste is left in the temp folder, not even a
  // hidden one.
  EXPECT_TRUE(QDir(QString::fromStdString(m.share().tempDir())).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_P(MediaShare, TheCopyToolPutsTheFileOnTheKitsPasteboardAndItsPreviewStopsWithIt) {
  ASSERT_TRUE(test::writeAudio(file("Night Drive.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 44100));
  MediaViewController& m = show();
  select(m, "Night Drive.wav");
  m.exportFile(nullptr);
  pick(m.share().openMenu(), "Sonoma Pasteboard");
  media::SonomaCopyTool* tool = m.share().copyTool();
  ASSERT_NE(tool, nullptr);
  // The tool is given the full path, while the copy on the pasteboard carries the bare file name,
  // as checked below.
  EXPECT_EQ(m.share().fileToCopy(), file("Night Drive.wav"));
  shoot("copy-tool");

  // Started before copying and left running, so that closing the tool has something to stop.
  tool->togglePreview();
  EXPECT_TRUE(m.share().isPreviewPlaying());
  bool finished = false;
  // Connected first because the copy reports its end through a signal, which may come after copy()
  // has returned.
  QObject::connect(tool, &media::SonomaCopyTool::copyFinished, [&](bool) { finished = true; });
  tool->copy();
  ASSERT_TRUE(test::runEventLoopUntil([&] { return finished; }));
  EXPECT_EQ(tool->lastResult(), "ok");
  // A separate store object on the same root reads the result, so the check covers what was
  // written there and not the tool's own state.
  const NamedPasteboardStore store(pasteboardRoot());
  std::string audio, error;
  const auto copy = store.get("Sonoma", &audio, &error);
  ASSERT_TRUE(copy) << error;
  EXPECT_EQ(copy->copyName, "Night Drive.wav");
  EXPECT_EQ(copy->sender, QGuiApplication::applicationDisplayName().toStdString());
  EXPECT_TRUE(audio == test::readWhole(file("Night Drive.wav")));

  // A touch on the overlay closes the tool, and its preview with it.
  QTest::mouseClick(m.share().overlay(), Qt::LeftButton, {}, QPoint(2, 2));
  EXPECT_EQ(m.share().overlay(), nullptr);
  EXPECT_FALSE(m.share().isPreviewPlaying());
  // Checked at the player itself too, so the controller's flag cannot say "stopped" while sound
  // goes on.
  EXPECT_FALSE(main().audioManager()->previewPlayer().isPlaying());
  // The closed tool is deleted, so the local pointer is given up here and the controller is asked
  // again once pending events have run.
  tool = nullptr;
  QCoreApplication::processEvents();
  EXPECT_EQ(m.share().copyTool(), nullptr);
}

TEST_P(MediaShare, AudioCopiedInAnotherFenzSynthIsPastedInThisOne) {
  // The other program has its own install; the two share only the user's runtime folder.
  const std::string source = app->install.folders.dataDir + "/Song Sketch.wav";
  // Stored in the data folder, outside the media folder, so the file found there at the end can
  // come from nowhere but the paste.
  ASSERT_TRUE(test::writeAudio(source, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 30000));
  // A real second process does the copying; the pasteboard root passed to it is what the two have
  // in common.
  const auto child = test::runWithEventLoop(QStringLiteral(FENZ_COPY_CHILD),
                                            {QString::fromStdString(pasteboardRoot()), QString::fromStdString(source)});
  ASSERT_TRUE(child.finished) << child.err.toStdString();
  ASSERT_EQ(child.exitCode, 0) << child.err.toStdString();
  // The child's output is compared whole, so an extra line would fail the test as well.
  EXPECT_EQ(child.out.toStdString(), "copied Song Sketch.wav\n");

  MediaViewController& m = show();
  m.importFile(nullptr);
  pick(m.share().openMenu(), "Sonoma Pasteboard");
  media::SonomaPasteTool* tool = m.share().pasteTool();
  ASSERT_NE(tool, nullptr);
  // The copy made by the other process is listed as soon as the tool opens, without anything being
  // handed over in memory.
  ASSERT_EQ(tool->copies().size(), 1u);
  EXPECT_EQ(tool->copies()[0].sender, "Second FenzSynth");
  bool finished = false;
  QObject::connect(tool, &media::SonomaPasteTool::pasteFinished, [&](bool) { finished = true; });
  tool->paste();
  ASSERT_TRUE(test::runEventLoopUntil([&] { return finished; }));
  tool->done();
  EXPECT_EQ(mediaFiles(), std::vector<std::string>{"Song Sketch.wav"});
  EXPECT_EQ(m.getSelectedName(), std::string("Song Sketch.wav"));
  // The same sound: a WAVE file of the recording format comes back sample for sample.
  const AudioFileData sent = readAudioFile(source, 1 << 20), got = readAudioFile(file("Song Sketch.wav"), 1 << 20);
  // The limit of 1 << 20 lies well above the 30000 frames, so both files are read to their end.
  ASSERT_TRUE(sent.ok() && got.ok());
  EXPECT_EQ(got.frames, 30000);
  // Compares decoded samples, not file bytes: the two headers may differ as long as the sound is
  // the same.
  EXPECT_TRUE(got.samples == sent.samples);
}

TEST_P(MediaShare, TheCopyToolsReturnLinkOpensThePasteTool) {
  // Leaves another screen in front, so the link itself has to bring up the media screen before it
  // opens the tool.
  main().showMainView();
  ASSERT_TRUE(app->delegate->openURL(QUrl(QStringLiteral("fenzmidi://audiocopy?from=another"))));
  auto* m = dynamic_cast<MediaViewController*>(main().screen(ScreenSlot::kMedia));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(main().lastViewController(), m);
  ASSERT_NE(m->share().pasteTool(), nullptr);
  EXPECT_NE(m->share().overlay(), nullptr);
  m->share().closeTool();
}

// ---------------------------------------------------------------- the login gate

struct FakePanel : media::SharingPanel {
  // Shared with the hooks, so login checks, panels being made, views and refreshes end up in one
  // list whose order can be compared.
  std::vector<std::string>& calls;
  // Turns null by itself if the view is deleted elsewhere, for example with its parent widget, so
  // it is not deleted twice.
  QPointer<QWidget> v;
  explicit FakePanel(std::vector<std::string>& c) : calls(c) {}
  // May run as late as TearDown, when the test's list of calls no longer exists; it must not add
  // to calls.
  ~FakePanel() override { delete v; }
  QWidget* panelView() override {
    // Made on first request and recorded just then, so "view" appears once however often the panel
    // is shown.
    if (!v) {
      v = new QWidget;
      calls.push_back("view");
    }
    return v;
  }
  // A refresh that comes before the view leaves another text in the list, so a wrong order fails
  // the comparison.
  void refresh() override { calls.push_back(v ? "refresh" : "refresh without a view"); }
};

TEST_P(MediaShare, TheSharingPanelsOpenOnlyOnceTheServiceIsLoggedIn) {
  bool loggedIn = false;
  std::vector<std::string> calls;
  // In order: whether the service is logged in, the request to check the login, and the maker of
  // the panels. They refer to local variables, so the test can log in by setting loggedIn.
  media::setSharingGateHooks({[&] { return loggedIn; }, [&] { calls.push_back("checkLogin"); },
                              [&](media::SharingAction a, MainViewController&) -> std::unique_ptr<media::SharingPanel> {
                                calls.push_back(a == media::SharingAction::kExport ? "make upload" : "make import");
                                return std::make_unique<FakePanel>(calls);
                              }});
  ASSERT_TRUE(test::writeAudio(file("Night Drive.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 100));
  MediaViewController& m = show();
  select(m, "Night Drive.wav");

  // Not logged in: the action waits, the client checks.
  m.share().exportSoundCloud();
  // The panel object is made before the login is known, but its view is not: "view" is missing
  // from the list.
  EXPECT_EQ(calls, (std::vector<std::string>{"make upload", "checkLogin"}));
  EXPECT_EQ(m.share().waitingForLogin(), media::SharingAction::kExport);
  // The inner view is the list's own scroll view as long as no panel shows.
  EXPECT_EQ(m.innerView(), m.scrollView());
  // The login comes back without success: nothing opens, nothing waits any more.
  m.continueAfterSoundCloudLogin();
  EXPECT_EQ(m.innerView(), m.scrollView());
  // The failed answer also drops the waiting action; otherwise a later login would open a panel
  // nobody asked for any more.
  EXPECT_EQ(m.share().waitingForLogin(), std::nullopt);

  // Logged in after the check: the waiting action goes on, its panel's view made before it reads.
  calls.clear();
  m.share().importSoundCloud();
  // Set after the request, as if the user had logged in while the check was under way.
  loggedIn = true;
  // Goes through the main controller this time, which passes the answer on to the media screen.
  main().continueAfterSoundCloudLogin();
  EXPECT_EQ(calls, (std::vector<std::string>{"make import", "checkLogin", "view", "refresh"}));
  EXPECT_NE(m.innerView(), m.scrollView());
  EXPECT_FALSE(m.loadButton()->isEnabled()) << "the list's buttons wait while a panel shows";
  m.continueAfterSoundCloudLogin();  // a second answer finds nothing waiting
  // Still the four entries from above, so the waiting action was used up by the first answer.
  EXPECT_EQ(calls.size(), 4u);

  // Logged in already: the panel (made once) opens at once.
  m.loadFileList();
  // Cleared after the list is back, so that what follows shows the second opening alone: neither
  // "make import" nor "view" appears, because the panel and its view are reused.
  calls.clear();
  m.share().importSoundCloud();
  EXPECT_EQ(calls, (std::vector<std::string>{"refresh"}));
  EXPECT_NE(m.innerView(), m.scrollView());
}

TEST_P(MediaShare, WithoutTheSharingServiceItsEntriesSaySoOnce) {
  media::setSharingGateHooks({});  // a build without the service's part
  MediaViewController& m = show();
  test::LogCapture log;
  // Six requests of both kinds, for a single line in the log.
  for (int i = 0; i < 3; ++i) {
    m.share().exportSoundCloud();
    m.share().importSoundCloud();
  }
  FenzLogFlush();
  const std::vector<std::string> lines = log.messages();
  // Counts the exact text among all captured lines, so unrelated messages do not disturb the
  // result.
  EXPECT_EQ(
      std::count(lines.begin(), lines.end(), "SoundCloud: the sound-sharing service is not part of this build yet"), 1);
  EXPECT_EQ(m.innerView(), m.scrollView());
}

// Runs each TEST_P above twice, once per family; the function supplies the readable ending of the
// test names, Phone or Tablet, in place of an index.
INSTANTIATE_TEST_SUITE_P(BothFamilies, MediaShare, testing::Values(DeviceFamily::kPhone, DeviceFamily::kTablet),
                         [](const auto& info) { return info.param == DeviceFamily::kPhone ? "Phone" : "Tablet"; });

}  // namespace
