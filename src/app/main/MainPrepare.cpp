// The main screen's preparation: the engine sized and started for the machine (Preparation.cpp),
// and the interface steps it runs on the main thread.

#include <QAbstractButton>

#include "app/device/DeviceClass.h"
#include "app/main/MainViewController.h"
#include "common/FenzLog.h"
#include "host/audio/AudioManager.h"
#include "host/rack/AudioRack.h"
#include "platform/settings/Settings.h"
#include "ui/DeviceFamily.h"
#include "ui/keyboard/KeyboardRackAdapter.h"
#include "ui/keyboard/KeyboardView.h"
#include "ui/kvz/KVZButton.h"
#include "ui/kvz/KVZViewTree.h"
#include "ui/views/AboutViewController.h"
#include "ui/views/PrepareView.h"

using fenz::MenuRole;
using fenz::ScreenSlot;

// Works on a copy of env_ with the loop-work hook added, and passes this controller as the one
// whose interface steps are run. The members below are filled from prepared_ only after
// fenz::prepare returns, so a step that runs during it cannot count on rack_ or currentInstrument_
// from this preparation. prepared_.rack must be set by then, since the adapter is built on it.
void MainViewController::prepare(PrepareView* progressView) {
  fenz::PrepareEnvironment env = env_;
  env.loopWork = fenz::audioLoopWork;
  env.loopWorkContext = &loopWork_;
  fenz::prepare(
      env, *this,
      [progressView](float p) {
        // The view is held as a plain pointer and may be null; one that is given has to stay alive
        // until preparation is over.
        if (progressView) progressView->setProgress(p);
      },
      prepared_);
  audioManager_ = prepared_.audioManager;
  rack_ = prepared_.rack;
  currentInstrument_ = prepared_.currentInstrument;
  currentPrgIdx_ = prepared_.currentPrgIdx;
  inCompare_.fill(false);
  // Until fastDevice is set, audioLoopWork still applies parked MIDI but returns before it notes a
  // wheel change.
  loopWork_.fastDevice.store(prepared_.cpuSpeed >= fenz::kFastDeviceMHz, std::memory_order_relaxed);
  loopWork_.wheelsAlwaysShown.store(fenz::ui::isTablet(), std::memory_order_relaxed);
  // The router is built on this adapter, so the adapter has to be made first.
  keyboardRack_ = std::make_unique<fenz::ui::KeyboardRackAdapter>(*rack_);
  noteRouter_ = std::make_unique<fenz::NoteRouter>(*keyboardRack_, *this);
  noteRouter_->setShowsNotes(prepared_.cpuSpeed >= fenz::kFastDeviceMHz);
}

// Does nothing before prepare() has supplied the rack; the limit follows from the CPU speed
// measured there.
void MainViewController::adjustEngineToHardwareAndParams() {
  if (rack_) rack_->setMaxVoicesInRelease(fenz::voicesInReleaseFor(prepared_.cpuSpeed));
}

void MainViewController::setTransformRight(bool) {}

// ---------------------------------------------------------------- the interface steps

void MainViewController::applyPlayMode(AudioRack& rack, int mode) {
  // The keyboards ask their roles, which need the instrument preparation has read.
  currentInstrument_ = prepared_.currentInstrument;
  for (KeyboardView* kb : {keysView_, dualKeysView_}) {
    if (!kb) continue;
    const int p = kb->getPerformerIdx();
    // A mode other than 0, 1 or 2 leaves the keyboard's performer as it is, whereas
    // applyStoredPlayMode() turns such a value into poly.
    switch (mode) {
      case 0:
        rack.setPoly(p);
        break;
      case 1:
        rack.setMono(p);
        break;
      case 2:
        rack.setLegato(p);
        break;
      default:
        break;
    }
  }
}

void MainViewController::prepareGeometry() {
  // A desktop window is always landscape: the main view keeps its transform.
}

// Goes through the fixed perf and trans pair rather than keysView_ and dualKeysView_, which trade
// places in swapKeyViews(). Both keyboards get the same parameter and group.
void MainViewController::setExpressionParam(int param, int group) {
  for (KeyboardView* kb : {perfKeysView_, transKeysView_}) {
    if (!kb) continue;
    kb->setExpressionParamIdx(param);
    kb->setExpressionGroupIdx(group);
  }
}

void MainViewController::loadMenuImages() {
  buttonImageOn_ = getImage(QStringLiteral("menu_button_on.png"));
  buttonImageOff_ = getImage(QStringLiteral("menu_button_off.png"));
}

namespace {

// Whether a role's screen exists in this build: a role without one is shown but disabled.
bool roleAvailable(MenuRole role) {
  // Roles and slots do not match name for name: the save role depends on the second editor's slot.
  // Without a default case, a compiler that checks enum switches can point out a role left out
  // here.
  switch (role) {
    case MenuRole::kEdit:
      return fenz::isScreenBuilt(ScreenSlot::kEdit);
    case MenuRole::kPerform:
      return fenz::isScreenBuilt(ScreenSlot::kPerform);
    case MenuRole::kKeys:
      return fenz::isScreenBuilt(ScreenSlot::kKeys);
    case MenuRole::kXY:
      return fenz::isScreenBuilt(ScreenSlot::kXY);
    case MenuRole::kSound:
      return fenz::isScreenBuilt(ScreenSlot::kSounds);
    case MenuRole::kSave:
      return fenz::isScreenBuilt(ScreenSlot::kEdit2);
    case MenuRole::kTape:
      return fenz::isScreenBuilt(ScreenSlot::kTape);
    case MenuRole::kSettings:
      return fenz::isScreenBuilt(ScreenSlot::kSettings);
    // These two have no screen slot to ask about, so they stay enabled.
    case MenuRole::kCompare:
    case MenuRole::kAbout:
      return true;
  }
  // Reached only with a value that is none of the roles above.
  return false;
}

}  // namespace

// Goes through the menu by position and lets the device family's table decide which role each
// button plays. A position without an entry is hidden.
void MainViewController::prepareMenu() {
  view();
  // A role that gets no button in the loop below stays null here, so whoever looks one up by role
  // has to check.
  roleButtons_.fill(nullptr);
  for (int k = 0; k < fenz::kMenuPositions; ++k) {
    QAbstractButton* b = buttons_[static_cast<size_t>(k)].data();
    if (!b) continue;
    const std::optional<fenz::MenuEntry> entry = fenz::menuEntry(fenz::ui::deviceFamily(), k);
    if (!entry) {
      b->hide();
      continue;
    }
    // buttons_ is indexed by position, roleButtons_ by role, so the same button is found either
    // way.
    roleButtons_[static_cast<size_t>(entry->role)] = b;
    KVZSetTitle(b, QString::fromLatin1(entry->title));
    // A disabled button still gets its title and its action below.
    b->setEnabled(roleAvailable(entry->role));
    setLit(b, false);
    using Action = void (MainViewController::*)(QObject*);
    // Every role sets this in the switch. A new role needs a case here as well as in
    // roleAvailable(), or null would be passed on as the action.
    Action action = nullptr;
    switch (entry->role) {
      case MenuRole::kEdit:
        action = &MainViewController::showEditView;
        break;
      case MenuRole::kPerform:
        action = &MainViewController::showPerformView;
        break;
      case MenuRole::kKeys:
        action = &MainViewController::showKeysView;
        break;
      case MenuRole::kXY:
        action = &MainViewController::showXYView;
        break;
      case MenuRole::kSound:
        action = &MainViewController::showSoundView;
        break;
      case MenuRole::kSave:
        action = &MainViewController::showSaveView;
        break;
      case MenuRole::kCompare:
        action = &MainViewController::compare;
        break;
      case MenuRole::kTape:
        action = &MainViewController::showTapeView;
        break;
      case MenuRole::kSettings:
        action = &MainViewController::showSettingsView;
        break;
      case MenuRole::kAbout:
        action = &MainViewController::showAboutView;
        break;
    }
    KVZAddTarget(b, this, action);
  }
}

// On the phone only the first editor is made here, and its view is not asked for yet. Otherwise
// the fixed screens are placed first, because the page choices below need both editors to exist.
void MainViewController::prepareScreens() {
  for (BaseViewController*& c : screens_) c = nullptr;
  lastViewController_ = nullptr;
  if (fenz::ui::isPhone()) {
    if (BaseViewController* editor = fenz::makeScreen(ScreenSlot::kEdit, *this)) {
      // As a child of this controller the editor is deleted along with it.
      editor->setParent(this);
      editor->setMainViewController(this);
      slotRef(ScreenSlot::kEdit) = editor;
    }
    return;
  }
  placeFixedScreens();
  if (auto* first = dynamic_cast<fenz::SoundEditorScreen*>(screen(ScreenSlot::kEdit)))
    first->setPageIndex(fenz::EditorPage::kMod, 4);
  // The cast gives null both for an empty slot and for a screen of another type, and the page
  // choices are then skipped. The mod page differs between the two editors: index 4 in the first,
  // 5 in the second.
  if (auto* second = dynamic_cast<fenz::SoundEditorScreen*>(screen(ScreenSlot::kEdit2))) {
    second->setPageIndex(fenz::EditorPage::kEnv, 2);
    second->setPageIndex(fenz::EditorPage::kLfo, 2);
    second->setPageIndex(fenz::EditorPage::kFilter, 2);
    second->setPageIndex(fenz::EditorPage::kOsc, 2);
    second->setPageIndex(fenz::EditorPage::kMod, 5);
    second->setPageIndex(fenz::EditorPage::kAmp, 3);
  }
}

void MainViewController::placeFixedScreens() {
  // The tablet's perform, keys and X/Y screens and its two editors stand in their areas for good.
  for (ScreenSlot slot :
       {ScreenSlot::kPerform, ScreenSlot::kKeys, ScreenSlot::kXY, ScreenSlot::kEdit, ScreenSlot::kEdit2}) {
    BaseViewController* c = fenz::makeScreen(slot, *this);
    // The slot keeps the null that prepareScreens() put there.
    if (!c) continue;
    c->setParent(this);
    c->setMainViewController(this);
    slotRef(slot) = c;
    // The view is asked for last, once the parent, the main controller and the slot are set, so
    // code that runs while it is built can already reach them.
    QWidget* v = c->view();
    // The frame is looked up by slot number, so fixedFrames_ has to be filled in before this runs.
    v->setGeometry(fixedFrames_[static_cast<size_t>(slot)]);
    KVZAddSubview(view(), v);
  }
}

void MainViewController::removeAboutView() {
  // Asking for the view could build it just to take it away, hence the check first. The controller
  // itself must exist.
  if (aboutViewController_->isViewLoaded()) KVZRemoveFromSuperview(aboutViewController_->view());
}
