/*
 * Drives the About page's controller through its public methods and through clicks on its buttons,
 * with the outside world replaced: a fake composer records mail, a handler object catches
 * addresses bound for the desktop, and settings live in a temporary folder. The fixture installs
 * those settings as the shared ones before each test and withdraws them afterwards, so no address
 * carries over from one test to the next. The tests follow two paths: a log report from the
 * mapping dump to the composer and its notice, and a link from its setting to the desktop. The
 * rest cover showing and closing the page.
 */
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QFileInfo>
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

// Stands in for the mail program. `can` decides whether sending is possible, `result` is what the
// next send() reports, and `sent` keeps a copy of each message for the checks.
class FakeComposer : public fenz::MailComposer {
 public:
  bool can = true;
  // The tests below put the saved file's path in the second field and the reason for a failure in
  // the third.
  fenz::MailResult result{fenz::MailOutcome::kHandedToMailClient, {}, {}};
  std::vector<fenz::MailMessage> sent;
  bool canSendMail() const override { return can; }
  fenz::MailResult send(const fenz::MailMessage& m) override {
    sent.push_back(m);
    return result;
  }
};

// Catches the addresses the desktop is asked to open.
class Browser : public QObject {
  Q_OBJECT

 public:
  std::vector<QUrl> opened;
 public slots:
  // QDesktopServices::setUrlHandler finds this method by its name, "open", through Qt's
  // meta-object system. It must therefore stay a slot in a Q_OBJECT class, and the .moc include at
  // the end must stay too.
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
    // The shared pointer does not own the settings, so it is cleared here while the object still
    // exists; the fixture's members are destroyed only after TearDown.
    fenz::Settings::setShared(nullptr);
    FenzLogShutdown();
  }
  // Declared before the settings so that it is destroyed after them; their file lies in this
  // folder.
  fenz::test::TempDir dir;
  std::unique_ptr<fenz::Settings> settings;
};

TEST_F(AboutTest, TheLogReportCarriesTheMappingsAndTheLast200Sentences) {
  ASSERT_TRUE(FenzLogStart(dir.path().c_str(), false));
  // With the dump's line these make 251 sentences, numbered 0 to 249 plus the mapping. The last
  // 200 are the mapping and 199 numbered ones, 51 to 249, which is why 50 must be missing and 51
  // present below.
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
  EXPECT_EQ(m.to, "") << "no address is known until the setting names one";
  EXPECT_FALSE(m.html);
  // Reads the log again after the report was made, so the two agree only if nothing is logged in
  // between.
  EXPECT_EQ(m.body, FenzGetLogFromFile(200).value());
  // The dump was written first, so it is the report's last sentence.
  EXPECT_NE(m.body.find("Mapping CC 74 to VcfCutOff."), std::string::npos);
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
  // Counts both attempts: the mappings are not even dumped when the report cannot go out.
  EXPECT_EQ(dumps, 0);
}

// With no mail program the report is saved as a file, and the page says where; a report that
// could be neither sent nor saved says why. One handed to the mail program needs no word.
TEST_F(AboutTest, AReportSavedAsAFileSaysWhere) {
  AboutViewController about;
  FakeComposer composer;
  about.setMailComposer(&composer);
  std::vector<std::pair<QString, QString>> notices;
  about.setNotice([&](const QString& title, const QString& message) { notices.emplace_back(title, message); });
  about.emailLog(nullptr);
  // The fake's default result is a hand-over to the mail program, the one outcome here that gives
  // no notice.
  EXPECT_TRUE(notices.empty());

  composer.result = {fenz::MailOutcome::kSavedAsFile, "/home/ann/Documents/FenzSynth/FenzSynth Log Report.eml", {}};
  about.emailLog(nullptr);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].first, "Mail Log");
  EXPECT_TRUE(notices[0].second.contains("\u201C/home/ann/Documents/FenzSynth/FenzSynth Log Report.eml\u201D"))
      << notices[0].second.toStdString();

  composer.result = {fenz::MailOutcome::kFailed, {}, "the media folder is full"};
  about.emailLog(nullptr);
  // The notices accumulate, so the failure's is the second, at index 1.
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_TRUE(notices[1].second.endsWith("the media folder is full")) << notices[1].second.toStdString();
}

// The project and sounds links open the addresses of the settings; Help opens the README that
// comes with the program, a local file.
TEST_F(AboutTest, TheLinksOpenTheSettingsAddressesAndHelpTheReadme) {
  settings->setString(AboutViewController::kProjectAddressKey, "https://example.net/fenzsynth");
  settings->setString(AboutViewController::kSoundsAddressKey, "https://example.net/sounds");
  Browser browser;
  QDesktopServices::setUrlHandler("https", &browser, "open");
  QDesktopServices::setUrlHandler("file", &browser, "open");
  AboutViewController about;
  const std::string readme = std::string(FENZ_RESOURCE_DIR) + "/README.md";
  EXPECT_EQ(about.helpFile(), readme);
  about.view();
  QTest::mouseClick(about.view()->findChild<DigiButton*>("quellstoneButton"), Qt::LeftButton, {}, QPoint(20, 20));
  about.linkBrackwater(nullptr);
  about.linkTallowmere(nullptr);
  // Both handlers are removed before the first ASSERT, because a failed ASSERT leaves the test at
  // once and would skip the removal.
  QDesktopServices::unsetUrlHandler("https");
  QDesktopServices::unsetUrlHandler("file");
  ASSERT_EQ(browser.opened.size(), 3u);
  EXPECT_EQ(browser.opened[0], QUrl("https://example.net/fenzsynth"));
  EXPECT_EQ(browser.opened[1], QUrl("https://example.net/sounds"));
  EXPECT_EQ(browser.opened[2], QUrl::fromLocalFile(QString::fromStdString(readme)));
  // Comparing addresses does not show that the file exists, so this looks on the disk.
  EXPECT_TRUE(QFileInfo(browser.opened[2].toLocalFile()).isFile());
}

// A link with nowhere to go is disabled and dimmed, and opens nothing: no address set (as on a
// fresh install), or no README beside the program.
TEST_F(AboutTest, ALinkWithoutAnAddressIsDisabled) {
  Browser browser;
  QDesktopServices::setUrlHandler("https", &browser, "open");
  QDesktopServices::setUrlHandler("file", &browser, "open");
  KVZViewController main;
  AboutViewController about;
  about.setMainViewController(&main);
  // Nothing creates this file. The two addresses are missing as well, since the fixture's settings
  // file is new for each test.
  about.setHelpFile(dir.file("no-readme.md"));
  about.showAbout(nullptr);
  for (const char* name : {"quellstoneButton", "brackwaterButton", "tallowmereButton"}) {
    auto* button = about.view()->findChild<DigiButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_FALSE(button->isEnabled()) << name;
    auto* veil = about.view()->findChild<QWidget*>(QString(name) + "Veil");
    ASSERT_NE(veil, nullptr) << name;
    // isHidden() asks about the veil itself, whereas isVisible() would also depend on every
    // ancestor being shown.
    EXPECT_FALSE(veil->isHidden()) << name << " is not dimmed";
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 20));
  }
  // Direct calls go past the disabled buttons, so these methods have to refuse by themselves.
  about.linkQuellstone(nullptr);
  about.linkTallowmere(nullptr);
  EXPECT_TRUE(browser.opened.empty());

  // An address set later enables its link at the next showing.
  about.hideAbout(nullptr);
  settings->setString(AboutViewController::kSoundsAddressKey, "https://example.net/sounds");
  about.showAbout(nullptr);
  EXPECT_TRUE(about.view()->findChild<DigiButton*>("brackwaterButton")->isEnabled());
  EXPECT_TRUE(about.view()->findChild<QWidget*>("brackwaterButtonVeil")->isHidden());
  // Only the sounds address was set, so this link must stay disabled: each depends on its own
  // setting.
  EXPECT_FALSE(about.view()->findChild<DigiButton*>("quellstoneButton")->isEnabled());
  QDesktopServices::unsetUrlHandler("https");
  QDesktopServices::unsetUrlHandler("file");
}

// Esc closes the page as a desktop dialog closes.
TEST_F(AboutTest, EscapeClosesThePage) {
  QWidget window;
  window.resize(1024, 768);
  KVZViewController main;
  main.view()->setParent(&window);
  AboutViewController about;
  about.setMainViewController(&main);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  about.showAbout(nullptr);
  ASSERT_TRUE(KVZIsInView(about.view()));
  // The key is sent to the window, not to the page, so Esc has to work from outside the page.
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_FALSE(KVZIsInView(about.view()));
  EXPECT_TRUE(about.aboutImageView()->pixmap().isNull());
}

TEST_F(AboutTest, ShowingLaysThePageOverTheMainScreenWithItsPictureAndHidingTakesBoth) {
  KVZViewController main;
  AboutViewController about;
  about.setMainViewController(&main);
  // The second round shows that hiding leaves the page fit to be shown again, with its picture
  // back.
  for (int round = 0; round < 2; ++round) {
    about.showAbout(nullptr);
    EXPECT_EQ(about.view()->parentWidget(), main.view());
    ASSERT_NE(about.aboutImageView(), nullptr);
    EXPECT_FALSE(about.aboutImageView()->pixmap().isNull());
    // Qt keeps child widgets in stacking order, so the last child is the one on top.
    EXPECT_EQ(main.view()->children().last(), about.view());
    QTest::mouseClick(about.view()->findChild<DigiButton*>("closeButton"), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(KVZIsInView(about.view()));
    EXPECT_TRUE(about.aboutImageView()->pixmap().isNull());
  }
}

}  // namespace

#include "AboutViewControllerTest.moc"
