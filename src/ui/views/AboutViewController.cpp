/*
 * Shows an about panel over the main view, opens addresses held in the settings and mails the log.
 * The constructor registers default addresses, which the link actions and the mail's recipient
 * later read by key. viewDidLoad() finds the picture label and connects the buttons; showAbout()
 * and hideAbout() then add and remove the view, filling and clearing the picture each time.
 */
#include "ui/views/AboutViewController.h"

#include <QGuiApplication>
#include <QLabel>

#include "common/FenzLog.h"
#include "common/FenzText.h"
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

void AboutViewController::registerDefaults(fenz::Settings& settings) {
  settings.registerDefaults({
      {kProjectAddressKey, std::string("https://fenzsynth.example.org/")},
      {kSoundsAddressKey, std::string("https://fenzsynth.example.org/sounds/")},
      {kHelpAddressKey, std::string("https://fenzsynth.example.org/help/")},
      {kSupportAddressKey, std::string("support@fenzsynth.example.org")},
  });
}

AboutViewController::AboutViewController(QObject* parent) : BaseViewController(parent) {
  // Registered at construction, before a button can ask for an address.
  if (fenz::Settings* s = fenz::Settings::shared()) registerDefaults(*s);
}

QWidget* AboutViewController::loadView() {
  return KVZMakeFamilyForm<Ui::AboutView, Ui::AboutViewIPad>();
}

void AboutViewController::viewDidLoad() {
  QWidget* v = view();
  // A plain child widget does not paint its palette's Window colour unless this is set; without it
  // the main view would show through.
  v->setAutoFillBackground(true);
  QPalette ground = v->palette();
  ground.setColor(QPalette::Window, DigiColor::backgroundColor());
  v->setPalette(ground);
  aboutImageView_ = KVZOutlet<QLabel>(v, "aboutImageView");
  auto wire = [&](const char* name, void (AboutViewController::*action)(QObject*)) {
    // A button that is not found is skipped, so a form may lack one. Passing this as the context
    // ends the connection with the controller, which the lambda calls into.
    if (auto* b = KVZOutlet<DigiButton>(v, name))
      connect(b, &QAbstractButton::clicked, this, [this, b, action] { (this->*action)(b); });
  };
  wire("quellstoneButton", &AboutViewController::linkQuellstone);
  wire("brackwaterButton", &AboutViewController::linkBrackwater);
  wire("tallowmereButton", &AboutViewController::linkTallowmere);
  wire("mailButton", &AboutViewController::emailLog);
  wire("closeButton", &AboutViewController::hideAbout);
  // The link buttons are bare hit areas over the captions that the picture draws.
  for (const char* name : {"quellstoneButton", "brackwaterButton", "tallowmereButton"})
    if (auto* b = KVZOutlet<DigiButton>(v, name)) b->setDigiTitle(nullptr);
}

void AboutViewController::showAbout(QObject*) {
  // Fetched before aboutImageView_ is tested, because that pointer is set in viewDidLoad().
  QWidget* v = view();
  if (aboutImageView_) aboutImageView_->setPixmap(fenz::ui::Image::named("credits.png").pixmap(v->devicePixelRatio()));
  KVZViewController* main = mainViewController();
  if (!main) return;
  KVZAddSubview(main->view(), v);
  KVZBringSubviewToFront(main->view(), v);
}

void AboutViewController::hideAbout(QObject*) {
  // Hiding a panel that was never shown must not go on to view().
  if (!isViewLoaded()) return;
  KVZRemoveFromSuperview(view());
  // Drops the label's pixels while the panel is hidden; showAbout() looks the picture up again.
  if (aboutImageView_) aboutImageView_->clear();
}

void AboutViewController::openSetting(const char* key) {
  if (fenz::Settings* s = fenz::Settings::shared()) KVZOpenURL(s->stringForKey(key));
}

void AboutViewController::linkQuellstone(QObject*) {
  openSetting(kProjectAddressKey);
}

void AboutViewController::linkBrackwater(QObject*) {
  openSetting(kSoundsAddressKey);
}

void AboutViewController::linkTallowmere(QObject*) {
  openSetting(kHelpAddressKey);
}

void AboutViewController::emailLog(QObject*) {
  // With no composer, or one that cannot send, the button does nothing, and the mappings are not
  // logged either.
  if (!composer_ || !composer_->canSendMail()) return;
  // The mappings go into the log first, so the report carries them.
  if (debugMappings_) debugMappings_();
  fenz::MailMessage message;
  if (fenz::Settings* s = fenz::Settings::shared()) message.to = s->stringForKey(kSupportAddressKey);
  message.subject = QStringLiteral("%1 Log Report").arg(QGuiApplication::applicationDisplayName()).toStdString();
  // When no log can be read the body is empty, and the message is still sent.
  message.body = FenzGetLogFromFile(kLogReportSentences).value_or(std::string());
  // In the background: the mail client can take seconds to answer.
  composer_->sendInBackground(message, [](const fenz::MailResult& result) {
    if (result.outcome == fenz::MailOutcome::kFailed)
      FenzLog("Cannot send the log report: %s", FenzPrintable(result.error).c_str());
  });
}
