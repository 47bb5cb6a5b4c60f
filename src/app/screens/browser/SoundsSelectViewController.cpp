/*
 * Ties the form's buttons and bank selectors to one BrowserState and redraws them from it. A press
 * changes the state through the fenz::browser functions, then updateController brings titles,
 * marks and page lights into line. Only a press on a program button goes on to performSelect;
 * changing page or bank just alters what is in view. Outlets the form lacks stay null and are
 * skipped, so a form can do without a selector.
 */
#include "app/screens/browser/SoundsSelectViewController.h"

#include <cstdio>

#include "app/screens/browser/BankTables.h"
#include "ui/kvz/KVZForms.h"
#include "ui/page/InstrumentDelegate.h"
#include "ui/page/ParameterRack.h"
#include "ui/views/MainView.h"

using fenz::browser::BankSelector;

namespace {

// The browser's view: the form's widgets on it, and what touches it outside them goes to the
// controller, as a touch on a screen's background reaches its controller. A MainView, so that
// the main screen can give a browser shown in the tablet's panel the panel's background.
class BrowserView : public MainView {
 public:
  explicit BrowserView(SoundsSelectViewController* controller) : controller_(controller) {}

  // The four touch handlers hand the event to the controller only; MainView's own handlers are not
  // called.
  void touchesBegan(const fenz::ui::TouchEvent& e) override {
    if (controller_) controller_->touchesBegan(e);
  }
  void touchesMoved(const fenz::ui::TouchEvent& e) override {
    if (controller_) controller_->touchesMoved(e);
  }
  void touchesEnded(const fenz::ui::TouchEvent& e) override {
    if (controller_) controller_->touchesEnded(e);
  }
  void touchesCancelled(const fenz::ui::TouchEvent& e) override {
    if (controller_) controller_->touchesCancelled(e);
  }

 private:
  // Becomes null when the controller is destroyed, so a view that outlives it drops its touches.
  QPointer<SoundsSelectViewController> controller_;
};

}  // namespace

SoundsSelectViewController::SoundsSelectViewController(QObject* parent)
    : BaseViewController(parent), rack_(&fenz::ui::sharedRackParameters()) {}

QWidget* SoundsSelectViewController::makeTouchView() {
  return new BrowserView(this);
}

void SoundsSelectViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  QWidget* v = view();
  char name[32];
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      // The form counts rows and columns from 1: row 0, column 2 is "soundButton13".
      std::snprintf(name, sizeof name, "soundButton%d%d", r + 1, c + 1);
      DigiButton* b = KVZOutlet<DigiButton>(v, name);
      soundButtonArray_[static_cast<size_t>(r)][static_cast<size_t>(c)] = b;
      if (b) connect(b, &QAbstractButton::clicked, this, [this, b] { sound(b); });
    }
  // Kept in page order, since button k + 1 is connected to entry k.
  void (SoundsSelectViewController::*pages[kPages])(QObject*) = {
      &SoundsSelectViewController::page1, &SoundsSelectViewController::page2, &SoundsSelectViewController::page3};
  for (int k = 0; k < kPages; ++k) {
    std::snprintf(name, sizeof name, "pageButton%d", k + 1);
    DigiButton* b = KVZOutlet<DigiButton>(v, name);
    pageButtonArray_[static_cast<size_t>(k)] = b;
    if (!b) continue;
    std::snprintf(name, sizeof name, "%d", k + 1);
    b->setDigiTitle(name);
    b->setCentered(true);
    // The click handler captures this copy; the pages array is a local that is gone by the time a
    // click arrives.
    auto action = pages[k];
    connect(b, &QAbstractButton::clicked, this, [this, b, action] { (this->*action)(b); });
  }
  pageLabel_ = KVZOutlet<DigiButton>(v, "pageLabel");
  if (pageLabel_) {
    pageLabel_->setHasFrame(false);
    pageLabel_->setDigiTitle("Page:");
    pageLabel_->setEnabled(false);  // a label: touches go through to the page
  }
  userBankSelect_ = KVZOutlet<DigiSelect>(v, "userBankSelect");
  factoryBankSelect_ = KVZOutlet<DigiSelect>(v, "factoryBankSelect");
  for (DigiSelect* s : {userBankSelect_.data(), factoryBankSelect_.data()}) {
    if (!s) continue;
    s->setSelectable(true);
    s->setTarget(this);
  }
  updateController();
}

// Falls back to instrument 0 when there is no main controller or it is not an InstrumentDelegate.
int SoundsSelectViewController::currentInstrument() const {
  if (auto* delegate = dynamic_cast<InstrumentDelegate*>(mainViewController())) return delegate->getInstrument();
  return 0;
}

// Changes the state only: the caller runs updateController afterwards to show it, as
// SaveViewController::reload does.
void SoundsSelectViewController::selectSound(int program) {
  fenz::browser::selectSound(state_, program);
}

void SoundsSelectViewController::updateController() {
  BaseViewController::updateController();
  if (!isViewLoaded()) return;  // the view's loading runs this once it is there
  if (factoryBankSelect_) {
    factoryBankSelect_->setSelected(!state_.isUserBank);
    factoryBankSelect_->updateLabel();
  }
  if (userBankSelect_) {
    userBankSelect_->setSelected(state_.isUserBank);
    userBankSelect_->updateLabel();
  }
  // Read again on every redraw, because the titles are asked for per instrument.
  const int instrument = currentInstrument();
  const auto buttons = fenz::browser::gridButtons(state_);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      DigiButton* b = soundButton(r, c);
      if (!b) continue;
      const fenz::browser::GridButton& g = buttons[static_cast<size_t>(r * kColumns + c)];
      b->setHidden(!g.shown);
      b->setEnabled(g.shown);
      // A hidden button's number belongs to the next bank or, in bank 6, lies past the last
      // program (192 + 32 = 224), so no title is asked for it.
      if (!g.shown) continue;
      b->setDigiTitleFromString(std::string_view(rack_->getProgramTitle(g.program, instrument)));
      b->setInverse(g.inverse);
    }
  const auto lit = fenz::browser::pageLit(state_);
  for (int k = 0; k < kPages; ++k)
    if (DigiButton* b = pageButton(k)) b->setInverse(lit[static_cast<size_t>(k)]);
}

// Finds the button's place by comparing the sender with the stored outlets; row 1, column 2
// becomes 6. A null or unknown sender leaves -1, which pressButton refuses, so nothing is redrawn
// or selected.
void SoundsSelectViewController::sound(QObject* sender) {
  int button = -1;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      if (sender && soundButton(r, c) == sender) button = r * kColumns + c;
  if (!fenz::browser::pressButton(state_, button)) return;
  updateController();
  // Runs after the state and the grid show the new choice. Pressing the program already chosen
  // gets here too.
  performSelect();
}

void SoundsSelectViewController::page1(QObject*) {
  fenz::browser::showPage(state_, 0);
  updateController();
}

void SoundsSelectViewController::page2(QObject*) {
  fenz::browser::showPage(state_, 1);
  updateController();
}

void SoundsSelectViewController::page3(QObject*) {
  fenz::browser::showPage(state_, 2);
  updateController();
}

// Each selector is given its own bank, active or not: with userBankIdx 2 and factoryBankIdx 4 they
// read "User 2" and "Classic". The null test matters because a null sender would equal the outlet
// of a selector the form lacks.
std::string SoundsSelectViewController::getValueString(DigiSelect* sender) {
  if (sender && sender == factoryBankSelect_) return fenz::browser::bankName(state_.factoryBankIdx);
  if (sender && sender == userBankSelect_) return fenz::browser::bankName(state_.userBankIdx);
  return {};
}

// Works on an inactive selector too: it becomes active and steps in one press. The chosen program
// stays as it was, so its mark disappears while another bank is in view.
void SoundsSelectViewController::changeBank(DigiSelect* sender, int direction) {
  if (!sender) return;
  if (sender == factoryBankSelect_) {
    fenz::browser::stepBank(state_, BankSelector::kFactory, direction);
  } else if (sender == userBankSelect_) {
    fenz::browser::stepBank(state_, BankSelector::kUser, direction);
  } else {
    return;
  }
  updateController();
}

void SoundsSelectViewController::incValue(DigiSelect* sender) {
  changeBank(sender, +1);
}

void SoundsSelectViewController::decValue(DigiSelect* sender) {
  changeBank(sender, -1);
}

// Switches between the two kinds without moving either bank index. With user bank 3 and factory
// bank 0, touching the factory name shows bank 0, and touching the user name afterwards returns to
// bank 3, on its first page.
void SoundsSelectViewController::didSelect(DigiSelect* sender) {
  if (!sender) return;
  if (sender == factoryBankSelect_) {
    fenz::browser::chooseSelector(state_, BankSelector::kFactory);
  } else if (sender == userBankSelect_) {
    fenz::browser::chooseSelector(state_, BankSelector::kUser);
  } else {
    return;
  }
  updateController();
}
