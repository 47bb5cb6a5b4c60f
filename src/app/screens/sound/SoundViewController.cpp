/*
 * Runs the sound page: a chosen program is loaded through the main view controller, and sounds
 * leave as patch files or mail. An export button opens an action sheet, whose answer comes back to
 * actionSheet and leads to one of four exports, sound or bank, by mail or into the media folder.
 * The folder exports write through savePatch and the mail exports go through sendMail, whose
 * result arrives later in mailComposeController. The exports read titles and coding texts from the
 * rack for the current instrument. Problems with saving or sending reach the user through tell.
 */
#include "app/screens/sound/SoundViewController.h"

#include <vector>

#include "app/delegate/Alerts.h"
#include "app/device/MainSettings.h"
#include "app/main/MainViewController.h"
#include "app/screens/ScreenTable.h"
#include "app/screens/browser/BankTables.h"
#include "app/screens/sound/PatchExport.h"
#include "common/FenzLog.h"
#include "common/FenzText.h"
#include "platform/folders/MediaFolder.h"
#include "platform/mail/MailComposer.h"
#include "platform/settings/Settings.h"
#include "ui/DeviceFamily.h"
#include "ui/kvz/KVZForms.h"
#include "ui/page/ParameterRack.h"
#include "ui_SoundsView.h"

namespace {

// These texts are both what the user sees and what actionSheet compares to learn the choice, so
// the sheet and its answer must go on using the same constants.
constexpr char kExportSound[] = "Export Sound";
constexpr char kExportBank[] = "Export Bank";
constexpr char kEmail[] = "Email";
constexpr char kMediaFolder[] = "Media Folder";
constexpr char kCancel[] = "Cancel";

// The tablet's right-hand panel is wider than the phone's screen the form is laid out for: the
// view takes the panel's width and its contents stand in the middle.
void widenTo(QWidget* view, int width) {
  // Half the spare width goes on the left: a 320 wide view in a 400 wide panel shifts its children
  // by 40. A view as wide as the panel, wider, or narrower by a single pixel gives 0 or less and
  // is left as it is.
  const int shift = (width - view->width()) / 2;
  if (shift <= 0) return;
  for (QWidget* child : view->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    child->move(child->x() + shift, child->y());
  view->resize(width, view->height());
}

}  // namespace

SoundViewController::SoundViewController(QObject* parent) : SoundsSelectViewController(parent) {}

SoundViewController::~SoundViewController() {
  // A sheet still open over the main view must not answer a page that is gone.
  delete sheet_.data();
}

QWidget* SoundViewController::loadView() {
  // Both families use the same form, so the tablet differs only by the widening below.
  QWidget* v = makeFormView<Ui::SoundsView, Ui::SoundsView>();
  if (fenz::ui::isTablet())
    widenTo(v, fenz::ui::familyWindowSize(fenz::ui::DeviceFamily::kTablet).width - fenz::kTabletPanelX);
  return v;
}

void SoundViewController::viewDidLoad() {
  // The base class sets up its part of the page first; the buttons of this page are added after
  // it.
  SoundsSelectViewController::viewDidLoad();
  QWidget* v = view();
  emailLabel_ = KVZOutlet<DigiButton>(v, "emailLabel");
  emailSoundButton_ = KVZOutlet<DigiButton>(v, "emailSoundButton");
  emailBankButton_ = KVZOutlet<DigiButton>(v, "emailBankButton");
  importButton_ = KVZOutlet<DigiButton>(v, "importButton");
  if (emailLabel_) {
    emailLabel_->setHasFrame(false);
    emailLabel_->setDigiTitle("Export:");
    emailLabel_->setEnabled(false);  // a label: touches go through to the page
  }
  // One row per button, so that title, look and click handler are set in one place. A row whose
  // outlet was not found in the form is skipped.
  struct Action {
    DigiButton* button;
    const char* title;
    void (SoundViewController::*run)(QObject*);
  };
  for (const Action& a : {Action{emailSoundButton_, "Sound", &SoundViewController::exportSound},
                          Action{emailBankButton_, "Bank", &SoundViewController::exportBank},
                          Action{importButton_, "Import", &SoundViewController::import}}) {
    if (!a.button) continue;
    a.button->setDigiTitle(a.title);
    a.button->setCentered(true);
    a.button->setDark(true);
    // The button and the member pointer are captured by value because the row is gone once the
    // loop ends. Naming this as the context ends the connection with the controller.
    connect(a.button, &QAbstractButton::clicked, this, [this, b = a.button, run = a.run] { (this->*run)(b); });
  }
  // Without shared settings no program is preselected, but the page is still updated below.
  if (const fenz::Settings* s = fenz::Settings::shared()) selectSound(fenz::initialProgram(*s, currentInstrument()));
  updateController();
}

MainViewController* SoundViewController::main() const {
  // Null when there is no main view controller or it is of another type, so callers test the
  // result before using it.
  return dynamic_cast<MainViewController*>(mainViewController());
}

void SoundViewController::performSelect() {
  MainViewController* m = main();
  if (!m) return;
  const int program = soundIdx();
  // The index is recorded with the main view controller before the program is loaded into the
  // instrument.
  m->setCurrentPrgIdx(program);
  m->selectProgram(program, currentInstrument());
}

// ---------------------------------------------------------------- the export sheet

void SoundViewController::exportSound(QObject*) {
  showExportSheet(QString::fromLatin1(kExportSound));
}

void SoundViewController::exportBank(QObject*) {
  showExportSheet(QString::fromLatin1(kExportBank));
}

void SoundViewController::showExportSheet(const QString& title) {
  // sheet_ is cleared by actionSheet, or by QPointer itself when the sheet is destroyed, and only
  // then can another sheet open.
  if (sheet_) return;  // one question at a time
  MainViewController* m = main();
  // The sheet covers the whole main view where there is one, otherwise just this page.
  QWidget* host = m ? m->view() : view();
  sheet_ = new ActionSheet(title, this, QString::fromLatin1(kCancel), QString(),
                           {QString::fromLatin1(kEmail), QString::fromLatin1(kMediaFolder)});
  sheet_->showInView(host);
}

void SoundViewController::actionSheet(ActionSheet* sheet, int, const QString& buttonTitle) {
  // The title tells which export was asked for; the button index is not used. Cancel matches
  // neither button text below, and a null sheet gives an empty title that matches neither export,
  // so both end without an export.
  const QString title = sheet ? sheet->title() : QString();
  // Cleared before the export runs, so exportSheet() no longer reports a sheet that has been
  // answered.
  if (sheet == sheet_) sheet_ = nullptr;
  const bool sound = title == QLatin1String(kExportSound);
  const bool bank = title == QLatin1String(kExportBank);
  if (buttonTitle == QLatin1String(kEmail)) {
    if (sound) emailSound();
    if (bank) emailBank();
  } else if (buttonTitle == QLatin1String(kMediaFolder)) {
    if (sound) iTunesSound();
    if (bank) iTunesBank();
  }
}

void SoundViewController::import(QObject*) {
  if (MainViewController* m = main()) m->showITunesView(this);
}

// ---------------------------------------------------------------- into the media folder

std::string SoundViewController::savePatch(std::string_view title, std::string_view coding, std::string* error) {
  // Encoding comes first, so a text that cannot be encoded never reaches the folder. Every failing
  // path fills error and returns an empty string, and callers take an empty result as the failure.
  const std::optional<std::string> encoded = fenz::patch::encodePatch(coding);
  if (!encoded) {
    *error = "the sound could not be encoded";
    return {};
  }
  MainViewController* m = main();
  if (!m || m->mediaDir().empty()) {
    *error = "there is no media folder";
    return {};
  }
  const fenz::MediaFolder folder(m->mediaDir());
  // The path that comes back can differ from the name asked for, since an existing file is never
  // replaced.
  const fenz::FileResult<std::string> placed = folder.writeUnique(fenz::patch::patchFileName(title), *encoded);
  if (placed) return *placed;
  FenzLog("Cannot save patch");
  FenzLog("%s", placed.error().message().c_str());
  *error = placed.error().message();
  return {};
}

void SoundViewController::iTunesSound() {
  // Read once, so that title and coding text come from the same instrument.
  const int instrument = currentInstrument();
  std::string error;
  if (savePatch(rack().getProgramTitle(soundIdx(), instrument), rack().getCodingInstrument(instrument), &error).empty())
    tell(QString::fromLatin1(kExportSound), QStringLiteral("The sound could not be saved into the media folder: %1.")
                                                .arg(QString::fromStdString(FenzPrintable(error))));
}

void SoundViewController::iTunesBank() {
  const int instrument = currentInstrument();
  // With 32 programs to a bank, bank index 2 covers programs 64 to 95.
  const int first = getBankIdx() * kProgramsPerBank;
  int failed = 0;
  std::string firstError;
  for (int n = first; n < first + kProgramsPerBank; ++n) {
    const std::string coding = rack().getProgramCoding(n, instrument);
    if (coding.empty()) continue;  // no program there to save
    std::string error;
    // One failure does not stop the loop: the remaining programs are still tried.
    if (!savePatch(rack().getProgramTitle(n, instrument), coding, &error).empty()) continue;
    // The old count is compared, so only the first failure's reason is kept for the single message
    // after the loop.
    if (failed++ == 0) firstError = error;
  }
  // The reason is put in last, so a percent sign followed by a digit inside it is not taken for a
  // place to fill.
  if (failed > 0)
    tell(QString::fromLatin1(kExportBank),
         QStringLiteral("%1 of the bank's %2 sounds could not be saved into the media folder: %3.")
             .arg(failed)
             .arg(kProgramsPerBank)
             .arg(QString::fromStdString(FenzPrintable(firstError))));
}

// ---------------------------------------------------------------- by mail

void SoundViewController::emailSound() {
  const int instrument = currentInstrument();
  const std::optional<fenz::MailMessage> mail =
      fenz::patch::soundMail(rack().getProgramTitle(soundIdx(), instrument), rack().getCodingInstrument(instrument));
  if (mail) sendMail(*mail);
}

void SoundViewController::emailBank() {
  const int instrument = currentInstrument();
  const int first = getBankIdx() * kProgramsPerBank;
  std::vector<fenz::patch::ProgramText> programs;
  for (int n = first; n < first + kProgramsPerBank; ++n) {
    std::string coding = rack().getProgramCoding(n, instrument);
    // Empty programs are left out, so the mail can have fewer attachments than the bank has
    // places.
    if (!coding.empty()) programs.push_back({rack().getProgramTitle(n, instrument), std::move(coding)});
  }
  sendMail(fenz::patch::bankMail(programs));
}

void SoundViewController::sendMail(const fenz::MailMessage& message) {
  MainViewController* m = main();
  fenz::MailComposer* composer = m ? m->screenServices().mailComposer : nullptr;
  if (!composer || !composer->canSendMail()) return;
  // The result may come after the page is gone. The QPointer is null by then and the result is
  // dropped, where a plain this would dangle.
  composer->sendInBackground(message, [self = QPointer<SoundViewController>(this)](const fenz::MailResult& result) {
    if (self) self->mailComposeController(result);
  });
}

void SoundViewController::mailComposeController(const fenz::MailResult& result) {
  // A mail handed to a mail program needs no message; the other two outcomes are told to the user.
  switch (result.outcome) {
    case fenz::MailOutcome::kHandedToMailClient:
      return;
    case fenz::MailOutcome::kSavedAsFile:
      tell(QStringLiteral("Mail"), QStringLiteral("No mail program took the mail. It is saved as \u201C%1\u201D, "
                                                  "ready to send.")
                                       .arg(QString::fromStdString(FenzPrintable(result.savedPath))));
      return;
    case fenz::MailOutcome::kFailed:
      FenzLog("Cannot send the sound: %s", FenzPrintable(result.error).c_str());
      tell(QStringLiteral("Mail"), QStringLiteral("The mail could not be sent or saved: %1")
                                       .arg(QString::fromStdString(FenzPrintable(result.error))));
      return;
  }
}

void SoundViewController::tell(const QString& title, const QString& message) const {
  MainViewController* m = main();
  // Without a main view controller or its alerts, the message is not shown.
  if (fenz::Alerts* alerts = m ? m->alerts() : nullptr) alerts->show(fenz::Alert{title, message, {}, {}});
}
