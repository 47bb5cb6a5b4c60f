// The sound-sharing panels in the whole application on both families, over a test client whose
// requests the test answers: the login gate, the upload panel (its buttons' titles, the licence
// cycle, the request's fields, progress, finishing, failing, cancelling, logging out) and the
// import panel (one track-list request, the listed rows, the failure alerts, previews, downloads
// with and without a length, cut short, failing to be written, cancelled, named safely); and their
// pictures.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <filesystem>

#include "app/support/AppHarness.h"
#include "app/support/FakeSharingClient.h"
#include "common/FenzLog.h"
#include "media/library/MediaViewController.h"
#include "media/share/SharingGate.h"
#include "media/soundcloud/LcdProgressView.h"
#include "media/soundcloud/SoundCloudImportViewController.h"
#include "media/soundcloud/SoundCloudLicenses.h"
#include "media/soundcloud/SoundCloudUploadViewController.h"
#include "media/support/MediaTestKit.h"
#include "media/support/StandInService.h"
#include "media/support/WindowShots.h"
#include "ui/lcd/DigiButton.h"
#include "ui/lists/MediaListView.h"

namespace {

using namespace fenz;
using fenz::media::SharingAction;
using fenz::test::AppHarness;
using fenz::test::FakeSharingAccount;
using ui::DeviceFamily;

// Runs the application in its harness for one device family per test, with the sharing client
// replaced by a fake over one shared account. The panels' requests and downloads are recorded in
// that account, and the test answers them itself, through finish() and fail() or by calling the
// recorded delegate, so no network is involved and the test decides when an answer comes. A
// typical test opens a panel, clicks its buttons, answers the recorded request, then checks the
// panel, the alerts, the log and the media folder.
class SoundCloudPanels : public testing::TestWithParam<DeviceFamily> {
 protected:
  // The factory and the gate's hooks are set before start(), so the client and the panels that the
  // application asks for from then on come from this fixture.
  void SetUp() override {
    app = std::make_unique<AppHarness>(GetParam());
    registerBuiltScreens();
    // Clients made here share the fixture's account, so what a client records stays readable
    // whatever becomes of the client. The login delegate is dropped: the fake is not given it, and
    // a test that needs the login to come back calls the application's delegate itself.
    setSharingClientFactory(
        [this](SharingLoginDelegate&) { return std::make_unique<test::FakeSharingClient>(account); });
    // The panels the gate makes, kept in sight.
    media::SharingGateHooks hooks = media::sharingGateHooks();
    // The hook already in place is copied into the lambda before the member is overwritten;
    // calling hooks.makePanel from inside would call this lambda again without end. The panel goes
    // back to the gate, which keeps it, and the fixture holds a bare pointer. A panel of another
    // type would leave that pointer null.
    hooks.makePanel = [this, make = hooks.makePanel](SharingAction a, MainViewController& m) {
      auto panel = make(a, m);
      if (a == SharingAction::kExport) uploadPanel = dynamic_cast<SoundCloudUploadViewController*>(panel.get());
      if (a == SharingAction::kImport) importPanel = dynamic_cast<SoundCloudImportViewController*>(panel.get());
      return panel;
    };
    media::setSharingGateHooks(hooks);
    ASSERT_TRUE(app->start());
    std::filesystem::create_directories(mediaDir());
    ASSERT_TRUE(test::writeTone(file("Take 1.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 0.5));
    // A fixed time instead of the moment of the run keeps whatever is derived from it, such as a
    // date in the list, the same from one run to the next.
    test::setFileTime(file("Take 1.wav"), 1700000000);
  }
  // The application goes first, while the factory it was started with is still in place. The
  // factory is then cleared because its lambda captures this fixture, which is destroyed right
  // after.
  void TearDown() override {
    app.reset();
    setSharingClientFactory(nullptr);
  }

  MainViewController& main() { return app->main(); }
  std::string mediaDir() const { return app->install.folders.mediaDir; }
  std::string file(const std::string& name) const { return mediaDir() + "/" + name; }
  bool phone() const { return GetParam() == DeviceFamily::kPhone; }
  // The media screen as it stands (show() puts it on screen, its list read again).
  MediaViewController& media() { return *dynamic_cast<MediaViewController*>(main().screen(ScreenSlot::kMedia)); }
  MediaViewController& show() {
    main().showMediaView(nullptr);
    return media();
  }
  // The assertion returns from this helper alone: with a null button the test is marked failed but
  // its next lines still run.
  void click(QAbstractButton* b) {
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
  }
  // Finds the button by its object name at any depth in the panel's view, and gives null when
  // there is none.
  DigiButton* button(KVZViewController& panel, const char* name) {
    return panel.view()->findChild<DigiButton*>(QString::fromLatin1(name));
  }
  // A missing button gives "(none)", so a comparison fails with a readable text instead of
  // dereferencing null.
  std::string title(KVZViewController& panel, const char* name) {
    DigiButton* b = button(panel, name);
    return b ? b->digiTitleString().toStdString() : std::string("(none)");
  }
  // A missing button counts as not enabled. A false answer therefore does not show that the button
  // exists; a true one does.
  bool enabled(KVZViewController& panel, const char* name) {
    DigiButton* b = button(panel, name);
    return b && b->isEnabled();
  }
  // The names in the media folder, hidden ones too (a download's temporary file is hidden).
  std::vector<std::string> folder() const {
    // Directory iteration has no defined order, so the names are sorted; two snapshots of the
    // folder can then be compared with ==.
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(mediaDir())) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // Flushes first so that lines logged just before are in what is read. If there is no tail to
  // read the result is empty, and a search in it simply finds nothing.
  std::string log() {
    FenzLogFlush();
    return FenzLogReadTail().value_or("");
  }
  // The upload panel shown, the user logged in.
  SoundCloudUploadViewController& openUpload() {
    account->loggedIn = true;
    MediaViewController& m = show();
    // The qualified call runs the base class's selectName, whatever MediaViewController declares
    // under that name. The selection must be made before the export, since the panel takes its
    // title and file from it.
    m.MediaListController::selectName("Take 1.wav");
    m.share().exportSoundCloud();
    EXPECT_NE(uploadPanel, nullptr);
    EXPECT_EQ(m.innerView(), uploadPanel->view());
    return *uploadPanel;
  }
  // Leaves the panel in its loading state with the track-list request still running, which
  // onlyRunning() or listed() then picks up and answers.
  SoundCloudImportViewController& openImport() {
    account->loggedIn = true;
    show().share().importSoundCloud();
    EXPECT_NE(importPanel, nullptr);
    EXPECT_EQ(media().innerView(), importPanel->view());
    return *importPanel;
  }
  // Returns a reference into the account's record, not a copy, so a test can watch the request
  // change: the upload test reads r.cancelled after pressing Cancel. If nothing runs, the failure
  // is noted and a static empty request is returned, which keeps the reference valid.
  FakeSharingAccount::Request& onlyRunning() {
    auto running = account->running();
    EXPECT_EQ(running.size(), 1u);
    static FakeSharingAccount::Request none;
    return running.empty() ? none : *running.front();
  }

  // Pictures for people to look at.
  void shoot(const std::string& state) {
    // The family is part of the picture's name, so the two runs do not overwrite each other:
    // "upload" on the phone gives "soundcloud-upload-phone".
    test::shootWindow(main().view(), "soundcloud-" + state + "-" + (phone() ? "phone" : "tablet"));
  }

  // googletest builds a new fixture for each test, so the requests, downloads and login state
  // start afresh every time.
  std::shared_ptr<FakeSharingAccount> account = std::make_shared<FakeSharingAccount>();
  std::unique_ptr<AppHarness> app;
  // Not owned, and null until the gate makes the panel. The tests keep using the same panel after
  // it was closed and opened again, so it has to outlive its time on screen.
  SoundCloudUploadViewController* uploadPanel = nullptr;
  SoundCloudImportViewController* importPanel = nullptr;
};

// Not logged in, the gate asks the client to check the login and opens the panel when it is back.
TEST_P(SoundCloudPanels, ThePanelsOpenOnlyOnceLoggedIn) {
  MediaViewController& m = show();
  m.share().importSoundCloud();
  EXPECT_EQ(account->loginChecks, 1);
  EXPECT_EQ(m.innerView(), m.scrollView()) << "the list stays until the login is back";
  EXPECT_TRUE(account->requests.empty());
  // The order matters: the login state is set first and the application told afterwards, so that
  // the gate finds the user logged in when it goes on with the import that was waiting.
  account->loggedIn = true;
  app->delegate->authenticated();
  ASSERT_NE(importPanel, nullptr);
  EXPECT_EQ(m.innerView(), importPanel->view());
  EXPECT_EQ(account->requests.size(), 1u) << "one track-list request, however often the panel is refreshed";
  EXPECT_EQ(account->requests[0].resource, "/me/tracks");
}

TEST_P(SoundCloudPanels, TheUploadPanelsTitlesAndTheLicenceCycle) {
  SoundCloudUploadViewController& p = openUpload();
  EXPECT_EQ(p.nameTextField()->text(), "Take 1.wav");
  EXPECT_FALSE(p.nameTextField()->isEnabled());
  EXPECT_EQ(title(p, "sharingButton"), "Private");
  EXPECT_EQ(title(p, "patchButton"), "NO");
  EXPECT_EQ(title(p, "licenseButton"), "ALL Rights Reserved");
  shoot("upload");
  // One click per licence, starting from entry 0: the first click shows entry 1, the sixth entry
  // 6, and the seventh wraps to 7 % 7 = 0. The literal 7 is the length of the licence table and
  // has to change along with it.
  for (size_t i = 1; i <= media::kSoundCloudLicenses.size(); ++i) {
    click(button(p, "licenseButton"));
    EXPECT_EQ(title(p, "licenseButton"), media::kSoundCloudLicenses[i % 7].title) << i;
  }
  EXPECT_EQ(p.licenseIdx(), 0) << "from \"CC NC Share Alike\" back to the first";
  click(button(p, "sharingButton"));
  EXPECT_EQ(title(p, "sharingButton"), "Public");
  click(button(p, "patchButton"));
  EXPECT_EQ(title(p, "patchButton"), "YES");
  click(button(p, "patchButton"));
  EXPECT_EQ(title(p, "patchButton"), "NO");
}

// The upload sends what the panel shows; its progress guards a total of 0; the end closes the panel.
TEST_P(SoundCloudPanels, AnUploadSendsWhatThePanelShows) {
  SoundCloudUploadViewController& p = openUpload();
  // The choices carry over from one round to the next, because the panel keeps them when it
  // closes. The steps therefore add up: the licence index goes 0, then 3, then (3 + 6) % 7 = 2.
  // The third round does not touch the sharing button and still expects "public", left over from
  // the second.
  struct Case {
    int licenseSteps;
    bool makePublic;
    const char* sharing;
  } cases[] = {{0, false, "private"}, {3, true, "public"}, {6, false, "public"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.licenseSteps);
    for (int i = 0; i < c.licenseSteps; ++i) click(button(p, "licenseButton"));
    if (c.makePublic) click(button(p, "sharingButton"));
    // Read from the button before the upload starts, then looked up in the licence table, so the
    // check ties the value sent to the title the user saw and not to an index the test worked out.
    const std::string shown = title(p, "licenseButton");
    click(button(p, "uploadButton"));
    FakeSharingAccount::Request& r = onlyRunning();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.resource, "tracks");
    EXPECT_EQ(r.context, "upload");
    // The parameters are checked by position: licence, title, sharing, then the file. The last
    // carries a path, and isFile marks it as a file to send and not as text.
    ASSERT_EQ(r.parameters.size(), 4);
    EXPECT_EQ(r.parameters[0].name, "track[license]");
    const auto it = std::find_if(media::kSoundCloudLicenses.begin(), media::kSoundCloudLicenses.end(),
                                 [&](const media::SoundCloudLicense& l) { return shown == l.title; });
    ASSERT_NE(it, media::kSoundCloudLicenses.end());
    EXPECT_EQ(r.parameters[0].value.toStdString(), it->value) << "the value of the title shown";
    EXPECT_EQ(r.parameters[1].value, "Take 1.wav");
    EXPECT_EQ(r.parameters[2].value.toStdString(), c.sharing);
    EXPECT_EQ(r.parameters[3].value.toStdString(), file("Take 1.wav"));
    EXPECT_TRUE(r.parameters[3].isFile);
    // Sending: the edit buttons are off, Cancel is not.
    for (const char* b :
         {"sharingButton", "renameButton", "licenseButton", "patchButton", "uploadButton", "disconnectButton"})
      EXPECT_FALSE(enabled(p, b)) << b;
    EXPECT_TRUE(enabled(p, "cancelButton"));
    r.delegate->requestSentBytes("upload", 250, 1000);
    EXPECT_DOUBLE_EQ(p.progress(), 0.25);
    // Dividing 0 by 0 would give a progress that is not a number. The report is ignored instead
    // and the earlier 0.25 stands.
    r.delegate->requestSentBytes("upload", 0, 0);
    EXPECT_DOUBLE_EQ(p.progress(), 0.25) << "no share of nothing";
    r.delegate->requestSentBytes("upload", 1000, 1000);
    EXPECT_DOUBLE_EQ(p.progress(), 1.0);
    // A second press sends anew, in place of the one running.
    click(button(p, "cancelButton"));
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(media().innerView(), media().scrollView()) << "Cancel closes the panel";
    // Opened again for the next round, and after the last round for the upload below that is
    // allowed to finish.
    media().share().exportSoundCloud();
  }
  click(button(p, "uploadButton"));
  account->finish(onlyRunning(), R"({"id":1})");
  EXPECT_FALSE(p.isUploading());
  EXPECT_EQ(media().innerView(), media().scrollView());
  // Checked although the panel is closed: the same panel is shown again later, and a button left
  // off would block the next upload.
  EXPECT_TRUE(enabled(p, "uploadButton"));
  EXPECT_NE(log().find("Upload finished"), std::string::npos);
}

TEST_P(SoundCloudPanels, AFailedUploadSaysSoAndClosesThePanel) {
  SoundCloudUploadViewController& p = openUpload();
  click(button(p, "uploadButton"));
  // The panel closes as soon as the failure arrives; the test never answers the alert. A failed
  // download behaves differently and leaves its panel open.
  account->fail(onlyRunning(), "SoundCloud answered 413 Payload Too Large");
  ASSERT_EQ(app->alerts.shown.size(), 1u);
  EXPECT_EQ(app->alerts.shown[0].title, "SoundCloud Failure");
  EXPECT_EQ(app->alerts.shown[0].message, "SoundCloud answered 413 Payload Too Large");
  EXPECT_EQ(app->alerts.shown[0].buttons, QStringList{"Continue"});
  EXPECT_FALSE(p.isUploading());
  EXPECT_TRUE(enabled(p, "uploadButton"));
  EXPECT_EQ(media().innerView(), media().scrollView());
}

TEST_P(SoundCloudPanels, RenameDisconnectAndNoSelection) {
  SoundCloudUploadViewController& p = openUpload();
  click(button(p, "renameButton"));
  QLineEdit* field = p.nameTextField();
  EXPECT_TRUE(field->isEnabled());
  // Typing replaces a selection. Without this the new name would be added to "Take 1.wav" instead
  // of taking its place.
  field->selectAll();
  QTest::keyClicks(field, "Night Drive");
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_FALSE(field->isEnabled()) << "Return ends the rename";
  EXPECT_EQ(field->text(), "Night Drive");
  click(button(p, "uploadButton"));
  EXPECT_EQ(onlyRunning().parameters[1].value, "Night Drive");
  EXPECT_FALSE(enabled(p, "disconnectButton")) << "not while an upload runs";
  click(button(p, "cancelButton"));

  // Disconnect: the login goes, the panel closes.
  media().share().exportSoundCloud();
  EXPECT_EQ(media().innerView(), p.view());
  click(button(p, "disconnectButton"));
  EXPECT_EQ(account->logOuts, 1);
  EXPECT_EQ(media().innerView(), media().scrollView());

  // Without a selected file Upload does nothing.
  account->loggedIn = true;
  media().share().exportSoundCloud();
  // The selection is cleared after the panel has opened, so the check falls on the press of
  // Upload, which has to look at the list again and not rely on what was selected at opening.
  media().listView()->setSelIdx(-1);
  // Compared with the count so far, because this test has already sent one upload.
  const size_t before = account->requests.size();
  click(button(p, "uploadButton"));
  EXPECT_EQ(account->requests.size(), before);
}

// Each track covers a case. "Warm Pad" is complete; "Secret" is not downloadable and must not be
// listed. "mixes/Night Drive" has a slash in its title, half a date and a duration that is text.
// "Take 1.wav" has the name of the file SetUp writes, and no stream address. ".." is a title that
// cannot serve as a file name.
const char* kTracks = R"([
  {"downloadable": true, "title": "Warm Pad", "created_at": "2011/05/17 12:34:56 +0200", "duration": 61500,
   "stream_url": "https://api.example.org/tracks/1/stream", "download_url": "https://api.example.org/tracks/1/download"},
  {"downloadable": false, "title": "Secret", "download_url": "https://api.example.org/tracks/2/download"},
  {"downloadable": true, "title": "mixes/Night Drive", "created_at": "2011/05", "duration": "long",
   "download_url": "https://api.example.org/tracks/3/download"},
  {"downloadable": true, "title": "Take 1.wav", "duration": 500,
   "download_url": "https://api.example.org/tracks/4/download"},
  {"downloadable": true, "title": "..", "download_url": "https://api.example.org/tracks/5/download"}
])";

// Loaded: the rows of the downloadable tracks, by name, each with its date and length.
TEST_P(SoundCloudPanels, TheImportPanelListsTheDownloadableTracks) {
  SoundCloudImportViewController& p = openImport();
  EXPECT_EQ(p.statusText(), "Loading...");
  EXPECT_FALSE(enabled(p, "importButton"));
  EXPECT_FALSE(enabled(p, "playButton"));
  EXPECT_FALSE(p.listView()->isEnabled());
  shoot("import-loading");
  // A refresh while the list is loading must not send a second request; onlyRunning() fails if it
  // does.
  p.refresh();
  FakeSharingAccount::Request& r = onlyRunning();
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.context, "Get User Tracks");
  EXPECT_TRUE(r.parameters.isEmpty());

  account->finish(r, kTracks);
  // The rows need not be there when finish() returns, so the event loop runs until they are.
  ASSERT_TRUE(test::runEventLoopUntil([&] { return !p.fileList().empty(); }));
  std::vector<std::string> names;
  for (const auto& row : p.fileList()) names.push_back(row->name());
  // The order is by character code: '.' comes before the capitals, and the capitals before 'm'.
  // Ignoring case would put "mixes/Night Drive" second. The checks below count on row 2 being
  // "Warm Pad" and row 3 "mixes/Night Drive".
  EXPECT_EQ(names, (std::vector<std::string>{"..", "Take 1.wav", "Warm Pad", "mixes/Night Drive"}));
  auto* list = qobject_cast<MediaListView*>(p.listView());
  ASSERT_EQ(list->info2Views().size(), 4u);
  // The duration is in milliseconds: 61500 / 1000 = 61.5. The textual "long" of the other track
  // counts as 0.
  EXPECT_EQ(list->info2Views()[2]->text(), "61.5 sec");
  EXPECT_EQ(list->info2Views()[3]->text(), "0.0 sec");
  // 12:34:56 at +0200 is 10:34:56 UTC. The expected text is made with the same function and locale
  // as the list's, so the check does not depend on the machine's time zone or language. "2011/05"
  // is no full date and falls back to kUnknownTrackDate.
  const auto created = std::chrono::sys_days(std::chrono::year(2011) / 5 / 17) + std::chrono::hours(10) +
                       std::chrono::minutes(34) + std::chrono::seconds(56);
  EXPECT_EQ(list->info1Views()[2]->text().toStdString(), ui::mediaListDateText(created, QLocale()));
  EXPECT_EQ(list->info1Views()[3]->text().toStdString(), ui::mediaListDateText(media::kUnknownTrackDate, QLocale()));
  EXPECT_EQ(p.statusText(), "");
  EXPECT_TRUE(enabled(p, "importButton"));
  EXPECT_TRUE(enabled(p, "playButton"));
  EXPECT_TRUE(p.listView()->isEnabled());
  // Every row takes its touches: nothing of the panel lies over the list (the status label does, and
  // lets them through).
  for (int row = 0; row < 4; ++row) {
    // Aims at the middle of rows 25 pixels high: y = 12, 37, 62 and 87. childAt() passes over
    // widgets that are transparent to the mouse, so it gives the widget a real touch would reach.
    const QPoint inRow = p.listView()->mapTo(p.view(), QPoint(40, row * 25 + 12));
    QWidget* hit = p.view()->childAt(inRow);
    EXPECT_TRUE(hit == p.listView() || p.listView()->isAncestorOf(hit))
        << row << " " << hit->objectName().toStdString();
  }
  // Each row finds its own track whatever the list's order.
  p.MediaListController::selectName("Warm Pad");
  // "Warm Pad" is first in the service's answer but third in the sorted list, so taking the row
  // number as an index into the answer would give the wrong track.
  ASSERT_NE(p.selectedTrack(), nullptr);
  EXPECT_EQ(p.selectedTrack()->downloadUrl, QUrl("https://api.example.org/tracks/1/download"));
  shoot("import");
}

TEST_P(SoundCloudPanels, TheTrackListsFailures) {
  SoundCloudImportViewController& p = openImport();
  // Not an array: said in the log; the panel keeps loading until Cancel.
  account->finish(onlyRunning(), R"({"errors":[{"error_message":"busy"}]})");
  // The condition is never true, so this just lets the event loop run for 0.05 seconds, time for a
  // late alert or change of status to show up.
  test::runEventLoopUntil([] { return false; }, 0.05);
  EXPECT_NE(log().find("Unexpected object returned from get user tracks {\"errors\":[{\"error_message\":\"busy\"}]}"),
            std::string::npos);
  EXPECT_EQ(p.statusText(), "Loading...");
  EXPECT_TRUE(app->alerts.shown.empty());
  click(button(p, "cancelButton"));
  EXPECT_EQ(media().innerView(), media().scrollView());

  // Opening the panel again asks for the tracks anew, which gives the request that fails next.
  media().share().importSoundCloud();
  account->fail(onlyRunning(), "The network is down");
  ASSERT_EQ(app->alerts.shown.size(), 1u);
  EXPECT_EQ(app->alerts.shown[0].title, "SoundCloud Failure");
  EXPECT_EQ(app->alerts.shown[0].message, "The network is down");
  EXPECT_EQ(app->alerts.shown[0].buttons, QStringList{"Cancel"});
  EXPECT_EQ(media().innerView(), media().scrollView());
  EXPECT_NE(log().find("Context: Get User Tracks"), std::string::npos);
}

// The panel open with its tracks listed and one selected.
SoundCloudImportViewController& listed(SoundCloudPanels* t, SoundCloudImportViewController& p, FakeSharingAccount& a,
                                       const char* name) {
  // The caller passes openImport() as an argument, so the panel is open and its request running by
  // the time this line answers it.
  a.finish(*a.running().front(), kTracks);
  // The status text turns empty once the tracks are listed; a selection made earlier would find no
  // rows.
  test::runEventLoopUntil([&] { return p.statusText().isEmpty(); });
  p.MediaListController::selectName(name);
  (void)t;
  return p;
}

TEST_P(SoundCloudPanels, DownloadsLandInTheMediaFolderUnderASafeName) {
  const QByteArray wave = test::toneWave(0.2);
  struct Case {
    const char* row;
    bool announce;
    const char* stored;  // the new file, selected in the media screen
  } cases[] = {
      {"Warm Pad", true, "Warm Pad.wav"},               // the extension of its content
      {"mixes/Night Drive", false, "Night Drive.wav"},  // the last path component, no length told
      {"Take 1.wav", true, "Take 11.wav"},              // a name taken: the next free one (FenzUniquePath)
      {"..", true, "Untitled.wav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    SoundCloudImportViewController& p = listed(this, openImport(), *account, c.row);
    click(button(p, "importButton"));
    // The position of the case in the array gives the number of downloads expected so far: 1 in
    // the first round, 4 in the last. This needs the loop to take the cases by reference, as a
    // copy would have an unrelated address.
    ASSERT_EQ(account->downloads.size(), static_cast<size_t>(&c - cases) + 1);
    auto& d = *account->downloads.back();
    EXPECT_EQ(d.url, p.selectedTrack()->downloadUrl);
    EXPECT_FALSE(enabled(p, "importButton"));
    EXPECT_FALSE(p.listView()->isEnabled());
    // A length of -1 means none was announced. Progress then stays at 0, while with a length it is
    // the bytes received over the total, here 1000 / wave.size().
    d.delegate->downloadResponse(c.announce ? wave.size() : -1);
    d.delegate->downloadData(wave.left(1000));
    EXPECT_DOUBLE_EQ(p.progress(), c.announce ? 1000.0 / wave.size() : 0.0);
    d.delegate->downloadData(wave.mid(1000));
    d.delegate->downloadFinished();
    EXPECT_TRUE(d.released);
    EXPECT_EQ(media().innerView(), media().scrollView());
    EXPECT_EQ(media().getSelectedName(), c.stored);
    EXPECT_TRUE(test::readWhole(file(c.stored)) == wave.toStdString()) << "the download whole";
  }
  for (const std::string& name : folder()) EXPECT_NE(name.front(), '.') << name << " left behind";
}

// A download that is cut short, fails, cannot be written or is cancelled leaves nothing behind.
TEST_P(SoundCloudPanels, AFailedDownloadLeavesNothingBehind) {
  const QByteArray wave = test::toneWave(0.2);
  const std::vector<std::string> before = folder();
  enum class Ending { kShort, kFailed, kUnwritable, kCancelled };
  for (Ending e : {Ending::kShort, Ending::kFailed, Ending::kUnwritable, Ending::kCancelled}) {
    SCOPED_TRACE(static_cast<int>(e));
    // The alerts add up over the rounds, and the checks below expect exactly one or none for the
    // current ending.
    app->alerts.shown.clear();
    SoundCloudImportViewController& p = listed(this, openImport(), *account, "Warm Pad");
    click(button(p, "importButton"));
    auto& d = *account->downloads.back();
    d.delegate->downloadResponse(wave.size());
    rlimit saved{};
    if (e == Ending::kUnwritable) {
      // The file system refuses to grow the file: as a full disk would.
      signal(SIGXFSZ, SIG_IGN);
      // With SIGXFSZ ignored, a write past the limit fails with an error; by default the signal
      // would end the test program. The soft limit alone is lowered, to 2000 bytes, because a
      // process may raise it again up to the untouched hard limit without special rights.
      getrlimit(RLIMIT_FSIZE, &saved);
      rlimit small = saved;
      small.rlim_cur = 2000;
      setrlimit(RLIMIT_FSIZE, &small);
    }
    d.delegate->downloadData(wave.left(wave.size() / 2));
    if (e == Ending::kUnwritable) d.delegate->downloadData(wave.mid(wave.size() / 2));
    // The limit holds for the whole process, so it is lifted right after the writes, before the
    // log or other files have to grow.
    if (e == Ending::kUnwritable) setrlimit(RLIMIT_FSIZE, &saved);
    // The download reports a normal end after half of the announced bytes, so the panel can tell
    // that it was cut short by comparing the two counts.
    if (e == Ending::kShort) d.delegate->downloadFinished();
    if (e == Ending::kFailed) d.delegate->downloadFailed("The connection was lost");
    if (e == Ending::kCancelled) {
      click(button(p, "cancelButton"));
      EXPECT_TRUE(d.cancelled || d.released);
      EXPECT_EQ(media().innerView(), media().scrollView());
      EXPECT_TRUE(app->alerts.shown.empty());
    } else {
      ASSERT_EQ(app->alerts.shown.size(), 1u);
      EXPECT_EQ(app->alerts.shown[0].title, "SoundCloud Failure");
      EXPECT_EQ(app->alerts.shown[0].buttons, QStringList{"Cancel"});
      // The short download names both counts and the failed one passes on the service's reason.
      // For the unwritable file the expected text is the one shown, so its wording is left open
      // and the title and button are what is checked.
      const std::string expected = e == Ending::kShort
                                       ? "The download of Warm Pad ended after " + std::to_string(wave.size() / 2) +
                                             " of its " + std::to_string(wave.size()) + " bytes."
                                   : e == Ending::kFailed ? "The connection was lost"
                                                          : app->alerts.shown[0].message.toStdString();
      EXPECT_EQ(app->alerts.shown[0].message.toStdString(), expected);
      EXPECT_TRUE(d.cancelled || d.released);
      // After a failure the panel stays open with its progress reset and its buttons back on,
      // ready for another try; the test then closes it itself.
      EXPECT_EQ(p.progress(), 0.0);
      EXPECT_TRUE(enabled(p, "importButton")) << "back to the list";
      EXPECT_EQ(media().innerView(), p.view());
      click(button(p, "cancelButton"));
    }
    EXPECT_EQ(folder(), before) << "no partial file, no temporary file";
  }
  EXPECT_NE(log().find("oauthConnection didReceiveData write error in NSOutputStream"), std::string::npos);
}

// A finished download that cannot be placed is logged; the panel waits, its buttons off, for Cancel.
TEST_P(SoundCloudPanels, ADownloadThatCannotBePlacedIsLoggedAndWaitsForCancel) {
  const QByteArray wave = test::toneWave(0.1);
  SoundCloudImportViewController& p = listed(this, openImport(), *account, "Warm Pad");
  click(button(p, "importButton"));
  auto& d = *account->downloads.back();
  d.delegate->downloadResponse(wave.size());
  // The announced length arrives in full, so the end does not count as cut short and the failure
  // falls in the step that moves the file into place.
  d.delegate->downloadData(wave);
  std::filesystem::remove_all(mediaDir());  // the folder goes while the last bytes come
  d.delegate->downloadFinished();
  EXPECT_NE(log().find("Error moving file after download"), std::string::npos);
  EXPECT_TRUE(app->alerts.shown.empty());
  EXPECT_EQ(media().innerView(), p.view());
  // Unlike after a failed download, Import stays off here although nothing is downloading any
  // more; Cancel is the way out.
  EXPECT_FALSE(enabled(p, "importButton"));
  EXPECT_FALSE(p.isDownloading());
  click(button(p, "cancelButton"));
  EXPECT_EQ(media().innerView(), media().scrollView());
}

TEST_P(SoundCloudPanels, APreviewStreamsTheTracksStreamAddress) {
  SoundCloudImportViewController& p = listed(this, openImport(), *account, "Warm Pad");
  click(button(p, "playButton"));
  // Previews are recorded in streams, apart from the downloads, so the address used shows that the
  // stream address was taken and not the download one.
  ASSERT_EQ(account->streams.size(), 1u);
  EXPECT_EQ(account->streams[0].url, QUrl("https://api.example.org/tracks/1/stream"));
  EXPECT_TRUE(p.isPlaying());
  EXPECT_EQ(title(p, "playButton"), "Stop");
  click(button(p, "playButton"));
  EXPECT_FALSE(p.isPlaying());
  EXPECT_EQ(title(p, "playButton"), "Play");
  EXPECT_TRUE(account->streams[0].connection->released) << "the stream's download ends with the preview";
  // A track without a stream has no preview; Import stops one that plays.
  p.MediaListController::selectName("Take 1.wav");
  // "Take 1.wav" has no stream_url in kTracks, so the press must leave the panel not playing.
  click(button(p, "playButton"));
  EXPECT_FALSE(p.isPlaying());
  p.MediaListController::selectName("Warm Pad");
  click(button(p, "playButton"));
  EXPECT_TRUE(p.isPlaying());
  click(button(p, "importButton"));
  EXPECT_FALSE(p.isPlaying());
}

// Runs each test of the fixture once per family. The names given here end the test's full name, as
// in "BothFamilies/SoundCloudPanels.RenameDisconnectAndNoSelection/Phone", where googletest would
// otherwise put an index. It requires such names to be unique.
INSTANTIATE_TEST_SUITE_P(BothFamilies, SoundCloudPanels, testing::Values(DeviceFamily::kPhone, DeviceFamily::kTablet),
                         [](const testing::TestParamInfo<DeviceFamily>& i) {
                           return i.param == DeviceFamily::kPhone ? std::string("Phone") : std::string("Tablet");
                         });

}  // namespace
