// The whole sound-sharing flow in the application against a stand-in of the service on the
// loopback address, with the real client made from the settings: Import asks for the login, the
// alert's Launch opens the authorization page in the (test's) browser, the service sends the
// browser back to "fenzmidi-oa2://oauth", which reaches the client through the shell's URL
// dispatch; the code becomes a token, the import panel lists the user's tracks, a preview streams,
// a track downloads into the media folder, and a recording uploads with its fields.

#include "media/soundcloud/SoundCloudFlowTest.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <filesystem>

#include "app/support/AppHarness.h"
#include "host/audio/AudioManager.h"
#include "media/library/MediaViewController.h"
#include "media/share/SharingGate.h"
#include "media/soundcloud/SoundCloudConfig.h"
#include "media/soundcloud/SoundCloudImportViewController.h"
#include "media/soundcloud/SoundCloudUploadViewController.h"
#include "media/support/MediaTestKit.h"
#include "media/support/StandInService.h"
#include "ui/lcd/DigiButton.h"

namespace fenz::test {

void TestBrowser::open(const QUrl& url) {
  opened.push_back(url);
  auto* browser = new QNetworkAccessManager(this);
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  QNetworkReply* reply = browser->get(request);
  connect(reply, &QNetworkReply::finished, this, [this, reply] {
    const QUrl back = reply->header(QNetworkRequest::LocationHeader).toUrl();
    reply->deleteLater();
    if (back.isValid()) openInProgram_(back);
  });
}

}  // namespace fenz::test

namespace {

using namespace fenz;
using fenz::media::SharingAction;
using fenz::test::AppHarness;
using fenz::test::runEventLoopUntil;
using ui::DeviceFamily;

void click(QAbstractButton* b) {
  ASSERT_NE(b, nullptr);
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
}

TEST(SoundCloudFlow, LogInListPreviewDownloadAndUploadAgainstTheStandIn) {
  AppHarness app(DeviceFamily::kTablet);
  registerBuiltScreens();
  test::FakeSoundCloud service;
  ASSERT_TRUE(service.http.listening());
  service.trackAudio = test::toneWave(1.5);
  service.tracksJson =
      QByteArray(R"([{"downloadable":true,"title":"Warm Pad","created_at":"2011/05/17 12:34:56 +0200",)") +
      R"("duration":1500,"stream_url":")" + service.trackUrl(1, "stream").toEncoded() + R"(","download_url":")" +
      service.trackUrl(1, "download").toEncoded() + R"("}])";
  service.configure(app.install.settings);
  SoundCloudUploadViewController* upload = nullptr;
  SoundCloudImportViewController* import = nullptr;
  media::SharingGateHooks hooks = media::sharingGateHooks();
  hooks.makePanel = [&, make = hooks.makePanel](SharingAction a, MainViewController& m) {
    auto panel = make(a, m);
    if (a == SharingAction::kExport) upload = dynamic_cast<SoundCloudUploadViewController*>(panel.get());
    if (a == SharingAction::kImport) import = dynamic_cast<SoundCloudImportViewController*>(panel.get());
    return panel;
  };
  media::setSharingGateHooks(hooks);
  ASSERT_TRUE(app.start());
  const std::string mediaDir = app.install.folders.mediaDir;
  std::filesystem::create_directories(mediaDir);

  // The desktop opens web pages in the test's browser, which hands the redirect to the program.
  test::TestBrowser browser([&](const QUrl& url) { app.delegate->handleOpenURL(url); });
  QDesktopServices::setUrlHandler("http", &browser, "open");

  app.main().showMediaView(nullptr);
  auto& m = *dynamic_cast<MediaViewController*>(app.main().screen(ScreenSlot::kMedia));
  m.share().importSoundCloud();
  ASSERT_TRUE(runEventLoopUntil([&] { return !app.alerts.shown.empty(); }));
  ASSERT_EQ(app.alerts.shown[0].title, "SoundCloud Authentication");
  app.alerts.shown[0].done(0);  // Launch
  ASSERT_TRUE(runEventLoopUntil([&] { return import && import->fileList().size() == 1; }))
      << "alerts: " << app.alerts.shown.size() << " " << app.alerts.shown.back().message.toStdString();
  QDesktopServices::unsetUrlHandler("http");
  ASSERT_EQ(browser.opened.size(), 1u);
  EXPECT_TRUE(browser.opened[0].toString().startsWith(service.http.url("/connect").toString()));
  EXPECT_EQ(service.http.requestsTo("/oauth2/token").size(), 1u);
  EXPECT_EQ(app.install.settings.stringForKey(media::kSoundCloudAccessTokenKey), "token-abcd");
  EXPECT_EQ(m.innerView(), import->view());
  EXPECT_EQ(service.http.requestsTo("/me/tracks").size(), 1u) << "one track-list request";

  // A preview streams the track's stream address into the preview player.
  import->MediaListController::selectName("Warm Pad");
  click(import->playButton());
  ASSERT_TRUE(runEventLoopUntil([&] { return app.main().audioManager()->previewPlayer().framesRead() > 0; }));
  EXPECT_EQ(service.http.requestsTo("/tracks/1/stream").size(), 1u);
  click(import->playButton());
  EXPECT_FALSE(import->isPlaying());

  // Import: the file lands whole in the media folder and is selected there.
  click(import->view()->findChild<DigiButton*>("importButton"));
  ASSERT_TRUE(runEventLoopUntil([&] { return m.getSelectedName() == std::optional<std::string>("Warm Pad.wav"); }));
  EXPECT_TRUE(test::readWhole(mediaDir + "/Warm Pad.wav") == service.trackAudio.toStdString());
  EXPECT_EQ(m.innerView(), m.scrollView());

  // Upload of that recording: logged in already, the panel opens at once and sends the file.
  m.share().exportSoundCloud();
  ASSERT_NE(upload, nullptr);
  EXPECT_EQ(m.innerView(), upload->view());
  click(upload->view()->findChild<DigiButton*>("sharingButton"));
  click(upload->view()->findChild<DigiButton*>("uploadButton"));
  ASSERT_TRUE(runEventLoopUntil([&] { return service.uploads == 1 && m.innerView() == m.scrollView(); }));
  const auto sent = service.http.requestsTo("/tracks").at(0);
  EXPECT_EQ(sent.header("authorization"), "OAuth token-abcd");
  const auto parts = test::parseMultipart(sent.header("content-type"), sent.body);
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[0].data, "all-rights-reserved");
  EXPECT_EQ(parts[1].data, "Warm Pad.wav");
  EXPECT_EQ(parts[2].data, "public");
  EXPECT_EQ(parts[3].fileName, "Warm Pad.wav");
  EXPECT_TRUE(parts[3].data == service.trackAudio);
  EXPECT_EQ(app.alerts.shown.size(), 1u) << "no failure on the way";
}

}  // namespace
