/*
 * Checks the about page: the log report it mails, the web addresses it opens, and how it is laid
 * over the main screen and taken away. The composer and the browser here only keep what they are
 * given, so no mail is sent and no page is opened. Each test gets fresh settings in a temporary
 * folder, installed as the shared ones before the controller is made, so an address stored by a
 * test reaches the controller.
 */
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QUrl>

#include "common/FenzLog.h"
#include "platform/mail/MailComposer.h"
#include "platform/settings/Settings.h"
#include "support/TempDir.h"
#include "ui/kvz/KVZViewTree.h"
#include "ui/lcd/DigiButton.h"
#include "ui/views/AboutViewController.h"

namespace {

class FakeComposer : public fenz::MailComposer {
 public:
  bool can = true;
  std::vector<fenz::MailMessage> sent;
  bool canSendMail() const override { return can; }
  fenz::MailResult send(const fenz::MailMessage& m) override {
    sent.push_back(m);
    // The answer is success whatever the message, so tests steer the controller through can alone.
    return {fenz::MailOutcome::kHandedToMailClient, {}, {}};
  }
};

// Catches the addresses the desktop is asked to open.
class Browser : public QObject {
  Q_OBJECT

 public:
  std::vector<QUrl> opened;
 public slots:
  // QDesktopServices finds this slot by its name, so it needs Q_OBJECT and the moc file included
  // at the end.
  void open(const QUrl& url) { opened.push_back(url); }
};

class AboutTest : public testing::Test {
 protected:
  void SetUp() override {
    settings = std::make_unique<fenz::Settings>(dir.file("FenzSynth.ini"));
    fenz::Settings::setShared(settings.get());
    QGuiApplication::setApplicationDisplayName("FenzSynth");
  }
  void TearDown() override {
    // The shared pointer is cleared while the settings still exist, since the fixture's members
    // are destroyed after TearDown.
    fenz::Settings::setShared(nullptr);
    FenzLogShutdown();
  }
  fenz::test::TempDir dir;
  std::unique_ptr<fenz::Settings> settings;
};

TEST_F(AboutTest, TheLogReportCarriesTheMappingsAndTheLast200Sentences) {
  ASSERT_TRUE(FenzLogStart(dir.path().c_str(), false));
  for (int k = 0; k < 250; ++k) FenzLog("Sentence number %d.", k);
  AboutViewController about;
  FakeComposer composer;
  about.setMailComposer(&composer);
  int dumps = 0;
  about.setDebugMappings([&] {
    ++dumps;
    FenzLog("Mapping CC 74 to VcfCutOff.");
  });
  about.emailLog(nullptr);
  EXPECT_EQ(dumps, 1);
  ASSERT_EQ(composer.sent.size(), 1u);
  const fenz::MailMessage& m = composer.sent[0];
  EXPECT_EQ(m.subject, "FenzSynth Log Report");
  EXPECT_EQ(m.to, "support@fenzsynth.example.org");
  EXPECT_FALSE(m.html);
  // The log is read again after the mail went out, so this also fails if anything is logged after
  // the report was taken.
  EXPECT_EQ(m.body, FenzGetLogFromFile(200).value());
  // The dump was written first, so it is the report's last sentence.
  EXPECT_NE(m.body.find("Mapping CC 74 to VcfCutOff."), std::string::npos);
  // Sentences 0 to 249 and the dump make 251. The last 200 are the dump and the 199 sentences from
  // 51 to 249, so 50 is the first one left out.
  EXPECT_EQ(m.body.find("Sentence number 50."), std::string::npos);
  EXPECT_NE(m.body.find("Sentence number 51."), std::string::npos);
}

TEST_F(AboutTest, TheSupportAddressIsASetting) {
  settings->setString(AboutViewController::kSupportAddressKey, "help@example.net");
  AboutViewController about;
  FakeComposer composer;
  about.setMailComposer(&composer);
  about.emailLog(nullptr);
  ASSERT_EQ(composer.sent.size(), 1u);
  EXPECT_EQ(composer.sent[0].to, "help@example.net");
}

TEST_F(AboutTest, WithoutAComposerThatCanSendNothingHappens) {
  AboutViewController about;
  int dumps = 0;
  about.setDebugMappings([&] { ++dumps; });
  about.emailLog(nullptr);  // no composer at all
  FakeComposer composer;
  composer.can = false;
  about.setMailComposer(&composer);
  about.emailLog(nullptr);
  EXPECT_TRUE(composer.sent.empty());
  // The composer is checked before the mappings are dumped, so a report that cannot be sent adds
  // nothing to the log.
  EXPECT_EQ(dumps, 0);
}

TEST_F(AboutTest, TheLinksOpenTheAddressesOfTheSettings) {
  settings->setString(AboutViewController::kHelpAddressKey, "https://example.net/manual");
  Browser browser;
  QDesktopServices::setUrlHandler("https", &browser, "open");
  AboutViewController about;
  about.view();
  QTest::mouseClick(about.view()->findChild<DigiButton*>("quellstoneButton"), Qt::LeftButton, {}, QPoint(20, 20));
  about.linkBrackwater(nullptr);
  about.linkTallowmere(nullptr);
  // The handler is set for the whole process and points at a local object, so it has to go before
  // that object does.
  QDesktopServices::unsetUrlHandler("https");
  ASSERT_EQ(browser.opened.size(), 3u);
  // Entries follow the calls: the button, linkBrackwater, linkTallowmere. Only the help address
  // was stored, so the first two are defaults.
  EXPECT_EQ(browser.opened[0], QUrl("https://fenzsynth.example.org/"));
  EXPECT_EQ(browser.opened[1], QUrl("https://fenzsynth.example.org/sounds/"));
  EXPECT_EQ(browser.opened[2], QUrl("https://example.net/manual"));
}

TEST_F(AboutTest, ShowingLaysThePageOverTheMainScreenWithItsPictureAndHidingTakesBoth) {
  KVZViewController main;
  AboutViewController about;
  about.setMainViewController(&main);
  // The second round shows that closing leaves the page fit to be shown again, with its picture
  // back.
  for (int round = 0; round < 2; ++round) {
    about.showAbout(nullptr);
    EXPECT_EQ(about.view()->parentWidget(), main.view());
    ASSERT_NE(about.aboutImageView(), nullptr);
    EXPECT_FALSE(about.aboutImageView()->pixmap().isNull());
    // Qt draws later children over earlier ones, so the last child is the one on top.
    EXPECT_EQ(main.view()->children().last(), about.view());
    QTest::mouseClick(about.view()->findChild<DigiButton*>("closeButton"), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(KVZIsInView(about.view()));
    EXPECT_TRUE(about.aboutImageView()->pixmap().isNull());
  }
}

}  // namespace

#include "AboutViewControllerTest.moc"
