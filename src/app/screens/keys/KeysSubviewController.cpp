/*
 * Wires the keys panel's buttons to the main screen's keyboards and to the shared rack. The view
 * load finds the form's widgets, gives them titles, images and actions, and ends with a refresh.
 * Most actions change the playing keyboard, and often the second one too, and then
 * updateController reads the state back into the buttons. The keyboards are fetched from the main
 * screen at each use, because the playing one can be swapped. Missing widgets, keyboards or main
 * screen are skipped.
 */
#include "app/screens/keys/KeysSubviewController.h"

#include <QEvent>

#include "app/main/MainViewController.h"
#include "app/screens/keys/KeysPanelTexts.h"
#include "app/screens/keys/KeysViewController.h"
#include "app/screens/keys/OverviewButton.h"
#include "engine/perform/ArpParams.h"
#include "platform/settings/Settings.h"
#include "ui/DeviceFamily.h"
#include "ui/keyboard/KeyboardView.h"
#include "ui/kvz/KVZButton.h"
#include "ui/kvz/KVZForms.h"
#include "ui/kvz/KVZViewTree.h"
#include "ui/lcd/DigiButton.h"
#include "ui/lcd/DigiSelect.h"
#include "ui/page/ParameterRack.h"
#include "ui_KeysSubview-iPad.h"
#include "ui_KeysSubview.h"

namespace {
// legato saves the play mode under this key as a number from 0 to 2; renaming it would lose touch
// with values already stored.
constexpr char kKeyboardModeKey[] = "Keyboard Mode";
}  // namespace

KeysSubviewController::KeysSubviewController(QObject* parent)
    : BaseViewController(parent), rack_(&fenz::ui::sharedRackParameters()) {}

QWidget* KeysSubviewController::loadView() {
  return KVZMakeFamilyForm<Ui::KeysSubview, Ui::KeysSubviewIPad>();
}

void KeysSubviewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  QWidget* v = view();
  auto button = [v](const char* name) { return KVZOutlet<DigiButton>(v, name); };
  lockButton_ = button("lockButton");
  veloButton_ = button("veloButton");
  legatoButton_ = button("legatoButton");
  octIncButton_ = button("octIncButton");
  octDecButton_ = button("octDecButton");
  sizeIncButton_ = button("sizeIncButton");
  holdButton_ = button("holdButton");
  arpButton_ = button("arpButton");
  dualModeButton_ = button("dualModeButton");
  octOverviewButton_ = KVZOutlet<OverviewButton>(v, "octOverviewButton");
  voiceSelect_ = KVZOutlet<DigiSelect>(v, "voiceSelect");

  // The outlets can be null when a form lacks a button, hence the test in each of these loops.
  for (DigiButton* b : {veloButton_.data(), legatoButton_.data(), holdButton_.data(), arpButton_.data(),
                        sizeIncButton_.data(), octIncButton_.data(), octDecButton_.data()})
    if (b) b->setCentered(true);
  const std::pair<DigiButton*, const char*> titles[] = {
      {arpButton_, "Arp"}, {sizeIncButton_, "Size\n>"}, {octDecButton_, "Oct\n-1"}, {octIncButton_, "Oct\n+1"}};
  for (const auto& [b, title] : titles)
    if (b) b->setDigiTitle(title);

  // Loaded before the closing refresh, which picks between the lock and slide images.
  dualModeImage_ = fenz::ui::Image::named("dual_mode_image.png");
  slideImage_ = fenz::ui::Image::named("slide_image.png");
  lockImage_ = fenz::ui::Image::named("lock_image.png");
  octOverviewImage_ = fenz::ui::Image::named("oct_overview_image.png");
  if (dualModeButton_) dualModeButton_->setImage(dualModeImage_);
  if (octOverviewButton_) {
    octOverviewButton_->setImage(octOverviewImage_);
    octOverviewButton_->setMainViewController(main());
    // Set before the closing refresh, so that the keyboard's report of its position there already
    // has the strip as listener.
    if (KeyboardView* keys = keysView()) keys->setListener(octOverviewButton_);
  }
  if (voiceSelect_) voiceSelect_->setTarget(this);

  using Action = void (KeysSubviewController::*)(QObject*);
  const std::pair<DigiButton*, Action> actions[] = {
      {legatoButton_, &KeysSubviewController::legato},   {holdButton_, &KeysSubviewController::hold},
      {veloButton_, &KeysSubviewController::velo},       {lockButton_, &KeysSubviewController::lock},
      {octDecButton_, &KeysSubviewController::octDec},   {octIncButton_, &KeysSubviewController::octInc},
      {sizeIncButton_, &KeysSubviewController::sizeInc}, {dualModeButton_, &KeysSubviewController::dualMode},
      {arpButton_, &KeysSubviewController::arp}};
  for (const auto& [b, action] : actions)
    if (b) KVZAddTarget(b, this, action);

  // The second keyboard comes and goes with other screens too (a screen switch takes it away).
  if (fenz::ui::isTablet())
    if (MainViewController* m = main())
      for (KeyboardView* kb : {m->perfKeysView(), m->transKeysView()})
        if (kb) kb->installEventFilter(this);

  // Needs the outlets, images and listener set up above.
  updateController();
}

bool KeysSubviewController::eventFilter(QObject* watched, QEvent* event) {
  // Qt sends ParentChange after the widget has its new parent, so the button shows the new state.
  // The event still goes on to the base and is not swallowed here.
  if (event->type() == QEvent::ParentChange) showDualKeyboardState();
  return BaseViewController::eventFilter(watched, event);
}

MainViewController* KeysSubviewController::main() const {
  return qobject_cast<MainViewController*>(mainViewController());
}

KeyboardView* KeysSubviewController::keysView() const {
  MainViewController* m = main();
  return m ? m->keysView() : nullptr;
}

KeyboardView* KeysSubviewController::dualKeysView() const {
  MainViewController* m = main();
  return m ? m->dualKeysView() : nullptr;
}

bool KeysSubviewController::arpIsOn() const {
  MainViewController* m = main();
  // Without a main screen, instrument 0 is asked.
  return arpSwitchIsOn(rack_->getParamIdx(kArpOn, kArpGroup, m ? m->currentInstrument() : 0));
}

// ---------------------------------------------------------------- actions

void KeysSubviewController::legato(QObject*) {
  // The arpeggiator plays both keyboards in poly mode while it is on.
  KeyboardView* keys = keysView();
  if (!keys || arpIsOn()) return;
  // The next mode comes from the playing keyboard alone and goes to both performers. With the
  // playing one in poly (0) and the second in legato (2), both become mono (1), and 1 is saved.
  const int mode = fenz::keys::nextPlayMode(rack_->getPerformerMode(keys->getPerformerIdx()));
  for (KeyboardView* kb : {keys, dualKeysView()}) {
    if (!kb) continue;
    const int p = kb->getPerformerIdx();
    if (mode == fenz::keys::kPlayMono) {
      rack_->setMono(p);
    } else if (mode == fenz::keys::kPlayLegato) {
      rack_->setLegato(p);
    } else {
      rack_->setPoly(p);
    }
  }
  // Without a settings store the mode still changes but is not saved.
  if (fenz::Settings* s = fenz::Settings::shared()) s->setInteger(kKeyboardModeKey, mode);
  // Reads the mode back from the rack, so it has to follow the performer calls.
  updateController();
}

void KeysSubviewController::hold(QObject*) {
  // Hold flips on the playing keyboard only.
  if (KeyboardView* keys = keysView()) keys->setHold(!keys->isHold());
  updateController();
}

void KeysSubviewController::velo(QObject*) {
  KeyboardView* keys = keysView();
  if (!keys) return;
  // Taken once from the playing keyboard and given to both, so they agree afterwards even if they
  // differed before.
  const bool on = !keys->useVelocity();
  if (KeyboardView* dual = dualKeysView()) dual->setUseVelocity(on);
  keys->setUseVelocity(on);
  // The MIDI thread plays its notes with the playing keyboard's velocity setting.
  if (MainViewController* m = main()) m->publishPlayingKeyboard();
  updateController();
}

void KeysSubviewController::lock(QObject*) {
  KeyboardView* keys = keysView();
  if (!keys) return;
  // Both keyboards get the opposite of the playing one's state, as in velo.
  const bool on = !keys->locked();
  if (KeyboardView* dual = dualKeysView()) dual->setLocked(on);
  keys->setLocked(on);
  updateController();
  // The engine is adjusted after both keyboards have their new lock state.
  if (MainViewController* m = main()) m->adjustEngineToHardwareAndParams();
}

void KeysSubviewController::octDec(QObject*) {
  // Both keyboards move by their own step, so any distance between their positions is not evened
  // out here.
  for (KeyboardView* kb : {keysView(), dualKeysView()})
    if (kb) kb->scrollOctDec();
}

void KeysSubviewController::octInc(QObject*) {
  for (KeyboardView* kb : {keysView(), dualKeysView()})
    if (kb) kb->scrollOctInc();
}

void KeysSubviewController::sizeInc(QObject*) {
  for (KeyboardView* kb : {keysView(), dualKeysView()})
    if (kb) kb->increaseWidth();
}

void KeysSubviewController::dualMode(QObject*) {
  if (MainViewController* m = main()) m->showDualKeyboard();
  // Updates the button directly as well, without relying on the event filter.
  showDualKeyboardState();
}

void KeysSubviewController::arp(QObject*) {
  if (KeysViewController* keys = keysViewController()) keys->showArpSubview();
}

void KeysSubviewController::showDualKeyboardState() {
  // On the phone, or before the button is found, this does nothing, so the event filter may call
  // it at any time.
  if (!fenz::ui::isTablet() || !dualModeButton_) return;
  KeyboardView* dual = dualKeysView();
  // Dark means the second keyboard is in the view; one that exists but has been taken away leaves
  // the button light.
  dualModeButton_->setDark(dual && KVZIsInView(dual));
}

// ---------------------------------------------------------------- refresh

void KeysSubviewController::updateController() {
  BaseViewController::updateController();
  KeyboardView* keys = keysView();
  // Without a playing keyboard the buttons keep their last titles and images.
  if (!keys) return;
  if (holdButton_) holdButton_->setDigiTitle(fenz::keys::holdTitle(keys->isHold()));
  if (veloButton_) veloButton_->setDigiTitle(fenz::keys::velocityTitle(keys->useVelocity()));
  if (legatoButton_)
    if (auto title = fenz::keys::playModeTitle(rack_->getPerformerMode(keys->getPerformerIdx())))
      legatoButton_->setDigiTitle(*title);
  // The lock image stands for a locked keyboard, the slide image for one that can scroll.
  if (lockButton_) lockButton_->setImage(keys->locked() ? lockImage_ : slideImage_);
  showDualKeyboardState();
  // The strip shows where the playing keyboard stands now: a keyboard tells its listener only when
  // it scrolls, so without this the tablet's strip would show no window until the first scroll, and
  // after a swap of the keyboards the window of the one gone.
  keys->virtualCenterChanged();
}

// ---------------------------------------------------------------- the voice selector

std::string KeysSubviewController::getValueString(DigiSelect*) {
  MainViewController* m = main();
  // Instrument 0 reads "Voice 1", which is also the text without a main screen.
  return fenz::keys::voiceLabel(m ? m->currentInstrument() : 0);
}

void KeysSubviewController::incValue(DigiSelect* sender) {
  // There is one instrument: both ways lead to it.
  if (MainViewController* m = main()) m->setCurrentInstrument(0);
  // Comes after the instrument is set, because the label's text is taken from the current
  // instrument.
  if (sender) sender->updateLabel();
}

void KeysSubviewController::decValue(DigiSelect* sender) {
  // Stepping down from 0 stays at 0, so no negative index can arise.
  if (MainViewController* m = main()) m->setCurrentInstrument(0);
  if (sender) sender->updateLabel();
}

// Selecting needs no action, since the two step handlers already set the instrument.
void KeysSubviewController::didSelect(DigiSelect*) {}
