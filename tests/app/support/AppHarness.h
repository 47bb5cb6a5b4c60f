#pragma once
// The whole application in a test: the delegate started on a fresh install in a temporary folder,
// the probe given a machine, the audio through a manual null output, alerts recorded, and screens
// that record what the main screen asks of them. The shared audio manager and rack are ended with
// it.

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/delegate/Alerts.h"
#include "app/delegate/FenzSynthAppDelegate.h"
#include "app/main/MainViewController.h"
#include "app/screens/ScreenInterfaces.h"
#include "app/screens/ScreenRegistry.h"
#include "app/support/AppTestKit.h"
#include "host/audio/AudioManager.h"
#include "host/rack/AudioRack.h"
#include "platform/audio_output/NullOutput.h"
#include "platform/main_thread/QtMainThreadPoster.h"
#include "ui/DeviceFamily.h"
#include "ui/views/BaseViewController.h"

namespace fenz::test {

// The calls the fakes saw, in order: "perform.updateController", "media.selectName take.wav".
using CallLog = std::vector<std::string>;

// Keeps a copy of each alert, so that a test can look at it later and no window waits for an
// answer.
class RecordingAlerts final : public Alerts {
 public:
  std::vector<Alert> shown;
  void show(const Alert& alert) override { shown.push_back(alert); }
};

// A screen of the perform family (wheels, and the keys and tape panels).
class FakePerformScreen final : public BaseViewController,
                                public WheelsScreen,
                                public KeysPanelScreen,
                                public TapeScreen {
 public:
  // The log is kept by reference, so it has to outlive the screen.
  FakePerformScreen(std::string name, QSize size, CallLog& log) : name_(std::move(name)), size_(size), log_(log) {}
  void updateController() override { note("updateController"); }
  void updateGuiFromParams() override { note("updateGuiFromParams"); }
  void updateWheels() override { note("updateWheels"); }
  void showKeysSubview() override { note("showKeysSubview"); }
  void showTapeSubview() override { note("showTapeSubview"); }
  void record(QObject*) override { note("record"); }
  void play(QObject*) override { note("play"); }

 protected:
  QWidget* loadView() override;

 private:
  void note(const std::string& what) { log_.push_back(name_ + "." + what); }
  std::string name_;
  QSize size_;
  CallLog& log_;
};

// Any other screen: sounds, settings, media, patch files and the editors.
class FakePanelScreen final : public BaseViewController,
                              public SoundsScreen,
                              public MediaScreen,
                              public SoundEditorScreen {
 public:
  FakePanelScreen(std::string name, QSize size, CallLog& log) : name_(std::move(name)), size_(size), log_(log) {}
  void updateController() override { note("updateController"); }
  void updateGuiFromParams() override { note("updateGuiFromParams"); }
  void selectSound(int p) override { note("selectSound " + std::to_string(p)); }
  void selectName(const QString& n) override { note("selectName " + n.toStdString()); }
  void rename(QObject*) override { note("rename"); }
  void importSonomaPasteboard() override { note("importSonomaPasteboard"); }
  void continueAfterSoundCloudLogin() override { note("continueAfterSoundCloudLogin"); }
  void showOsc(QObject*) override { note("showOsc"); }
  void showFilter(QObject*) override { note("showFilter"); }
  void showAmp(QObject*) override { note("showAmp"); }
  void showLast() override { note("showLast"); }
  void save(QObject*) override { note("save"); }
  void saveName(const QString& n) override { note("saveName " + n.toStdString()); }
  void setPageIndex(EditorPage page, int index) override {
    note("setPageIndex " + std::to_string(int(page)) + " " + std::to_string(index));
  }

 protected:
  QWidget* loadView() override;

 private:
  void note(const std::string& what) { log_.push_back(name_ + "." + what); }
  std::string name_;
  QSize size_;
  CallLog& log_;
};

class AppHarness {
 public:
  explicit AppHarness(ui::DeviceFamily family = ui::DeviceFamily::kTablet,
                      std::optional<uint64_t> mhz = uint64_t{2400}) {
    // Set first, since registerAllScreens() and the menu depend on the family.
    ui::setDeviceFamily(family);
    Settings::setShared(&install.settings);
    setMainThreadPoster(&poster);
    options.settings = &install.settings;
    options.folders = install.folders;
    options.resourceDir = FENZ_RESOURCE_DIR;
    // The 8 is widened before the shift because 8 << 30 is 8589934592, more than 32 bits can hold.
    options.readers = fakeMachine("x86_64", mhz, uint64_t{8} << 30);
    // The lambda captures this, so the harness must stay where it was built.
    options.makeOutput = [this] {
      auto out = std::make_unique<NullOutput>(NullOutput::Options{NullOutput::Mode::Manual, 256, 4096});
      // Ownership goes to the caller. The harness keeps a plain pointer for stepping the output by
      // hand, good just as long as the new owner keeps it.
      output = out.get();
      return out;
    };
    options.alerts = &alerts;
    options.midiService = "none";
  }

  ~AppHarness() {
    // Start-up preparation has to be over before the objects it may use are destroyed. The
    // delegate is null if the test never called start().
    if (delegate) delegate->waitForPreparation();
    // Audio stops before the rack is destroyed, so that no render reaches a rack that is gone.
    if (AudioManager* m = AudioManager::sharedManager()) m->stopAudio();
    FenzSynthAppDelegate::destroyMidiHandlers();
    // Done here and not left to the member's own destruction: calls is declared after the delegate
    // and would be destroyed before it, while screens may still write into it.
    delegate.reset();
    AudioRack::destroy();
    AudioManager::destroy();
    clearScreenRegistry();
    setMainThreadPoster(nullptr);
    Settings::setShared(nullptr);
    // Back to the default family, so the next test does not inherit the phone.
    ui::setDeviceFamily(ui::DeviceFamily::kTablet);
  }

  // Registers recording screens for every slot, sized for the family.
  void registerAllScreens() {
    // Read once, at registration: the sizes follow the family the constructor has set.
    const bool phone = ui::isPhone();
    // Returns a factory that runs later, when the main screen builds the slot. It keeps the name
    // as a bare pointer, which is fine for the string literals passed below; the new screen
    // belongs to whoever called the factory.
    auto perform = [this](const char* name, QSize size) {
      return [this, name, size](MainViewController&) -> BaseViewController* {
        return new FakePerformScreen(name, size, calls);
      };
    };
    auto panel = [this](const char* name, QSize size) {
      return [this, name, size](MainViewController&) -> BaseViewController* {
        return new FakePanelScreen(name, size, calls);
      };
    };
    const QSize upper = phone ? QSize(480, 124) : QSize(420, 268);
    const QSize right = phone ? QSize(480, 200) : QSize(496, 200);
    registerScreen(ScreenSlot::kPerform, perform("perform", upper));
    registerScreen(ScreenSlot::kKeys, perform("keys", phone ? upper : QSize(302, 268)));
    registerScreen(ScreenSlot::kXY, perform("xy", phone ? upper : QSize(302, 268)));
    // Tape belongs with the perform screens on the phone but stands in the right-hand panel on the
    // tablet, so its size comes from a different group.
    registerScreen(ScreenSlot::kTape, perform("tape", phone ? upper : right));
    registerScreen(ScreenSlot::kSounds, panel("sounds", right));
    registerScreen(ScreenSlot::kSettings, panel("settings", right));
    registerScreen(ScreenSlot::kMedia, panel("media", phone ? QSize(480, 280) : right));
    registerScreen(ScreenSlot::kPatchFiles, panel("patchFiles", phone ? QSize(480, 280) : right));
    registerScreen(ScreenSlot::kEdit, panel("edit", phone ? QSize(480, 240) : QSize(528, 200)));
    registerScreen(ScreenSlot::kEdit2, panel("edit2", right));
  }

  // The program's own output on JACK under clientName, as fenzsynth opens it from the settings,
  // and with midi its MIDI on JACK too.
  void useJack(const std::string& clientName, bool midi = false) {
    options.makeOutput = nullptr;
    options.output.api = "jack";
    options.output.clientName = clientName;
    if (midi) options.midiService = "jack";
  }

  // Starts the program and waits for the main screen.
  bool start(const QUrl& launchUrl = QUrl()) {
    delegate = std::make_unique<FenzSynthAppDelegate>(options);
    // Connected before the launch, so a signal sent while launching is not missed.
    QObject::connect(delegate.get(), &FenzSynthAppDelegate::mainScreenShown, [this] { shown = true; });
    delegate->didFinishLaunching(launchUrl);
    // The result is false if the main screen did not appear, which is why tests check it before
    // going on.
    return runEventLoopUntil([this] { return shown; });
  }

  // Valid after start(), as there is no delegate before it.
  MainViewController& main() { return *delegate->mainViewController(); }
  AudioRack& rack() { return *AudioRack::sharedRack(); }
  // Renders so that queued events reach the engine.
  void render(int frames = 2048) {
    // Before the audio has asked for an output there is nothing to step, and the call does
    // nothing.
    if (output) output->step(static_cast<uint32_t>(frames));
  }
  // The calls seen since the last take.
  CallLog takeCalls() { return std::exchange(calls, {}); }

  // The poster, settings and alerts are handed out as pointers, so they are declared before the
  // delegate and outlive it.
  QtMainThreadPoster poster;
  FreshInstall install;
  RecordingAlerts alerts;
  FenzSynthAppDelegate::Options options;
  std::unique_ptr<FenzSynthAppDelegate> delegate;
  NullOutput* output = nullptr;
  CallLog calls;
  bool shown = false;
};

}  // namespace fenz::test
