#pragma once
// The patch-file list: the ".fenz" files of the media folder with their dates, sorted by name or
// date. Load reads the selected file and loads its sound into the current instrument as an opened
// file loads (the application's reader and its one message when the file holds no sound, which
// then changes nothing), turns hold off and shows the sound page (on the tablet the main view too).
// Rename opens the selected name for typing in place; Return renames the file, keeping its
// extension, never over another file. Delete asks on an action sheet whether to delete the file
// or every patch file.
//
// Every file operation goes through the media folder's module. A typed name becomes a file name
// through the safe-file-name helper, and a "/" in it is refused. A rename or a removal that fails
// is logged ("%@ can not be renamed because:%@", "%@ can not be removed because:%@"), the user is
// told, and the selection stays on the file it was on: a failure never selects another file.
//
// Forms "iTunesPatchView" (phone) and "iTunesPatchView-iPad" (tablet): the list base's outlets
// ("listView" in "scrollView", "sortButton"), "loadButton", "renameButton", "deleteButton", and
// "listWell", the list's ground. Main thread only.

#include <QPointer>
#include <QString>
#include <string>

#include "ui/kvz/TextFieldDelegate.h"
#include "ui/lists/MediaListController.h"
#include "ui/sheet/ActionSheet.h"

class MainViewController;

class ITunesPatchViewController : public MediaListController,
                                  public ActionSheetDelegate,
                                  public fenz::ui::TextFieldDelegate {
  Q_OBJECT

 public:
  explicit ITunesPatchViewController(std::string mediaDir, QObject* parent = nullptr);
  ~ITunesPatchViewController() override;

  // The folder read again, except while a name is typed.
  void updateController() override;
  // The folder's patch files as rows, in the present order.
  void loadFileList() override;
  // By name or by date.
  int sortModeCount() const override { return 2; }

  // The form's actions; each does nothing without a selection.
  void load(QObject* sender);
  void rename(QObject* sender);
  void deleteFile(QObject* sender);
  void setEditButtonsEnabled(bool enabled);

  // The rename's field.
  bool textFieldShouldReturn(QLineEdit* field) override;
  void textFieldDidEndEditing(QLineEdit* field) override;
  // The delete question's answer.
  void actionSheet(ActionSheet* sheet, int buttonIndex, const QString& buttonTitle) override;

  // The delete question while it is shown; the name being changed while a rename is open.
  ActionSheet* deleteActionSheet() const { return deleteActionSheet_; }
  const std::string& oldName() const { return oldName_; }
  bool isRenaming() const { return renaming_; }
  // Whether a load waits for its file.
  bool isLoading() const { return loading_; }

  QAbstractButton* loadButton() const { return loadButton_; }
  QAbstractButton* renameButton() const { return renameButton_; }
  QAbstractButton* deleteButton() const { return deleteButton_; }

 protected:
  QWidget* loadView() override;
  void viewDidLoad() override;

 private:
  MainViewController* main() const;
  // A load's end: on success the sound page (and on the tablet the main view).
  void patchLoaded(const QString& failure);
  void tell(const QString& title, const QString& message) const;
  // Removes one file; false when it could not (logged).
  bool removeFile(const std::string& name, std::string* error);
  void deleteAll();

  QPointer<QAbstractButton> loadButton_;
  QPointer<QAbstractButton> renameButton_;
  QPointer<QAbstractButton> deleteButton_;
  QPointer<ActionSheet> deleteActionSheet_;
  std::string deleteName_;  // the file the delete question names
  std::string oldName_;
  bool renaming_ = false;
  bool loading_ = false;
};
