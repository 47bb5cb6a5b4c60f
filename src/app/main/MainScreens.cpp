// Switching screens: the phone's menu with the keyboard under the screen, the tablet's right-hand
// panel, the sound editor, the save page, About, and the calls into the screens built later.

#include <QAbstractButton>

#include "app/main/MainViewController.h"
#include "common/FenzLog.h"
#include "ui/DeviceFamily.h"
#include "ui/kvz/KVZButton.h"
#include "ui/kvz/KVZViewTree.h"
#include "ui/lcd/DigiColor.h"
#include "ui/views/AboutViewController.h"
#include "ui/views/MainView.h"

using fenz::MenuRole;
using fenz::ScreenId;
using fenz::ScreenSlot;

namespace {

ScreenSlot slotOf(ScreenId id) {
  // The cast needs both enums to number their screens alike. The assertion compares kPatchFiles
  // alone, so a change of order among the other entries must be made in both enums by hand.
  static_assert(static_cast<int>(ScreenId::kPatchFiles) == static_cast<int>(ScreenSlot::kPatchFiles));
  return static_cast<ScreenSlot>(id);
}

void setBackImage(QWidget* view, const fenz::ui::Image& image) {
  // A view that is not a MainView has no such background and is left as it is.
  if (auto* mv = qobject_cast<MainView*>(view)) mv->setBackImage(image);
}

}  // namespace

fenz::ui::Image MainViewController::getImage(const QString& name) const {
  return fenz::ui::Image::named(name.toStdString());
}

// Null is accepted, so callers can pass menuButton's result for a role that has no button.
void MainViewController::setLit(QAbstractButton* button, bool lit) {
  if (!button) return;
  KVZSetImage(button, lit ? buttonImageOn_ : buttonImageOff_);
  // A dynamic Qt property keeps the state on the button itself, where it can be read without
  // comparing images.
  button->setProperty("lit", lit);
  // Dark titles on the lit face, pale ones on the dark face, dimmed while the screen is absent.
  QPalette p = button->palette();
  const QColor title = lit ? DigiColor::foregroundColor() : DigiColor::backgroundColor();
  // Active and Inactive get the same colour, so the title does not change when the window loses
  // focus.
  p.setColor(QPalette::Active, QPalette::ButtonText, title);
  p.setColor(QPalette::Inactive, QPalette::ButtonText, title);
  QColor dim = DigiColor::backgroundColor();
  dim.setAlphaF(0.35f);
  p.setColor(QPalette::Disabled, QPalette::ButtonText, dim);
  button->setPalette(p);
}

// With andSave false the Save button keeps its state, which lets showSaveView light it and then
// call removeLastView without losing the light.
void MainViewController::unlightPanelButtons(bool andSave) {
  for (MenuRole r : {MenuRole::kSound, MenuRole::kTape, MenuRole::kSettings, MenuRole::kAbout, MenuRole::kEdit})
    setLit(menuButton(r), false);
  if (andSave) setLit(menuButton(MenuRole::kSave), false);
}

void MainViewController::setMainBackground(const char* imageName) {
  if (imageName) mainView()->setBackImage(getImage(QString::fromLatin1(imageName)));
}

// Returns the slot's screen and makes it on first use. When the factory gives nothing the slot
// stays null, so a later call tries again, while the log line is written once per operation.
BaseViewController* MainViewController::screenFor(ScreenSlot slot, const char* operation) {
  // A reference into screens_, so the assignment below fills the slot itself. That has to happen
  // before selectSound is called, because selectSound looks the sounds screen up through the same
  // array and would find nothing.
  BaseViewController*& c = slotRef(slot);
  if (c) return c;
  c = fenz::makeScreen(slot, *this);
  if (!c) {
    logMissingOnce(operation);
    return nullptr;
  }
  // The main controller becomes the QObject parent and so deletes the screen with itself; screens
  // are kept until then and reused.
  c->setParent(this);
  c->setMainViewController(this);
  // A sounds screen made now marks the program already chosen.
  if (slot == ScreenSlot::kSounds) selectSound(currentPrgIdx_);
  return c;
}

// ---------------------------------------------------------------- the common switch

void MainViewController::prepareForViewController(BaseViewController* controller, QAbstractButton* button,
                                                  int keysHeight, int backImageIdx) {
  QWidget* main = view();
  if (dualKeysView_) KVZRemoveFromSuperview(dualKeysView_);
  // The previous view is only taken off, not destroyed. When the same screen is asked for again
  // its view stays in place.
  if (lastViewController_ && lastViewController_ != controller) KVZRemoveFromSuperview(lastViewController_->view());

  if (fenz::ui::isTablet()) {
    // The second sound editor stands in the view when no panel screen is shown (see
    // removeLastView), so it gives way here.
    if (BaseViewController* second = screen(ScreenSlot::kEdit2)) KVZRemoveFromSuperview(second->view());
    QWidget* v = controller->view();
    // Position and height are fixed by the layout, but the view keeps its own width.
    v->setGeometry(fenz::kTabletPanelX, fenz::kTabletPanelY, v->width(), fenz::kTabletPanelHeight);
    KVZAddSubview(main, v);
    lastViewController_ = controller;
    // Everything is unlit first, so exactly the button passed in ends up lit; a null button leaves
    // the whole panel dark.
    unlightPanelButtons(true);
    setLit(button, true);
    if (const char* back = fenz::backgroundImageName(fenz::ui::DeviceFamily::kTablet, backImageIdx))
      setBackImage(v, getImage(QString::fromLatin1(back)));
    return;
  }

  // showEditView takes the menu buttons off the main view, so they are put back when another
  // screen follows the editor.
  for (QAbstractButton* b : buttons_)
    if (b && !KVZIsInView(b)) KVZAddSubview(main, b);
  for (MenuRole r : {MenuRole::kPerform, MenuRole::kKeys, MenuRole::kXY, MenuRole::kSound, MenuRole::kTape,
                     MenuRole::kSettings, MenuRole::kAbout, MenuRole::kEdit})
    setLit(menuButton(r), false);
  setLit(button, true);
  // A null image name leaves the previous background standing.
  setMainBackground(fenz::backgroundImageName(fenz::ui::DeviceFamily::kPhone, backImageIdx));

  QWidget* v = controller->view();
  v->move(v->x(), fenz::kPhoneScreenY);
  KVZAddSubview(main, v);
  lastViewController_ = controller;
  // Comes after the screen's view is added, because placeKeyboard raises the keyboard above its
  // siblings and a view added later would cover it.
  placeKeyboard(keysHeight);
}

// Sets the keyboard along the bottom edge. In a main view 320 high, a height of 120 puts its top
// at 320 - 120 = 200. A height below 1 takes the keyboard out of view instead.
void MainViewController::placeKeyboard(int height) {
  if (!keysView_) return;
  QWidget* kv = keysView_;
  if (height < 1) {
    KVZRemoveFromSuperview(kv);
    return;
  }
  QWidget* main = view();
  // The keyboard may have been removed by an earlier screen with height 0, so it is added again
  // before it is placed.
  if (!KVZIsInView(kv)) KVZAddSubview(main, kv);
  kv->setGeometry(kv->x(), main->height() - height, kv->width(), height);
  keysView_->adaptLayer();
  KVZBringSubviewToFront(main, kv);
}

// The common path of the menu's screens: the table entry for the id supplies the button, keyboard
// height, background and the refreshes wanted. The sender is not used.
void MainViewController::showScreen(ScreenId id, QObject*) {
  const fenz::ScreenSpec& spec = fenz::screenSpec(id);
  const ScreenSlot slot = slotOf(id);
  if (fenz::ui::isTablet() && !spec.tabletForm) {
    // Part of the tablet's layout, always in view: a request to show it refreshes it.
    if (BaseViewController* c = screen(slot)) {
      c->updateController();
      c->updateGuiFromParams();
    } else {
      // A fixed screen is looked up and never made here, so an empty slot is just logged.
      logMissingOnce(spec.operation);
    }
    return;
  }
  BaseViewController* c = screenFor(slot, spec.operation);
  if (!c) return;
  // The view is put in place before any refresh, so the updates below work on a screen already
  // standing in the main view.
  prepareForViewController(c, menuButton(spec.litButton), spec.phoneKeysHeight, spec.backgroundIdx);
  // Tells the loop work whether the screen now shown is one with the WheelsScreen interface. Every
  // path that replaces the shown screen has to keep this flag right, which is why showEditView and
  // removeLastView clear it themselves.
  loopWork_.performScreenShown.store(dynamic_cast<fenz::WheelsScreen*>(c) != nullptr, std::memory_order_relaxed);
  if (spec.showsKeysSubview)
    if (auto* keys = dynamic_cast<fenz::KeysPanelScreen*>(c)) keys->showKeysSubview();
  if (spec.showsTapeSubview)
    if (auto* tape = dynamic_cast<fenz::TapeScreen*>(c)) tape->showTapeSubview();
  // The controller takes over the current state first, and the interface is then drawn from it
  // where the table asks for that.
  c->updateController();
  if (spec.updatesGui) c->updateGuiFromParams();
  if (spec.redrawsView) c->view()->update();
}

void MainViewController::showPerformView(QObject* sender) {
  showScreen(ScreenId::kPerform, sender);
}
void MainViewController::showKeysView(QObject* sender) {
  showScreen(ScreenId::kKeys, sender);
}
void MainViewController::showXYView(QObject* sender) {
  showScreen(ScreenId::kXY, sender);
}
void MainViewController::showTapeView(QObject* sender) {
  showScreen(ScreenId::kTape, sender);
}
void MainViewController::showSoundView(QObject* sender) {
  showScreen(ScreenId::kSounds, sender);
}
void MainViewController::showSettingsView(QObject* sender) {
  showScreen(ScreenId::kSettings, sender);
}
void MainViewController::showMediaView(QObject* sender) {
  showScreen(ScreenId::kMedia, sender);
}
void MainViewController::showITunesView(QObject* sender) {
  showScreen(ScreenId::kPatchFiles, sender);
}

// ---------------------------------------------------------------- the editor, save, About, main

void MainViewController::showEditView(QObject*) {
  // The editor does not go through showScreen: it takes the whole main view, so the menu buttons
  // leave too and the keyboard gets an editor height of its own.
  BaseViewController* editor = screenFor(ScreenSlot::kEdit, "showEditView");
  if (!editor) return;
  QWidget* main = view();
  if (dualKeysView_) KVZRemoveFromSuperview(dualKeysView_);
  for (QAbstractButton* b : buttons_)
    if (b) KVZRemoveFromSuperview(b);
  if (lastViewController_ && lastViewController_ != editor) KVZRemoveFromSuperview(lastViewController_->view());
  KVZAddSubview(main, editor->view());
  lastViewController_ = editor;
  // showScreen is bypassed here, so the flag that a perform screen may have set must be cleared by
  // hand.
  loopWork_.performScreenShown.store(false, std::memory_order_relaxed);
  placeKeyboard(fenz::ui::isTablet() ? fenz::kEditorKeysHeightTablet : fenz::kEditorKeysHeightPhone);
  editor->updateGuiFromParams();
  // Runs after the refresh, so the page the editor reopens already has current values.
  if (auto* e = dynamic_cast<fenz::SoundEditorScreen*>(editor)) e->showLast();
}

void MainViewController::showSaveView(QObject*) {
  // screenAs finds an existing screen but never makes one, unlike screenFor; without a second
  // editor the call ends before any button or view is touched.
  auto* second = screenAs<fenz::SoundEditorScreen>(ScreenSlot::kEdit2, "showSaveView");
  if (!second) return;
  unlightPanelButtons(true);
  setLit(menuButton(MenuRole::kSave), true);
  // Clears the panel and brings the second editor's view in, so that save works on a visible page.
  // The Save light set above survives, since removeLastView leaves that button alone.
  removeLastView();
  second->save(this);
}

// Does nothing when no switched screen is shown, so a repeated call is harmless. In that case the
// second editor is not added and the buttons are not changed either.
void MainViewController::removeLastView() {
  if (!lastViewController_) return;
  KVZRemoveFromSuperview(lastViewController_->view());
  // Only the reference is dropped; the controller remains in its slot for the next time.
  lastViewController_ = nullptr;
  loopWork_.performScreenShown.store(false, std::memory_order_relaxed);
  if (BaseViewController* second = screen(ScreenSlot::kEdit2)) KVZAddSubview(view(), second->view());
  unlightPanelButtons(false);
}

void MainViewController::showAboutView(QObject* sender) {
  setLit(menuButton(MenuRole::kAbout), true);
  // When the About controller itself is the sender, only the button follows and the request is not
  // sent back to it. hideAboutView keeps the same rule.
  if (sender != aboutViewController_) aboutViewController_->showAbout(this);
}

void MainViewController::hideAboutView(QObject* sender) {
  setLit(menuButton(MenuRole::kAbout), false);
  if (sender != aboutViewController_) aboutViewController_->hideAbout(this);
}

void MainViewController::showMainView() {
  // The phone opens on the perform screen, and showScreen then does all the placing. The tablet
  // refreshes its fixed screens, makes sure the keyboard is in view and fills the panel with the
  // sounds screen.
  if (fenz::ui::isPhone()) {
    if (fenz::isScreenBuilt(ScreenSlot::kPerform)) {
      showPerformView(this);
      return;
    }
    // Until the perform screen exists the main view shows the menu and the keyboard under it.
    logMissingOnce("showPerformView");
    if (lastViewController_) KVZRemoveFromSuperview(lastViewController_->view());
    lastViewController_ = nullptr;
    for (QAbstractButton* b : buttons_)
      if (b && !KVZIsInView(b)) KVZAddSubview(view(), b);
    setMainBackground(fenz::backgroundImageName(fenz::ui::DeviceFamily::kPhone, 0));
    placeKeyboard(fenz::kPhoneDefaultKeysHeight);
    return;
  }
  // The tablet's main view starts with a single keyboard, so the second one is taken off even if
  // it was showing.
  if (dualKeysView_) KVZRemoveFromSuperview(dualKeysView_);
  setMainBackground(fenz::kTabletMainBackground);
  for (ScreenSlot slot : {ScreenSlot::kPerform, ScreenSlot::kKeys, ScreenSlot::kXY})
    if (BaseViewController* c = screen(slot)) {
      c->updateController();
      c->updateGuiFromParams();
    }
  // The first editor is a fixed part of the tablet's layout and is set to its oscillator page; a
  // null slot makes the cast null and the step is skipped.
  if (auto* first = dynamic_cast<fenz::SoundEditorScreen*>(screen(ScreenSlot::kEdit))) first->showOsc(this);
  if (keysView_ && !KVZIsInView(keysView_)) KVZAddSubview(view(), keysView_);
  if (fenz::isScreenBuilt(ScreenSlot::kSounds)) {
    showSoundView(this);
  } else {
    logMissingOnce("showSoundView");
    // Without a sounds screen the panel falls back to the second editor, provided a switched
    // screen was there to remove.
    removeLastView();
  }
}

// ---------------------------------------------------------------- calls into later screens

void MainViewController::showAmp(QObject* sender) {
  // This and the similar calls below act on a screen that already exists; they neither make one
  // nor bring it into view.
  if (auto* e = screenAs<fenz::SoundEditorScreen>(ScreenSlot::kEdit, "showAmp")) e->showAmp(sender);
}

void MainViewController::showFilter(QObject* sender) {
  if (auto* e = screenAs<fenz::SoundEditorScreen>(ScreenSlot::kEdit, "showFilter")) e->showFilter(sender);
}

void MainViewController::saveName(const QString& name) {
  // Saving runs in the second editor on the tablet, as in showSaveView, while the phone uses its
  // one editor.
  const ScreenSlot slot = fenz::ui::isTablet() ? ScreenSlot::kEdit2 : ScreenSlot::kEdit;
  if (auto* e = screenAs<fenz::SoundEditorScreen>(slot, "saveName")) e->saveName(name);
}

void MainViewController::selectSound(int program) {
  // A sounds screen never made has nothing to mark.
  if (auto* s = dynamic_cast<fenz::SoundsScreen*>(screen(ScreenSlot::kSounds))) s->selectSound(program);
}

void MainViewController::tapeRecord(QObject* sender) {
  if (auto* t = screenAs<fenz::TapeScreen>(ScreenSlot::kTape, "record")) t->record(sender);
}

void MainViewController::tapePlay(QObject* sender) {
  if (auto* t = screenAs<fenz::TapeScreen>(ScreenSlot::kTape, "play")) t->play(sender);
}

void MainViewController::selectName(const QString& fileName) {
  if (auto* m = screenAs<fenz::MediaScreen>(ScreenSlot::kMedia, "selectName")) m->selectName(fileName);
}

void MainViewController::renameMedia(QObject* sender) {
  if (auto* m = screenAs<fenz::MediaScreen>(ScreenSlot::kMedia, "rename")) m->rename(sender);
}

void MainViewController::importSonomaPasteboard() {
  if (auto* m = screenAs<fenz::MediaScreen>(ScreenSlot::kMedia, "importSonomaPasteboard")) m->importSonomaPasteboard();
}

void MainViewController::continueAfterSoundCloudLogin() {
  if (auto* m = screenAs<fenz::MediaScreen>(ScreenSlot::kMedia, "continueAfterSoundCloudLogin"))
    m->continueAfterSoundCloudLogin();
}

void MainViewController::updateMediaController() {
  // Looks the slot up directly instead of through screenAs, so an absent media screen is passed
  // over without a log line.
  if (BaseViewController* m = screen(ScreenSlot::kMedia)) m->updateController();
}
