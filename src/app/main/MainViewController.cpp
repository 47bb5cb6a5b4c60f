// The main screen's view, its keyboards' roles, the performer questions and the refresh.

#include "app/main/MainViewController.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPushButton>

#include "app/main/PerformerScheme.h"
#include "common/FenzLog.h"
#include "engine/perform/ArpParams.h"
#include "host/audio/AudioManager.h"
#include "host/rack/AudioRack.h"
#include "platform/settings/Settings.h"
#include "ui/DeviceFamily.h"
#include "ui/keyboard/KeyboardRackAdapter.h"
#include "ui/keyboard/KeyboardView.h"
#include "ui/kvz/KVZViewTree.h"
#include "ui/paint/Fonts.h"
#include "ui/views/AboutViewController.h"
#include "ui/views/MainView.h"
#include "ui_MainView-iPad.h"
#include "ui_MainView.h"

using fenz::ScreenSlot;

MainViewController::MainViewController(QObject* parent) : BaseViewController(parent) {
  // Made here, so the other methods can use the pointer without a null check. The parent passed in
  // deletes it.
  aboutViewController_ = new AboutViewController(this);
  aboutViewController_->setMainViewController(this);
}

// A keyboard that has a parent widget is deleted by that parent. The QPointers turn null when
// their keyboard is destroyed, so one already gone is not deleted twice.
MainViewController::~MainViewController() {
  // The keyboard out of view has no parent to take it along.
  for (KeyboardView* kb : {perfKeysView_.data(), transKeysView_.data()})
    if (kb && !kb->parentWidget()) delete kb;
}

void MainViewController::setPrepareEnvironment(fenz::PrepareEnvironment env) {
  env_ = std::move(env);
}

void MainViewController::setMidiHooks(std::function<void()> initializeMappings, std::function<bool(int, int)> isKeyOn) {
  // Either function may be empty; refreshMidiMappings tests for that before calling.
  initializeMappings_ = std::move(initializeMappings);
  midiIsKeyOn_ = std::move(isKeyOn);
}

fenz::Settings& MainViewController::settings() const {
  // Dereferences the environment's settings without a check, so setPrepareEnvironment must have
  // supplied them before any method that reads or stores a setting runs.
  return *env_.settings;
}

// ---------------------------------------------------------------- the view

QWidget* MainViewController::loadView() {
  // The form object is only needed during setupUi: the widgets it creates belong to the view, so
  // the form can go out of scope.
  auto* view = new MainView;
  if (fenz::ui::isTablet()) {
    Ui::MainViewIPad form;
    form.setupUi(view);
  } else {
    Ui::MainView form;
    form.setupUi(view);
  }
  return view;
}

void MainViewController::viewDidLoad() {
  QWidget* v = view();
  const auto size = fenz::ui::familyWindowSize(fenz::ui::deviceFamily());
  v->setFixedSize(size.width, size.height);
  for (int k = 0; k < fenz::kMenuPositions; ++k) {
    // The form counts its buttons from 1 and the array from 0, so k = 0 finds "button1". A name
    // that is not in the form leaves a null entry, which the users of buttons_ test for.
    buttons_[static_cast<size_t>(k)] = v->findChild<QAbstractButton*>(QStringLiteral("button%1").arg(k + 1));
    if (auto* b = buttons_[static_cast<size_t>(k)].data()) {
      // A click on the menu must not take the keyboard focus from the widget that has it.
      b->setFocusPolicy(Qt::NoFocus);
      b->setFont(fenz::ui::interfaceFont(fenz::ui::isTablet() ? 15 : 13, true));
    }
  }
  // The tablet's areas mark where its fixed screens stand; they show nothing themselves.
  const std::pair<const char*, ScreenSlot> areas[] = {{"editArea", ScreenSlot::kEdit},
                                                      {"edit2Area", ScreenSlot::kEdit2},
                                                      {"performArea", ScreenSlot::kPerform},
                                                      {"keysArea", ScreenSlot::kKeys},
                                                      {"xyArea", ScreenSlot::kXY}};
  for (const auto& [name, slot] : areas)
    if (auto* area = v->findChild<QWidget*>(QString::fromLatin1(name))) {
      // The rectangle laid out in the form is kept as the place of the fixed screen in that slot.
      // Forms without these areas leave the entries empty.
      fixedFrames_[static_cast<size_t>(slot)] = area->geometry();
      area->hide();
    }
  // The keyboards: the performer keyboard in the playing position, the transposing one as the
  // second, out of view until the dual keyboard is shown.
  perfKeysView_ = v->findChild<KeyboardView*>(QStringLiteral("perfKeysView"));
  transKeysView_ = v->findChild<KeyboardView*>(QStringLiteral("transKeysView"));
  // The perf and trans pointers name a keyboard by its performer, while keysView_ and
  // dualKeysView_ name the position it stands in. Only the second pair changes when the keyboards
  // swap places.
  keysView_ = perfKeysView_;
  dualKeysView_ = transKeysView_;
  for (KeyboardView* kb : {perfKeysView_.data(), transKeysView_.data()})
    if (kb) {
      // The delegate is set first, so it is already in place when awakeFromNib runs.
      kb->setDelegate(this);
      kb->awakeFromNib();
    }
  // From here the second keyboard has no parent, which is the case the destructor looks after.
  if (dualKeysView_) KVZRemoveFromSuperview(dualKeysView_);
  // The About page's own close button takes it off the main view; the about button follows.
  if (QWidget* about = aboutViewController_->view()) about->installEventFilter(this);
}

MainView* MainViewController::mainView() {
  return static_cast<MainView*>(view());
}

bool MainViewController::eventFilter(QObject* watched, QEvent* event) {
  // ParentChange is sent for adding and for removing alike; only a page left without a parent has
  // been closed. The event is just observed and goes on to the base class.
  if (event->type() == QEvent::ParentChange && aboutViewController_->isViewLoaded() &&
      watched == aboutViewController_->view() && !aboutViewController_->view()->parentWidget())
    setLit(menuButton(fenz::MenuRole::kAbout), false);
  return BaseViewController::eventFilter(watched, event);
}

QAbstractButton* MainViewController::menuButton(fenz::MenuRole role) const {
  // Null for a role that has no button; setLit accepts that.
  return roleButtons_[static_cast<size_t>(role)];
}

QAbstractButton* MainViewController::menuPositionButton(int position) const {
  // A position outside 0 to kMenuPositions - 1 gives null instead of reading past the array.
  return position >= 0 && position < fenz::kMenuPositions ? buttons_[static_cast<size_t>(position)].data() : nullptr;
}

BaseViewController* MainViewController::screen(ScreenSlot slot) const {
  // Null until screenFor or other setup has filled the slot. Asking never makes a screen.
  return screens_[static_cast<size_t>(slot)];
}

// ---------------------------------------------------------------- performers

int MainViewController::getPerformerIdxForKeyboardView(KeyboardView* view) {
  return performerOf(view);
}

int MainViewController::performerOf(const KeyboardView* view) const {
  // The keyboard is recognised by identity, not by position, so the answer stays right after a
  // swap. A null or unknown view is logged and counts as the keyboard performer.
  if (view && view == transKeysView_) return fenz::transPerformerOf(currentInstrument());
  if (!view || view != perfKeysView_) FenzLog("getPerformerIdxForKeyboardView: not one of the main screen's keyboards");
  return fenz::keyboardPerformerOf(currentInstrument());
}

bool MainViewController::isArpOn(int instrument) const {
  // Without a rack the arpeggiator counts as off, so the performer questions can be asked before
  // preparation has set one.
  return rack_ && arpSwitchIsOn(rack_->getParamIdx(kArpOn, kArpGroup, instrument));
}

bool MainViewController::isTransposing(int instrument) const {
  // Takes both the arpeggiator switch and its transpose parameter, so isArpOn can be true while
  // this is false.
  return rack_ && arpIsTransposing(rack_->getParamIdx(kArpOn, kArpGroup, instrument),
                                   rack_->getParamIdx(kArpTranspose, kArpGroup, instrument));
}

int MainViewController::getPerformerIdxForTimbre(int instrument) const {
  return fenz::performerForTimbre(instrument, isTransposing(instrument));
}

int MainViewController::getPerformerIdxForSequencer(bool forSequencer) const {
  // Before the view is loaded there is no playing keyboard, and performer 0 stands in for it.
  const int playing = keysView_ ? performerOf(keysView_) : 0;
  return fenz::performerForSequencer(forSequencer, isArpOn(currentInstrument()), playing);
}

void MainViewController::publishPlayingKeyboard() {
  if (!keysView_) return;
  // The router may not exist yet, in which case only the velocity setting is published.
  if (noteRouter_) noteRouter_->setPlayingPerformer(performerOf(keysView_));
  useVelocity_.store(keysView_->useVelocity(), std::memory_order_relaxed);
}

// ---------------------------------------------------------------- refresh

void MainViewController::updateController() {
  // The light is read from the current instrument's flag, so a change of instrument shows that
  // instrument's own compare state.
  setLit(menuButton(fenz::MenuRole::kCompare), inCompare());
  if (fenz::ui::isTablet()) refreshFixedScreens();
  if (lastViewController_) {
    lastViewController_->updateController();
    lastViewController_->updateGuiFromParams();
  }
  // Also runs when no screen is shown, so the MIDI thread gets the new performer after each
  // refresh of the main screen.
  publishPlayingKeyboard();
}

void MainViewController::refreshFixedScreens() {
  for (ScreenSlot slot : {ScreenSlot::kPerform, ScreenSlot::kKeys, ScreenSlot::kXY})
    if (BaseViewController* c = screen(slot)) {
      c->updateController();
      c->updateGuiFromParams();
    }
  // The two editors only redraw their values here; their updateController is not called.
  for (ScreenSlot slot : {ScreenSlot::kEdit, ScreenSlot::kEdit2})
    if (BaseViewController* c = screen(slot)) c->updateGuiFromParams();
}

void MainViewController::logMissingOnce(const char* operation) {
  // The text of the operation is the key, not the screen: showAmp called twice logs one line, but
  // showAmp and showFilter log one each though both need the same editor.
  for (const std::string& s : missingLogged_)
    if (s == operation) return;
  missingLogged_.emplace_back(operation);
  FenzLog("%s: that screen is not part of this build yet", operation);
}
