#pragma once
// The main screen: the frame every screen of the program is shown in, and its hub.
//
// Preparation (MainPrepare.cpp) runs once on the start-up thread: it sizes the engine for the
// machine, starts it and sets the rack up, with its interface steps on the main thread. Afterwards
// everything here runs on the main thread: the menu switches the screens (MainScreens.cpp), program
// selection, instrument change and the A/B compare (MainPrograms.cpp), and the two keyboards, one
// in the playing position and one as the second keyboard, which change places while the
// arpeggiator transposes (MainKeyboards.cpp).
//
// On the phone one screen at a time stands under the menu with the keyboard below it; on the
// tablet the perform, keys and X/Y screens and two sound editors are fixed parts of the layout and
// only the right-hand panel switches. Screens are made on first use by the factories their parts
// register (ScreenRegistry.h); a screen not built yet is a call that does nothing and logs once.
//
// Two values cross threads: the MIDI thread reads the playing keyboard's performer and velocity
// setting (published as atomics), and the render thread's loop work reads the LoopWorkState.

#include <QPointer>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/delegate/NoteRouter.h"
#include "app/device/Preparation.h"
#include "app/main/LoopWork.h"
#include "app/screens/MenuTable.h"
#include "app/screens/ScreenInterfaces.h"
#include "app/screens/ScreenRegistry.h"
#include "app/screens/ScreenServices.h"
#include "app/screens/ScreenTable.h"
#include "ui/keyboard/KeyboardView.h"
#include "ui/paint/Image.h"
#include "ui/views/BaseViewController.h"

class AboutViewController;
class AudioManager;
class AudioRack;
class MainView;
class PrepareView;
class QAbstractButton;

namespace fenz {
class Alerts;
class Settings;
namespace ui {
class KeyboardRackAdapter;
}
}  // namespace fenz

class MainViewController : public BaseViewController,
                           public KeyboardDelegate,
                           public fenz::PrepareSteps,
                           public fenz::NoteRouter::Display {
  Q_OBJECT

 public:
  explicit MainViewController(QObject* parent = nullptr);
  ~MainViewController() override;

  // ---- wiring, before preparation
  // What preparation works with: the settings, the folders, the resources and the audio output.
  // The loop-work hook is the main screen's own.
  void setPrepareEnvironment(fenz::PrepareEnvironment env);
  // The MIDI layer's answers: rebuild the controller mappings, and whether a MIDI input holds a
  // note of an instrument. Unset until MIDI exists.
  void setMidiHooks(std::function<void()> initializeMappings, std::function<bool(int note, int instrument)> isKeyOn);
  // The About page (made by the main screen unless given).
  AboutViewController* aboutViewController() const { return aboutViewController_; }
  // Mail, alerts and the patch-file loader for the screens (ScreenServices.h).
  void setScreenServices(fenz::ScreenServices services) { services_ = std::move(services); }
  const fenz::ScreenServices& screenServices() const { return services_; }
  // Where the screens tell the user of a problem (the delegate's alerts; not owned), or null.
  fenz::Alerts* alerts() const { return alerts_; }
  void setAlerts(fenz::Alerts* alerts) { alerts_ = alerts; }

  // ---- preparation (start-up thread)
  void prepare(PrepareView* progressView);
  // The limit of voices in release for the machine; after every change of sound.
  void adjustEngineToHardwareAndParams();
  // The main view's start-up rotation: a desktop window is always landscape, so nothing turns.
  void setTransformRight(bool right);

  unsigned cpuSpeed() const { return prepared_.cpuSpeed; }
  unsigned memSize() const { return prepared_.memSize; }
  int currentInstrument() const { return currentInstrument_.load(std::memory_order_relaxed); }
  int currentPrgIdx() const { return currentPrgIdx_; }
  const std::string& mediaDir() const { return env_.folders.mediaDir; }
  const std::string& recordsDir() const { return env_.folders.recordsDir; }
  // Where the user's bank file and the recordings live.
  const std::string& privateDir() const { return env_.folders.privateDir; }
  AudioRack* rack() const { return rack_; }
  AudioManager* audioManager() const { return audioManager_; }
  fenz::LoopWorkState& loopWorkState() { return loopWork_; }
  const fenz::Prepared& prepared() const { return prepared_; }
  fenz::NoteRouter* noteRouter() const { return noteRouter_.get(); }
  // The playing keyboard's velocity setting, for the MIDI thread.
  bool playingKeyboardUsesVelocity() const { return useVelocity_.load(std::memory_order_relaxed); }
  // Publishes the playing keyboard's performer and velocity setting for the MIDI thread: after
  // every change the main screen makes, and on the delegate's 40 ms timer for the keys panel's
  // velocity switch, which sets the keyboards without the main screen.
  void publishPlayingKeyboard();

  // ---- keyboards (KeyboardDelegate): perfKeysView is the form's KeyboardView and plays the
  // keyboard performer, transKeysView its DualKeyboardView and plays the transposing one
  int getInstrument() override { return currentInstrument(); }
  int getPerformerIdxForKeyboardView(KeyboardView* view) override;
  bool isTransPerformer(KeyboardView* view) override { return view && view == transKeysView_; }
  int performerOf(const KeyboardView* view) const;
  KeyboardView* keysView() const { return keysView_; }
  KeyboardView* dualKeysView() const { return dualKeysView_; }
  KeyboardView* perfKeysView() const { return perfKeysView_; }
  KeyboardView* transKeysView() const { return transKeysView_; }
  void updateKeyboards();
  void swapKeyViews();
  void showDualKeyboard();
  void loadKeyMapFromLastEdits();
  // Releases hold on both keyboards.
  void releaseHold();

  // ---- performers
  int getPerformerIdxForTimbre(int instrument) const;
  int getPerformerIdxForSequencer(bool forSequencer) const;
  bool isTransposing(int instrument) const;
  bool isArpOn(int instrument) const;

  // ---- programs and instruments
  void setCurrentPrgIdx(int program);
  void selectProgram(int program, int instrument);
  void setCurrentInstrument(int instrument);
  void compare(QObject* sender);
  bool inCompare() const;

  // ---- screens
  void showPerformView(QObject* sender);
  void showKeysView(QObject* sender);
  void showXYView(QObject* sender);
  void showTapeView(QObject* sender);
  void showSoundView(QObject* sender);
  void showSettingsView(QObject* sender);
  void showMediaView(QObject* sender);
  void showITunesView(QObject* sender);
  void showEditView(QObject* sender);
  void showSaveView(QObject* sender);
  void showAboutView(QObject* sender);
  void hideAboutView(QObject* sender);
  void showMainView();
  void removeLastView();
  void prepareForViewController(BaseViewController* controller, QAbstractButton* button, int keysHeight,
                                int backImageIdx);
  fenz::ui::Image getImage(const QString& name) const;
  void updateController() override;
  BaseViewController* lastViewController() const { return lastViewController_; }
  BaseViewController* screen(fenz::ScreenSlot slot) const;
  QAbstractButton* menuButton(fenz::MenuRole role) const;
  QAbstractButton* menuPositionButton(int position) const;
  MainView* mainView();

  // ---- the calls into later screens (each does nothing and logs once while its screen is absent)
  void showAmp(QObject* sender);
  void showFilter(QObject* sender);
  void saveName(const QString& name);
  void selectSound(int program);
  void tapeRecord(QObject* sender);
  void tapePlay(QObject* sender);
  void selectName(const QString& fileName);
  void renameMedia(QObject* sender);
  void importSonomaPasteboard();
  void continueAfterSoundCloudLogin();
  void updateMediaController();

  // ---- PrepareSteps (main thread, during preparation)
  void applyPlayMode(AudioRack& rack, int mode) override;
  void prepareGeometry() override;
  void setExpressionParam(int param, int group) override;
  void loadMenuImages() override;
  void prepareMenu() override;
  void prepareScreens() override;
  void removeAboutView() override;

  // ---- NoteRouter::Display (main thread)
  void showMidiKeyOn(uint16_t key, float velocity, int64_t time) override;
  void showMidiKeyOff(uint16_t key, int64_t time) override;

 protected:
  QWidget* loadView() override;
  void viewDidLoad() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  fenz::Settings& settings() const;
  void showScreen(fenz::ScreenId id, QObject* sender);
  BaseViewController* screenFor(fenz::ScreenSlot slot, const char* operation);
  BaseViewController*& slotRef(fenz::ScreenSlot slot) { return screens_[static_cast<size_t>(slot)]; }
  void placeFixedScreens();
  void setLit(QAbstractButton* button, bool lit);
  void unlightPanelButtons(bool andSave);
  void setMainBackground(const char* imageName);
  void placeKeyboard(int height);
  void refreshFixedScreens();
  void rePressStoredKeys(int program, int instrument);
  void pressKeyMap(const unsigned char* keyMap);
  void applyStoredPlayMode();
  void refreshMidiMappings();
  void logMissingOnce(const char* operation);
  // The screen in the slot as the interface an operation calls, or null (logged once).
  template <class T>
  T* screenAs(fenz::ScreenSlot slot, const char* operation) {
    T* s = dynamic_cast<T*>(screen(slot));
    if (!s) logMissingOnce(operation);
    return s;
  }

  fenz::PrepareEnvironment env_;
  fenz::Prepared prepared_;
  AudioManager* audioManager_ = nullptr;
  AudioRack* rack_ = nullptr;
  std::unique_ptr<fenz::ui::KeyboardRackAdapter> keyboardRack_;
  std::unique_ptr<fenz::NoteRouter> noteRouter_;
  fenz::LoopWorkState loopWork_;
  std::atomic<bool> useVelocity_{true};

  // Read by the MIDI thread's questions too; written only on the main thread.
  std::atomic<int> currentInstrument_{0};
  int currentPrgIdx_ = 0;
  std::array<bool, 3> inCompare_{};
  bool arpWasOn_ = false;
  unsigned char tempKeyMap_[128] = {};

  // The form's keyboards; the one out of view is parentless and the main screen deletes it.
  QPointer<KeyboardView> perfKeysView_;
  QPointer<KeyboardView> transKeysView_;
  KeyboardView* keysView_ = nullptr;
  KeyboardView* dualKeysView_ = nullptr;
  std::function<void()> initializeMappings_;
  std::function<bool(int, int)> midiIsKeyOn_;

  std::array<QPointer<QAbstractButton>, fenz::kMenuPositions> buttons_{};
  std::array<QAbstractButton*, fenz::kMenuRoleCount> roleButtons_{};
  fenz::ui::Image buttonImageOn_, buttonImageOff_;
  std::array<QRect, fenz::kScreenSlots> fixedFrames_{};  // the tablet's areas of its fixed screens

  std::array<BaseViewController*, fenz::kScreenSlots> screens_{};
  BaseViewController* lastViewController_ = nullptr;
  AboutViewController* aboutViewController_ = nullptr;
  fenz::Alerts* alerts_ = nullptr;
  std::vector<std::string> missingLogged_;
  fenz::ScreenServices services_;
};
