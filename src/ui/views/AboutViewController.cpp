/*
 * Runs the credits page on top of a form built elsewhere: button clicks are bound to actions by
 * object name, and each action reads its target at the moment of the click. Whether a link is live
 * is worked out in one place from the stored addresses and the help file, and is shown twice, by
 * the button's enabled state and by a veil over its caption. Showing the page refreshes both
 * before laying it over the main view; hiding it drops the picture again. Mailing the log gathers
 * everything on the spot and reports the outcome later through a callback that holds no pointer to
 * the page.
 */
#include "ui/views/AboutViewController.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QUrl>

#include "common/FenzLog.h"
#include "common/FenzText.h"
#include "platform/folders/Folders.h"
#include "platform/mail/MailComposer.h"
#include "platform/settings/Settings.h"
#include "ui/kvz/KVZForms.h"
#include "ui/kvz/KVZOpenURL.h"
#include "ui/kvz/KVZViewTree.h"
#include "ui/lcd/DigiButton.h"
#include "ui/lcd/DigiColor.h"
#include "ui/paint/Image.h"
#include "ui_AboutView-iPad.h"
#include "ui_AboutView.h"

namespace {

// The order matters: updateLinks pairs these names by index with its availability flags, so index
// 2 is the button that opens the help file.
constexpr const char* kLinkButtons[] = {"quellstoneButton", "brackwaterButton", "tallowmereButton"};

// A veil of the page's ground over a disabled link, whose caption the picture draws beneath it.
class LinkVeil final : public QWidget {
 public:
  // Mouse events pass through the veil, so it never takes a click itself.
  explicit LinkVeil(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QColor ground = DigiColor::backgroundColor();
    // At 0.7 the ground covers most of the caption but leaves it legible: a caption value of 200
    // over a ground of 20 comes out as 0.7 * 20 + 0.3 * 200 = 74.
    ground.setAlphaF(0.7f);
    p.fillRect(rect(), ground);
  }
};

}  // namespace

// No address is known for the links or the support mail: each stays empty until set, and an empty
// link is disabled. (Placeholder addresses led to pages that do not exist.)
void AboutViewController::registerDefaults(fenz::Settings& settings) {
  settings.registerDefaults({
      {kProjectAddressKey, std::string()},
      {kSoundsAddressKey, std::string()},
      {kSupportAddressKey, std::string()},
  });
}

AboutViewController::AboutViewController(QObject* parent) : BaseViewController(parent) {
  if (fenz::Settings* s = fenz::Settings::shared()) registerDefaults(*s);
  // Without a resource folder the path stays empty, which updateLinks treats like a missing file.
  if (const std::optional<std::string> dir = fenz::findResourceDir()) helpFile_ = *dir + "/" + kHelpFileName;
}

QWidget* AboutViewController::loadView() {
  return KVZMakeFamilyForm<Ui::AboutView, Ui::AboutViewIPad>();
}

void AboutViewController::viewDidLoad() {
  QWidget* v = view();
  v->setAutoFillBackground(true);
  QPalette ground = v->palette();
  ground.setColor(QPalette::Window, DigiColor::backgroundColor());
  v->setPalette(ground);
  aboutImageView_ = KVZOutlet<QLabel>(v, "aboutImageView");
  // A name the form lacks is skipped. The inner lambda copies the button and the action because it
  // outlives this function; with this as context, the connection ends with the controller.
  auto wire = [&](const char* name, void (AboutViewController::*action)(QObject*)) {
    if (auto* b = KVZOutlet<DigiButton>(v, name))
      connect(b, &QAbstractButton::clicked, this, [this, b, action] { (this->*action)(b); });
  };
  wire("quellstoneButton", &AboutViewController::linkQuellstone);
  wire("brackwaterButton", &AboutViewController::linkBrackwater);
  wire("tallowmereButton", &AboutViewController::linkTallowmere);
  wire("mailButton", &AboutViewController::emailLog);
  wire("closeButton", &AboutViewController::hideAbout);
  // The link buttons are bare hit areas over the captions that the picture draws; a veil dims the
  // caption of one that is disabled.
  for (const char* name : kLinkButtons) {
    auto* b = KVZOutlet<DigiButton>(v, name);
    if (!b) continue;
    b->setDigiTitle(nullptr);
    auto* veil = new LinkVeil(v);
    // updateLinks finds the veil again by this name, for example "quellstoneButtonVeil", so both
    // places must build it the same way.
    veil->setObjectName(QString::fromLatin1(name) + QStringLiteral("Veil"));
    veil->setGeometry(b->geometry());
    // Stacking works only among siblings, and the copied geometry is in the parent's coordinates,
    // so the link buttons must be direct children of the page.
    veil->stackUnder(b);
    veil->hide();
  }
  // Esc closes the page, as a desktop dialog closes.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), v);
  connect(escape, &QShortcut::activated, this, [this] { hideAbout(nullptr); });
  // When another active shortcut also uses Esc, Qt emits this signal instead of activated; without
  // it the key would then do nothing here.
  connect(escape, &QShortcut::activatedAmbiguously, this, [this] { hideAbout(nullptr); });
  updateLinks();
}

// Does nothing until the page has a view. After an address or the help file changes while the page
// is showing, call this to bring the links up to date.
void AboutViewController::updateLinks() {
  if (!isViewLoaded()) return;
  // In the order of kLinkButtons. With no addresses set and the help file present this is {false,
  // false, true}: two links are veiled and the third is live.
  const bool has[] = {!settingOf(kProjectAddressKey).empty(), !settingOf(kSoundsAddressKey).empty(),
                      !helpFile_.empty() && QFileInfo(QString::fromStdString(helpFile_)).isFile()};
  for (size_t i = 0; i < std::size(kLinkButtons); ++i) {
    if (auto* b = KVZOutlet<DigiButton>(view(), kLinkButtons[i])) b->setEnabled(has[i]);
    if (auto* veil = view()->findChild<QWidget*>(QString::fromLatin1(kLinkButtons[i]) + QStringLiteral("Veil")))
      veil->setVisible(!has[i]);
  }
}

void AboutViewController::showAbout(QObject*) {
  // Taken first, because aboutImageView_ is only set once the view has loaded.
  QWidget* v = view();
  updateLinks();
  if (aboutImageView_) aboutImageView_->setPixmap(fenz::ui::Image::named("credits.png").pixmap(v->devicePixelRatio()));
  KVZViewController* main = mainViewController();
  if (!main) return;
  KVZAddSubview(main->view(), v);
  KVZBringSubviewToFront(main->view(), v);
}

void AboutViewController::hideAbout(QObject*) {
  if (!isViewLoaded()) return;
  KVZRemoveFromSuperview(view());
  if (aboutImageView_) aboutImageView_->clear();
}

// A missing settings store and an unset address both give an empty string, so callers have one
// case to test.
std::string AboutViewController::settingOf(const char* key) {
  fenz::Settings* s = fenz::Settings::shared();
  return s ? s->stringForKey(key) : std::string();
}

void AboutViewController::openSetting(const char* key) {
  const std::string address = settingOf(key);
  // Checked again here, since the setting may have changed after updateLinks last ran.
  if (!address.empty()) KVZOpenURL(address);
}

void AboutViewController::linkQuellstone(QObject*) {
  openSetting(kProjectAddressKey);
}

void AboutViewController::linkBrackwater(QObject*) {
  openSetting(kSoundsAddressKey);
}

void AboutViewController::linkTallowmere(QObject*) {
  const QString file = QString::fromStdString(helpFile_);
  // The file may have gone since the button was enabled, so it is looked for again; fromLocalFile
  // also copes with spaces in the path.
  if (!file.isEmpty() && QFileInfo(file).isFile()) KVZOpenURL(QUrl::fromLocalFile(file));
}

void AboutViewController::emailLog(QObject*) {
  if (!composer_ || !composer_->canSendMail()) return;
  // The mappings go into the log first, so the report carries them.
  if (debugMappings_) debugMappings_();
  fenz::MailMessage message;
  if (fenz::Settings* s = fenz::Settings::shared()) message.to = s->stringForKey(kSupportAddressKey);
  message.subject = QStringLiteral("%1 Log Report").arg(QGuiApplication::applicationDisplayName()).toStdString();
  // An unreadable log gives an empty body, and the message still goes out.
  message.body = FenzGetLogFromFile(kLogReportSentences).value_or(std::string());
  // In the background: the mail client can take seconds to answer. The notice is taken now, so
  // the answer needs nothing of the page.
  composer_->sendInBackground(message, [notice = notice_](const fenz::MailResult& result) {
    // Logged before the notice is tested, so a failure leaves a trace even when no notice is set.
    if (result.outcome == fenz::MailOutcome::kFailed)
      FenzLog("Cannot send the log report: %s", FenzPrintable(result.error).c_str());
    if (!notice) return;
    if (result.outcome == fenz::MailOutcome::kSavedAsFile)
      notice(QStringLiteral("Mail Log"),
             QStringLiteral("No mail program took the log report. It is saved as \u201C%1\u201D, ready to attach "
                            "to a mail.")
                 .arg(QString::fromStdString(result.savedPath)));
    else if (result.outcome == fenz::MailOutcome::kFailed)
      notice(QStringLiteral("Mail Log"),
             QStringLiteral("The log report could not be sent or saved: %1").arg(QString::fromStdString(result.error)));
  });
}
