/*
 * Lists the patch files of the media folder and loads, renames or deletes the selected one. The
 * base class keeps the rows and the selection; this class reads the folder, filters it and answers
 * the buttons. Load, rename and delete each finish in a later callback, so loading_, renaming_
 * with oldName_, and deleteActionSheet_ with deleteName_ carry their state until then and keep a
 * second request of the same kind from starting. Failed renames and removals are logged and told
 * to the user through the main screen's alerts.
 */
#include "app/screens/sound/ITunesPatchViewController.h"

#include <QLineEdit>
#include <QScrollArea>
#include <cerrno>
#include <memory>

#include "app/delegate/Alerts.h"
#include "app/main/MainViewController.h"
#include "app/screens/sound/PatchListRules.h"
#include "common/FenzLog.h"
#include "common/FenzText.h"
#include "ui/DeviceFamily.h"
#include "ui/kvz/KVZForms.h"
#include "ui/lcd/DigiButton.h"
#include "ui/views/MainView.h"
#include "ui_iTunesPatchView-iPad.h"
#include "ui_iTunesPatchView.h"

using fenz::patch::Rename;

namespace {

constexpr char kDeleteAll[] = "Delete All Files";

QString qt(const std::string& s) {
  return QString::fromStdString(s);
}

// Why a file operation failed, in words for the user.
QString reasonOf(const fenz::FileError& e) {
  // A name already taken gets its own wording; other failures use the reason carried by the error.
  if (e.code == EEXIST) return QStringLiteral("a file of that name is there already");
  return qt(FenzPrintable(e.reason));
}

}  // namespace

ITunesPatchViewController::ITunesPatchViewController(std::string mediaDir, QObject* parent)
    : MediaListController(std::move(mediaDir), parent) {}

ITunesPatchViewController::~ITunesPatchViewController() {
  // A question still open would otherwise outlive the controller it answers to. The pointer is
  // null when there is none, and deleting null does nothing.
  delete deleteActionSheet_.data();
}

QWidget* ITunesPatchViewController::loadView() {
  // A MainView, so the main screen can give the list its background.
  auto* v = new MainView;
  // The form object only builds the widgets, which belong to v, so it can go out of scope here.
  if (fenz::ui::isTablet()) {
    Ui::iTunesPatchViewIPad form;
    form.setupUi(v);
  } else {
    Ui::iTunesPatchView form;
    form.setupUi(v);
  }
  return v;
}

void ITunesPatchViewController::viewDidLoad() {
  QWidget* v = view();
  loadButton_ = KVZOutlet<QAbstractButton>(v, "loadButton");
  renameButton_ = KVZOutlet<QAbstractButton>(v, "renameButton");
  deleteButton_ = KVZOutlet<QAbstractButton>(v, "deleteButton");
  struct Action {
    QAbstractButton* button;
    const char* title;
    void (ITunesPatchViewController::*run)(QObject*);
  };
  for (const Action& a : {Action{loadButton_, "Load", &ITunesPatchViewController::load},
                          Action{renameButton_, "Rename", &ITunesPatchViewController::rename},
                          Action{deleteButton_, "Delete", &ITunesPatchViewController::deleteFile}}) {
    // A form may lack a button; the others are still connected.
    if (!a.button) continue;
    if (auto* digi = qobject_cast<DigiButton*>(a.button)) digi->setDigiTitle(a.title);
    // The button and the member pointer are copied into the lambda because the Action entries are
    // gone after the loop. With this as the context object, Qt drops the connection when the
    // controller is destroyed.
    connect(a.button, &QAbstractButton::clicked, this, [this, b = a.button, run = a.run] { (this->*run)(b); });
  }
  // The list's white rows stand on a dark ground of their own inside the LCD panel.
  if (auto* well = KVZOutlet<MainView>(v, "listWell"))
    well->setBackImage(fenz::ui::Image::named("patch_list_well.png"));
  // The scroll area fills its view and the list (QScrollArea::setWidget does) unless told not to.
  if (auto* area = KVZOutlet<QScrollArea>(v, "scrollView")) {
    area->viewport()->setAutoFillBackground(false);
    if (QWidget* list = area->widget()) list->setAutoFillBackground(false);
  }
  // The base reads the list, sorts it by name and selects the first file.
  MediaListController::viewDidLoad();
}

MainViewController* ITunesPatchViewController::main() const {
  return dynamic_cast<MainViewController*>(mainViewController());
}

void ITunesPatchViewController::tell(const QString& title, const QString& message) const {
  MainViewController* m = main();
  if (fenz::Alerts* alerts = m ? m->alerts() : nullptr) alerts->show(fenz::Alert{title, message, {}, {}});
}

void ITunesPatchViewController::updateController() {
  // While a name is typed the rows stay as they are; the list is read again when the rename ends.
  if (renaming_) return;
  MediaListController::updateController();
}

void ITunesPatchViewController::loadFileList() {
  FileList rows;
  // When the folder cannot be read, rows stays empty and an empty list is shown; the failure goes
  // only to the log.
  const fenz::FileResult<std::vector<fenz::FolderEntry>> listed = mediaFolder().list();
  if (!listed) FenzLog("%s", listed.error().message().c_str());
  if (listed)
    for (const fenz::FolderEntry& e : *listed)
      if (e.regularFile && fenz::patch::isPatchFileName(e.name))
        rows.push_back(std::make_shared<fenz::ui::MediaListItem>(e.name, e.modified));
  showFileList(std::move(rows));
}

void ITunesPatchViewController::setEditButtonsEnabled(bool enabled) {
  // Sorting is switched off along with the file actions, since the rows must stay put while a name
  // is typed.
  for (QAbstractButton* b : {loadButton_.data(), deleteButton_.data(), renameButton_.data(), sortButton()})
    if (b) b->setEnabled(enabled);
}

// ---------------------------------------------------------------- load

void ITunesPatchViewController::load(QObject*) {
  const std::optional<std::string> path = getSelectedPath();
  MainViewController* m = main();
  // loading_ turns away a second press until patchLoaded has run. The service is optional, so it
  // is tested before the flag is set; otherwise the flag would never be cleared.
  if (!path || loading_ || !m || !m->screenServices().loadPatchFile) return;
  loading_ = true;
  // The answer may arrive after this list is gone, so the callback holds a QPointer and does
  // nothing once it is null.
  m->screenServices().loadPatchFile(qt(*path), [self = QPointer<ITunesPatchViewController>(this)](const QString& f) {
    if (self) self->patchLoaded(f);
  });
}

void ITunesPatchViewController::patchLoaded(const QString& failure) {
  // Cleared before the failure test, so that a failed load can be tried again.
  loading_ = false;
  MainViewController* m = main();
  if (!failure.isEmpty() || !m) return;  // the sound is as it was, and the user was told
  m->showSoundView(this);
  if (fenz::ui::isTablet()) m->showMainView();
}

// ---------------------------------------------------------------- rename

void ITunesPatchViewController::rename(QObject*) {
  const std::optional<std::string> name = getSelectedName();
  if (!name || renaming_ || !listView()) return;
  // The name is kept because the row's own text changes during editing, while the file on disk
  // keeps the old name until the move.
  oldName_ = *name;
  renaming_ = true;
  setEditButtonsEnabled(false);
  selectNameTop(oldName_);
  listView()->setSelectedEditable(this);
}

// Does the actual rename when the typed name is confirmed. The rules turn the old name and the
// typed text into one of three outcomes: nothing to do, a move to r.newName, or a refusal with its
// reason. Only a move touches the folder. The result is false in every case.
bool ITunesPatchViewController::textFieldShouldReturn(QLineEdit* field) {
  if (!renaming_) return false;
  setEditButtonsEnabled(true);
  // A missing field counts as an empty name.
  const Rename r = fenz::patch::renamedPatchName(oldName_, field ? field->text().toStdString() : std::string());
  // What stays selected: the file renamed, or, when the rename failed, the file as it was.
  std::string selected = oldName_;
  if (r.kind != Rename::Kind::kNothing) {
    const std::string newPath =
        mediaFolder().pathOf(r.kind == Rename::Kind::kMove ? r.newName : field->text().toStdString());
    // Holds the rules' reason for a refusal; a failed move replaces it with the file system's.
    QString reason = qt(r.reason);
    if (r.kind == Rename::Kind::kMove) {
      const fenz::FileStatus moved = mediaFolder().move(oldName_, r.newName);
      if (moved) {
        selected = r.newName;
      } else {
        reason = reasonOf(moved.error());
        FenzLog("%s can not be renamed because:%s", FenzPrintable(newPath).c_str(),
                FenzPrintable(moved.error().reason).c_str());
      }
    } else {
      FenzLog("%s can not be renamed because:%s", FenzPrintable(newPath).c_str(), r.reason.c_str());
    }
    // selected changes only after a successful move, so an unchanged name here means a refusal or
    // a failed move.
    if (selected == oldName_) {
      const QString what =
          r.kind == Rename::Kind::kMove
              ? QStringLiteral("\u201C%1\u201D cannot be renamed \u201C%2\u201D").arg(qt(oldName_), qt(r.newName))
              : QStringLiteral("\u201C%1\u201D cannot be renamed").arg(qt(oldName_));
      tell(QStringLiteral("Rename"), QStringLiteral("%1: %2.").arg(what, reason));
    }
  }
  // From here on updateController reads the list again, and a further return is ignored.
  renaming_ = false;
  if (listView()) listView()->finishEditSelected();
  // The selection goes by name, because a renamed file can sort to a different row.
  selectName(selected);
  return false;
}

// Also covers an edit that ends without a return: no move is made here, so reading the folder
// again puts the file's real name back in the row.
void ITunesPatchViewController::textFieldDidEndEditing(QLineEdit*) {
  renaming_ = false;
  setEditButtonsEnabled(true);
  loadFileList();
}

// ---------------------------------------------------------------- delete

void ITunesPatchViewController::deleteFile(QObject*) {
  const std::optional<std::string> name = getSelectedName();
  // One question at a time; the pointer is cleared when the sheet answers or is destroyed.
  if (!name || deleteActionSheet_) return;
  // Copied now, because the selection may change while the question is open.
  deleteName_ = *name;
  const QString n = qt(deleteName_);
  deleteActionSheet_ =
      new ActionSheet(QStringLiteral("Do you really want to delete %1 ?").arg(n), this, QStringLiteral("Cancel"),
                      QStringLiteral("Delete %1").arg(n), {QString::fromLatin1(kDeleteAll)});
  MainViewController* m = main();
  deleteActionSheet_->showInView(m ? m->view() : view());
}

void ITunesPatchViewController::actionSheet(ActionSheet* sheet, int buttonIndex, const QString& buttonTitle) {
  // An answer from a sheet other than the open one is ignored. Clearing the pointer next lets
  // deleteFile ask again.
  if (!sheet || sheet != deleteActionSheet_) return;
  deleteActionSheet_ = nullptr;
  // The single delete is recognised by its index, since its title contains the file name; Delete
  // All is recognised by its fixed title. Other answers, such as Cancel, change nothing.
  if (buttonIndex >= 0 && buttonIndex == sheet->destructiveButtonIndex()) {
    // The file the question named, whatever happened in the list meanwhile.
    std::string error;
    if (!removeFile(deleteName_, &error))
      tell(QStringLiteral("Delete"),
           QStringLiteral("\u201C%1\u201D cannot be removed: %2.").arg(qt(deleteName_), qt(error)));
    // Read again even after a failure, as the folder may have changed while the question was open.
    loadFileList();
  } else if (buttonTitle == QLatin1String(kDeleteAll)) {
    deleteAll();
    loadFileList();
  }
}

// Leaves the message to the caller: false comes with a reason in error, which is written only on
// failure and must not be null.
bool ITunesPatchViewController::removeFile(const std::string& name, std::string* error) {
  const fenz::FileStatus removed = mediaFolder().remove(name);
  if (removed) return true;
  FenzLog("%s can not be removed because:%s", FenzPrintable(mediaFolder().pathOf(name)).c_str(),
          FenzPrintable(removed.error().reason).c_str());
  *error = reasonOf(removed.error()).toStdString();
  return false;
}

// Works from a fresh listing rather than the rows shown, so patch files added since the last read
// are deleted too.
void ITunesPatchViewController::deleteAll() {
  const fenz::FileResult<std::vector<fenz::FolderEntry>> listed = mediaFolder().list();
  if (!listed) {
    FenzLog("%s", listed.error().message().c_str());
    return;
  }
  int failed = 0;
  std::string firstError;
  for (const fenz::FolderEntry& e : *listed) {
    // The same filter as in loadFileList, so folders and files of other kinds stay.
    if (!e.regularFile || !fenz::patch::isPatchFileName(e.name)) continue;
    std::string error;
    // The count rises only when a removal fails, and the loop goes on. With failures at the second
    // and fourth file, failed ends at 2 and firstError keeps the second file's reason, giving one
    // alert instead of two.
    if (!removeFile(e.name, &error) && failed++ == 0) firstError = error;
  }
  if (failed > 0)
    tell(QStringLiteral("Delete"),
         QStringLiteral("%1 of the patch files could not be removed: %2.").arg(failed).arg(qt(firstError)));
}
