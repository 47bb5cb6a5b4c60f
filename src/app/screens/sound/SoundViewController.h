#pragma once
// The sound page: the bank browser on every bank, where choosing a program loads it, and "Export:"
// with three buttons. Sound and Bank ask, on an action sheet, whether the sound (the one now
// edited, under the chosen program's title) or the 32 sounds of the bank shown go by mail or into
// the media folder as ".fenz" patch files ("Media Folder": on Linux that is where they go, under a
// free name, never over a file). Import opens the patch-file list.
//
// A patch file is the program's coding text compressed and encoded by the patch codec, nothing
// else (PatchExport.h); titles are UTF-8 all the way into the file names, the mails and back.
// Every title becomes a file name through the safe-file-name helper: an empty title saves as
// "Untitled.fenz", "../x" as "_x.fenz". A file that cannot be written is logged ("Cannot save
// patch") and the user is told why; nothing else changes.
//
// Form "SoundsView" on both families (on the tablet the view takes the panel's width, its contents
// centred): the browser's outlets, "emailLabel", "emailSoundButton", "emailBankButton" and
// "importButton". Main thread only.

#include <QPointer>
#include <QString>
#include <string>
#include <string_view>

#include "app/screens/browser/SoundsSelectViewController.h"
#include "ui/sheet/ActionSheet.h"

class MainViewController;

namespace fenz {
struct MailMessage;
struct MailResult;
}  // namespace fenz

class SoundViewController : public SoundsSelectViewController, public ActionSheetDelegate {
  Q_OBJECT

 public:
  explicit SoundViewController(QObject* parent = nullptr);
  ~SoundViewController() override;

  // Choosing a program loads it into the current instrument and makes it the current program.
  void performSelect() override;

  // The form's actions: the export sheets, and the patch-file list.
  void exportSound(QObject* sender);
  void exportBank(QObject* sender);
  void import(QObject* sender);
  // The export sheet's answer, by the sheet's title and the button's.
  void actionSheet(ActionSheet* sheet, int buttonIndex, const QString& buttonTitle) override;

  void emailSound();
  void emailBank();
  // Into the media folder (the "Media Folder" button).
  void iTunesSound();
  void iTunesBank();
  // The mail composer's answer: a mail no mail program took is saved, and the user told where.
  void mailComposeController(const fenz::MailResult& result);

  // The export sheet while it is shown.
  ActionSheet* exportSheet() const { return sheet_; }
  DigiButton* emailLabel() const { return emailLabel_; }
  DigiButton* emailSoundButton() const { return emailSoundButton_; }
  DigiButton* emailBankButton() const { return emailBankButton_; }
  DigiButton* importButton() const { return importButton_; }

 protected:
  QWidget* loadView() override;
  void viewDidLoad() override;

 private:
  MainViewController* main() const;
  void showExportSheet(const QString& title);
  void sendMail(const fenz::MailMessage& message);
  // Writes one patch file into the media folder: its path, or empty with why in error (logged).
  std::string savePatch(std::string_view title, std::string_view coding, std::string* error);
  void tell(const QString& title, const QString& message) const;

  QPointer<ActionSheet> sheet_;
  QPointer<DigiButton> emailLabel_;
  QPointer<DigiButton> emailSoundButton_;
  QPointer<DigiButton> emailBankButton_;
  QPointer<DigiButton> importButton_;
};
