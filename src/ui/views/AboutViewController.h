#pragma once
// The About page: the credits picture with three web links over it, a button that mails the
// program log to the support address, and one that closes the page. The page is laid over the
// main screen's view while shown; the picture is loaded only then.
//
// The web addresses and the support address are settings (registerDefaults gives their
// placeholders). The log report first asks the MIDI layer to write its controller mappings into
// the log (the application sets that callback), then hands "<name> Log Report" with the log's last
// 200 sentences to the mail composer; without a composer that can send, nothing happens.

#include <QLabel>
#include <QPointer>
#include <functional>

#include "ui/views/BaseViewController.h"

namespace fenz {
class MailComposer;
class Settings;
}  // namespace fenz

class AboutViewController : public BaseViewController {
  Q_OBJECT

 public:
  static constexpr char kProjectAddressKey[] = "Project Web Address";
  static constexpr char kSoundsAddressKey[] = "Sounds Web Address";
  static constexpr char kHelpAddressKey[] = "Help Web Address";
  static constexpr char kSupportAddressKey[] = "Support Mail Address";
  static constexpr int kLogReportSentences = 200;
  static void registerDefaults(fenz::Settings& settings);

  explicit AboutViewController(QObject* parent = nullptr);

  void showAbout(QObject* sender);
  void hideAbout(QObject* sender);
  // The maker's page and the two pages credited beside it.
  void linkQuellstone(QObject* sender);
  void linkBrackwater(QObject* sender);
  void linkTallowmere(QObject* sender);
  void emailLog(QObject* sender);

  // Not owned; null: no mail.
  void setMailComposer(fenz::MailComposer* composer) { composer_ = composer; }
  // Writes the MIDI controller mappings into the program log; may be unset.
  void setDebugMappings(std::function<void()> dump) { debugMappings_ = std::move(dump); }

  QLabel* aboutImageView() const { return aboutImageView_.data(); }

 protected:
  QWidget* loadView() override;
  void viewDidLoad() override;

 private:
  void openSetting(const char* key);

  QPointer<QLabel> aboutImageView_;
  fenz::MailComposer* composer_ = nullptr;
  std::function<void()> debugMappings_;
};
