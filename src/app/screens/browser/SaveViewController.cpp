#include "app/screens/browser/SaveViewController.h"

#include "app/main/MainViewController.h"
#include "app/screens/browser/BankTables.h"
#include "common/FenzLog.h"
#include "common/FenzText.h"
#include "engine/perform/ArpParams.h"
#include "ui/kvz/KVZForms.h"
#include "ui/page/ParameterRack.h"
#include "ui_SaveView-iPad.h"
#include "ui_SaveView.h"

SaveViewController::SaveViewController(QObject* parent) : SoundsSelectViewController(parent) {}

QWidget* SaveViewController::loadView() {
  return makeFormView<Ui::SaveView, Ui::SaveViewIPad>();
}

void SaveViewController::viewDidLoad() {
  SoundsSelectViewController::viewDidLoad();
  QWidget* v = view();
  digiField_ = KVZOutlet<DigiField>(v, "digiField");
  saveButton_ = KVZOutlet<DigiButton>(v, "saveButton");
  if (digiField_) {
    fenz::ui::setTextFieldDelegate(digiField_, this);
    // The field takes the keyboard when Save or a click gives it, not as the first control of a
    // window that is shown.
    digiField_->setFocusPolicy(Qt::ClickFocus);
  }
  if (saveButton_) {
    saveButton_->setDigiTitle("Save");
    saveButton_->setCentered(true);
    saveButton_->setDark(true);
    connect(saveButton_, &QAbstractButton::clicked, this, [this] { save(saveButton_); });
  }
  // The frame drawn around the field is no button.
  if (auto* frame = KVZOutlet<DigiButton>(v, "nameFrame")) {
    frame->setDigiTitle(nullptr);
    frame->setEnabled(false);
  }
  reload();
}

MainViewController* SaveViewController::main() const {
  return dynamic_cast<MainViewController*>(mainViewController());
}

void SaveViewController::reload() {
  const int current = main() ? main()->currentPrgIdx() : 0;
  selectSound(current);
  if (!fenz::browser::isUserBank(getBankIdx()) || soundIdx() != current)
    selectSound(FenzNextUserBank(0) * kProgramsPerBank);
  updateController();
}

void SaveViewController::save(QObject*) {
  view();
  const int instrument = currentInstrument();
  // A second Save while the name is typed finds the switch off already: what it was stays kept.
  if (!editing_) {
    arpOn_ = rack().getParamIdx(kArpOn, kArpGroup, instrument);
    if (arpSwitchIsOn(arpOn_)) rack().setParamIdx(kArpOn, kArpGroup, 0.0f, instrument);
    editing_ = true;
  }
  if (!digiField_) return;
  digiField_->setText(!defaultName_.isEmpty() ? defaultName_
                                              : QString::fromStdString(rack().getProgramTitle(soundIdx(), instrument)));
  digiField_->setFocus(Qt::OtherFocusReason);
}

bool SaveViewController::textFieldShouldReturn(QLineEdit*) {
  saveAction();
  return false;
}

void SaveViewController::saveAction() {
  const int instrument = currentInstrument();
  if (editing_ && arpSwitchIsOn(arpOn_)) rack().setParamIdx(kArpOn, kArpGroup, arpOn_, instrument);
  editing_ = false;
  const QString name = digiField_ ? digiField_->text() : QString();
  MainViewController* m = main();
  if (!name.isEmpty() && m) {
    const int program = soundIdx();
    m->setCurrentPrgIdx(program);
    rack().saveEditsToBank(program, name.toStdString(), instrument);
    if (!rack().saveDefaultBank(instrument, m->privateDir()))
      FenzLog("Cannot write the bank file into %s", FenzPrintable(m->privateDir()).c_str());
    updateController();
  }
  resignField();
}

void SaveViewController::resignField() {
  if (!digiField_) return;
  digiField_->clearFocus();
  // A field that had no keyboard focus hears no end of its editing: empty it here as well.
  textFieldDidEndEditing(digiField_);
}

void SaveViewController::textFieldDidEndEditing(QLineEdit* field) {
  if (field) field->clear();
  editing_ = false;
}

void SaveViewController::touchesEnded(const fenz::ui::TouchEvent&) {
  resignField();
}
