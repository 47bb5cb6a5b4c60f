/*
 * Runs the settings menu and swaps the five pages below it. A menu action goes through showPage,
 * which takes the old page away, lights the button, makes the page if its slot is empty and puts
 * it in front with fresh values. Loading the screen opens the first page by the same path. Pages
 * that were taken away stay in their slots, so coming back to one reuses the same object.
 */
#include "app/screens/settings/SettingsViewController.h"

#include <QLayout>
#include <cstdio>

#include "app/screens/ScreenTable.h"
#include "app/screens/settings/pages/MidiSettingsViewController.h"
#include "app/screens/settings/pages/PerfSettingsViewController.h"
#include "app/screens/settings/pages/PitchSettingsViewController.h"
#include "app/screens/settings/pages/WheelsSettingsViewController.h"
#include "app/screens/settings/pages/XYSettingsViewController.h"
#include "ui/DeviceFamily.h"
#include "ui/kvz/KVZButton.h"
#include "ui/kvz/KVZForms.h"
#include "ui/kvz/KVZViewTree.h"
#include "ui/lcd/DigiButton.h"
#include "ui/page/ParameterRack.h"
#include "ui/views/MainView.h"
#include "ui_SettingsView.h"

namespace {

// The values index both kMenuTitles and pages_, and the button of a page is its value plus one, so
// the three must keep the same order.
enum Page { kPitch, kPerf, kWheels, kXY, kMidi };
constexpr const char* kMenuTitles[SettingsViewController::kPages] = {"Pitch", "Perf", "Wheels", "XY", "MIDI"};

// The page comes back without a parent, rack or main screen; pageMadeOnce supplies them. A number
// outside the enum gives null.
SettingsSubviewController* makePage(int page) {
  switch (page) {
    case kPitch:
      return new PitchSettingsViewController;
    case kPerf:
      return new PerfSettingsViewController;
    case kWheels:
      return new WheelsSettingsViewController;
    case kXY:
      return new XYSettingsViewController;
    case kMidi:
      return new MidiSettingsViewController;
  }
  return nullptr;
}

}  // namespace

SettingsViewController::SettingsViewController(QObject* parent)
    : BaseViewController(parent), rack_(&fenz::ui::sharedRackParameters()) {}

QWidget* SettingsViewController::loadView() {
  // A MainView, so the tablet's panel background stands on the screen's own view.
  auto* v = new MainView;
  Ui::SettingsView form;
  form.setupUi(v);
  if (fenz::ui::isTablet()) {
    const int panelWidth = fenz::ui::familyWindowSize(fenz::ui::DeviceFamily::kTablet).width - fenz::kTabletPanelX;
    // The width is what remains of the tablet's window to the right of kTabletPanelX. It is set
    // before viewDidLoad activates the layout, so the buttons spread over the panel's width and
    // not the form's.
    v->resize(panelWidth, fenz::kTabletPanelHeight);
  }
  return v;
}

void SettingsViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  QWidget* v = view();
  using Action = void (SettingsViewController::*)(QObject*);
  constexpr Action kActions[kMenuButtons] = {&SettingsViewController::menu1, &SettingsViewController::menu2,
                                             &SettingsViewController::menu3, &SettingsViewController::menu4,
                                             &SettingsViewController::menu5, &SettingsViewController::menu6};
  for (int k = 0; k < kMenuButtons; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "menuButton%d", k + 1);
    DigiButton* b = KVZOutlet<DigiButton>(v, name);
    menuButtons_[static_cast<size_t>(k)] = b;
    // A form without this outlet leaves a null entry, which menuButton hands out as null and
    // cleanBeforeMenu skips.
    if (!b) continue;
    b->setCentered(true);
    // There are six buttons but five titles; without this test the last pass would read past the
    // end of kMenuTitles.
    if (k < kPages) b->setDigiTitle(kMenuTitles[k]);
    KVZAddTarget(b, this, kActions[k]);
  }
  // menuButton counts from 1, so kMenuButtons itself names the last button.
  if (DigiButton* sixth = menuButton(kMenuButtons)) sixth->hide();
  // The five buttons spread over the row now, not only once the screen is first shown.
  if (QLayout* row = v->layout()) row->activate();
  // The slots and the shown page are emptied before the first page is opened, because showPage
  // consults both.
  pages_.fill(nullptr);
  lastViewController_ = nullptr;
  menu1(this);
}

// Takes 1 to 6 and reads elements 0 to 5; any other number gives null.
DigiButton* SettingsViewController::menuButton(int k) const {
  return k >= 1 && k <= kMenuButtons ? menuButtons_[static_cast<size_t>(k - 1)].data() : nullptr;
}

void SettingsViewController::menu1(QObject*) {
  showPage(kPitch);
}
void SettingsViewController::menu2(QObject*) {
  showPage(kPerf);
}
void SettingsViewController::menu3(QObject*) {
  showPage(kWheels);
}
void SettingsViewController::menu4(QObject*) {
  showPage(kXY);
}
void SettingsViewController::menu5(QObject*) {
  showPage(kMidi);
}
void SettingsViewController::menu6(QObject*) {}

void SettingsViewController::cleanBeforeMenu() {
  // The page is only detached. lastViewController_ still points to it until applyViewController
  // sets the next one.
  if (lastViewController_) KVZRemoveFromSuperview(lastViewController_->view());
  for (const QPointer<DigiButton>& b : menuButtons_)
    if (b) b->setInverse(false);
}

void SettingsViewController::showPage(int page) {
  // The result is dropped: the call is there so that the screen's view and its buttons exist
  // before the lines below use them.
  view();
  cleanBeforeMenu();
  if (DigiButton* b = menuButton(page + 1)) b->setInverse(true);
  applyViewController(pageMadeOnce(page));
}

SettingsSubviewController* SettingsViewController::pageMadeOnce(int page) {
  // A reference to the slot, so that the assignment below fills pages_ itself and the next call
  // finds the page.
  SettingsSubviewController*& p = pages_[static_cast<size_t>(page)];
  if (!p) {
    p = makePage(page);
    // As a QObject child the page is deleted together with the screen; pages_ holds plain pointers
    // and frees nothing.
    p->setParent(this);
    // The rack must be set before applyViewController asks for the page's view, as a page may use
    // it while loading: the Pitch page sends its tuning there. It is handed over just this once,
    // so setRack on the screen reaches only pages made afterwards.
    p->setRack(rack_);
    p->setMainViewController(mainViewController());
  }
  return p;
}

void SettingsViewController::applyViewController(SettingsSubviewController* page) {
  if (!page) return;
  QWidget* v = page->view();
  v->move(0, kPageY);
  lastViewController_ = page;
  KVZAddSubview(view(), v);
  // A page kept from earlier may show old values, since updateController below refreshes only the
  // page in front.
  page->updateController();
}

void SettingsViewController::updateController() {
  BaseViewController::updateController();
  if (lastViewController_) lastViewController_->updateController();
}

// The casts in these five getters rely on makePage putting exactly that class in the slot; a null
// slot stays null.
PitchSettingsViewController* SettingsViewController::pitchViewController() const {
  return static_cast<PitchSettingsViewController*>(pages_[kPitch]);
}
PerfSettingsViewController* SettingsViewController::perfViewController() const {
  return static_cast<PerfSettingsViewController*>(pages_[kPerf]);
}
WheelsSettingsViewController* SettingsViewController::wheelsViewController() const {
  return static_cast<WheelsSettingsViewController*>(pages_[kWheels]);
}
XYSettingsViewController* SettingsViewController::xyViewController() const {
  return static_cast<XYSettingsViewController*>(pages_[kXY]);
}
MidiSettingsViewController* SettingsViewController::midiViewController() const {
  return static_cast<MidiSettingsViewController*>(pages_[kMidi]);
}
