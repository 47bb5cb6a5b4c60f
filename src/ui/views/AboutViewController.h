#pragma once
// The About page: the credits picture with three links over it, a button that mails the program
// log to the support address, and one that closes the page (Esc closes it too). The page is laid
// over the main screen's view while shown; the picture is loaded only then.
//
// Help opens the README installed with the program (README.md in the resource folder), a local
// file. The project's and the sounds' web addresses are settings without a default: a link with
// no address (or Help without its file) is disabled and dimmed, never a dead page. The log report
// first asks the MIDI layer to write its controller mappings into the log (the application sets
// that callback), then hands "<name> Log Report" with the log's last 200 sentences to the mail
// composer, to the support address when one is set; when no mail program takes it and it is saved
// as a file, or it fails, the page says so through its notice callback.

#include <QLabel>
#include <QPointer>
#include <functional>
#include <string>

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
  static constexpr char kSupportAddressKey[] = "Support Mail Address";
  static constexpr char kHelpFileName[] = "README.md";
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
  // Tells the user something (a title and a message) without stopping the program; may be unset.
  using Notice = std::function<void(const QString& title, const QString& message)>;
  void setNotice(Notice notice) { notice_ = std::move(notice); }
  // The file Help opens; by default README.md in the resource folder.
  void setHelpFile(std::string path) { helpFile_ = std::move(path); }
  const std::string& helpFile() const { return helpFile_; }

  QLabel* aboutImageView() const { return aboutImageView_.data(); }
  // Whether a link has somewhere to go: an address set, or Help's file there.
  void updateLinks();

 protected:
  QWidget* loadView() override;
  void viewDidLoad() override;

 private:
  void openSetting(const char* key);
  static std::string settingOf(const char* key);

  QPointer<QLabel> aboutImageView_;
  fenz::MailComposer* composer_ = nullptr;
  std::function<void()> debugMappings_;
  Notice notice_;
  std::string helpFile_;
};
