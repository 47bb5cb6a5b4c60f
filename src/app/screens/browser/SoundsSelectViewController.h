#pragma once
// The program browser: a user-bank selector and a factory-bank selector ("-" name "+"), the
// "Page:" label with three page buttons, and twelve program buttons (three rows of four) over the
// 32 programs of the active bank. Choosing a program marks it and runs performSelect, which does
// nothing here: the sound page loads the program, the save page only marks the slot to save into.
//
// The base of the browser screens: a subclass loads its form (makeFormView) and the outlets are
// found by name, so any form that has them works ("userBankSelect", "factoryBankSelect" (may be
// absent: the browser then works on the user banks alone), "soundButton11" to "soundButton34",
// "pageButton1" to "pageButton3", "pageLabel"). Its view hands its touches to the controller
// (touchesBegan and the rest). The state and its rules are fenz::browser (BrowserGrid.h).
// Main thread only.

#include <QPointer>
#include <array>
#include <string>

#include "app/screens/ScreenInterfaces.h"
#include "app/screens/browser/BrowserGrid.h"
#include "ui/DeviceFamily.h"
#include "ui/lcd/DigiButton.h"
#include "ui/lcd/DigiSelect.h"
#include "ui/lcd/DigiSelectTarget.h"
#include "ui/touch/TouchResponder.h"
#include "ui/views/BaseViewController.h"

namespace fenz::ui {
class ParameterRack;
}

class SoundsSelectViewController : public BaseViewController,
                                   public DigiSelectTarget,
                                   public fenz::SoundsScreen,
                                   public fenz::ui::TouchResponder {
  Q_OBJECT

 public:
  static constexpr int kRows = fenz::browser::kRows;
  static constexpr int kColumns = fenz::browser::kColumns;
  static constexpr int kPages = fenz::browser::kPages;

  explicit SoundsSelectViewController(QObject* parent = nullptr);

  // The rack the titles come from (the shared rack unless a test gives another; not owned).
  void setRack(fenz::ui::ParameterRack* rack) { rack_ = rack; }

  const fenz::browser::BrowserState& state() const { return state_; }
  bool isUserBank() const { return state_.isUserBank; }
  int userBankIdx() const { return state_.userBankIdx; }
  int factoryBankIdx() const { return state_.factoryBankIdx; }
  int soundIdx() const { return state_.soundIdx; }
  int pageIdx() const { return state_.pageIdx; }
  // The bank of the active selector.
  int getBankIdx() const { return fenz::browser::activeBank(state_); }

  // Makes program 0..223 the chosen one and turns to its bank and page without loading it; a
  // negative index (a compare's end, a MIDI file with its sound) is ignored. The caller refreshes.
  void selectSound(int program) override;
  // What choosing a program does: nothing here.
  virtual void performSelect() {}
  void updateController() override;

  // The form's actions. sound: the sender is one of the twelve program buttons.
  void sound(QObject* sender);
  void page1(QObject* sender);
  void page2(QObject* sender);
  void page3(QObject* sender);

  // DigiSelectTarget: the bank names, stepping, and a selector's name touched.
  std::string getValueString(DigiSelect* sender) override;
  void incValue(DigiSelect* sender) override;
  void decValue(DigiSelect* sender) override;
  void didSelect(DigiSelect* sender) override;

  // The outlets (null when the form lacks one).
  DigiSelect* userBankSelect() const { return userBankSelect_; }
  DigiSelect* factoryBankSelect() const { return factoryBankSelect_; }
  DigiButton* soundButton(int row, int column) const {
    return soundButtonArray_[static_cast<size_t>(row)][static_cast<size_t>(column)];
  }
  DigiButton* pageButton(int k) const { return pageButtonArray_[static_cast<size_t>(k)]; }
  DigiButton* pageLabel() const { return pageLabel_; }

 protected:
  // A view whose touches reach the controller, laid out by the phone's or the tablet's form.
  template <class PhoneForm, class TabletForm>
  QWidget* makeFormView() {
    QWidget* v = makeTouchView();
    if (fenz::ui::isTablet()) {
      TabletForm form;
      form.setupUi(v);
    } else {
      PhoneForm form;
      form.setupUi(v);
    }
    return v;
  }
  // An empty view whose touches reach the controller (for a form's setupUi, or controls in code).
  QWidget* makeTouchView();
  void viewDidLoad() override;

  fenz::ui::ParameterRack& rack() const { return *rack_; }
  // The instrument the browser shows: the main screen's current one.
  int currentInstrument() const;

 private:
  void changeBank(DigiSelect* sender, int direction);

  fenz::browser::BrowserState state_;
  fenz::ui::ParameterRack* rack_;
  QPointer<DigiSelect> userBankSelect_;
  QPointer<DigiSelect> factoryBankSelect_;
  std::array<std::array<QPointer<DigiButton>, kColumns>, kRows> soundButtonArray_;
  std::array<QPointer<DigiButton>, kPages> pageButtonArray_;
  QPointer<DigiButton> pageLabel_;
};
