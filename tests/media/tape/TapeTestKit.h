#pragma once
// The whole program with its screens as the program registers them and the tape screen shown, on
// a hand-stepped output and a hand-stepped interface clock: notes played into the rack as the
// keyboard plays them, blocks rendered (and heard) by hand, the recorder's timers moved on by hand,
// and touches on its buttons as a finger gives them.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/support/AppHarness.h"
#include "engine/sequencer/SeqElements.h"
#include "host/MidiOut.h"
#include "host/MidiOutProtocol.h"
#include "host/sequencer/AudioSequencer.h"
#include "media/tape/ClickSubviewController.h"
#include "media/tape/TapeSubviewController.h"
#include "media/tape/TapeViewController.h"
#include "ui/keyboard/KeyboardView.h"
#include "ui/support/FakeUiClock.h"
#include "ui/support/Touches.h"

namespace fenz::test {

// The keys and controllers the rack sends to MIDI out, kept without allocating (the sequencer
// sends from the render thread).
class RecordingMidiOut final : public MidiOutProtocol {
 public:
  struct Sent {
    int kind;  // 1 key on, 2 key off, 3 pitch bend, 4 controller
    int number;
    float value;
  };
  void keyOn(int64_t, uint16_t key, float v) override { add({1, key, v}); }
  void keyOff(int64_t, uint16_t key) override { add({2, key, 0.0f}); }
  void pitchBend(int64_t, float v) override { add({3, -1, v}); }
  void controller(int64_t, int n, float v) override { add({4, n, v}); }
  std::vector<Sent> take() {
    std::lock_guard<std::mutex> g(m_);
    std::vector<Sent> out(sent_.begin(), sent_.begin() + static_cast<std::ptrdiff_t>(count_));
    count_ = 0;
    return out;
  }
  std::vector<int> keysOn() {
    std::vector<int> keys;
    for (const Sent& s : take())
      if (s.kind == 1) keys.push_back(s.number);
    return keys;
  }

 private:
  void add(Sent s) {
    std::lock_guard<std::mutex> g(m_);
    if (count_ < sent_.size()) sent_[count_++] = s;
  }
  std::mutex m_;
  std::array<Sent, 1024> sent_{};
  size_t count_ = 0;
};

// What a MIDI take holds, read from its part.
struct TakeEvent {
  int type;  // SeqEventType: 1 key on, 2 key off, 3 pitch bend, 4 controller
  int64_t time;
  int number;  // key, or controller
  int group, param;
  float value;
};
inline std::vector<TakeEvent> eventsOf(SeqPart* part) {
  std::vector<TakeEvent> out;
  for (SeqEvent* e = AudioSequencer::getFirstEvent(part); e; e = AudioSequencer::getNextEvent(e))
    out.push_back({e->type, e->time, e->type <= 2 ? e->key : e->controller, e->group, e->param, e->value});
  return out;
}
inline std::vector<int> keysOf(SeqPart* part) {
  std::vector<int> keys;
  for (const TakeEvent& e : eventsOf(part))
    if (e.type == 1) keys.push_back(e.number);
  return keys;
}

inline std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::vector<std::string> filesIn(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct TapeRigOptions {
  ui::DeviceFamily family = ui::DeviceFamily::kTablet;
  uint64_t mhz = 2400;
  uint64_t memoryBytes = uint64_t{8} << 30;  // 120 s of tape; 100,000,000 bytes give 30 s
  bool fakeMediaScreen = true;               // a recording media screen in the media slot
};

class TapeRig {
 public:
  explicit TapeRig(TapeRigOptions o = {}) : app(o.family, o.mhz) {
    app.options.readers = fakeMachine("x86_64", o.mhz, o.memoryBytes);
    registerBuiltScreens();
    if (o.fakeMediaScreen)
      registerScreen(ScreenSlot::kMedia, [this](MainViewController&) -> BaseViewController* {
        return new FakePanelScreen("media", QSize(480, 280), app.calls);
      });
    started = app.start();
    if (!started) return;
    app.rack().midiOut()->addOut(&midi);
    main().showTapeView(nullptr);
  }
  ~TapeRig() {
    if (AudioRack::sharedRack()) app.rack().midiOut()->removeOut(&midi);
  }

  MainViewController& main() { return app.main(); }
  AudioRack& rack() { return app.rack(); }
  AudioManager& manager() { return *AudioManager::sharedManager(); }
  TapeViewController& tape() { return *dynamic_cast<TapeViewController*>(main().screen(ScreenSlot::kTape)); }
  TapeSubviewController& panel() { return *tape().tapeSubviewController(); }
  ClickSubviewController& clickPanel() {
    tape().showClickSubview();
    return *tape().clickSubviewController();
  }
  AudioSequencer* slot(int i) { return rack().getSequencer(i); }
  const AppFolders& folders() const { return app.install.folders; }

  // A finger down and up again in the middle of a button.
  void tap(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    auto* b = dynamic_cast<ui::TouchResponder*>(button);
    ASSERT_NE(b, nullptr);
    const QPointF at(button->width() / 2.0, button->height() / 2.0);
    t_ += 0.3;
    b->touchesBegan(touchAt(ui::TouchPhase::kBegan, at, t_));
    b->touchesEnded(touchAt(ui::TouchPhase::kEnded, at, t_ + 0.05));
  }
  // A drag on the recording view from x to x2 (points in the view).
  void drag(double x, double x2) {
    RecView* v = panel().recView();
    t_ += 0.3;
    v->touchesBegan(touchAt(ui::TouchPhase::kBegan, QPointF(x, 20), t_));
    v->touchesMoved(touchAt(ui::TouchPhase::kMoved, QPointF(x2, 20), t_ + 0.05));
    v->touchesEnded(touchAt(ui::TouchPhase::kEnded, QPointF(x2, 20), t_ + 0.1));
  }

  // Renders frames (the clock runs on with them); heard collects what the output played.
  void render(int frames, std::vector<int16_t>* heard = nullptr) {
    std::vector<int16_t> block(2 * 4096);
    while (frames > 0) {
      const int n = std::min(frames, 4096);
      app.output->step(static_cast<uint32_t>(n), block.data());
      if (heard) heard->insert(heard->end(), block.begin(), block.begin() + 2 * n);
      frames -= n;
    }
  }
  // A phrase on the playing keyboard, each note held for `frames` and followed by a short rest.
  void playPhrase(const std::vector<int>& keys, int frames = 8192) {
    for (int k : keys) {
      main().keysView()->pressKey(k, kSourceScreen);
      render(frames);
      main().keysView()->releaseKey(k, kSourceScreen);
      render(2048);
    }
  }
  // The interface's time moved on (the recorder's timers fire).
  void wait(double seconds) { clock.advance(seconds); }
  // Runs the main loop until done (the copy of Save comes back through it).
  bool until(const std::function<bool()>& done) { return runEventLoopUntil(done, 20.0); }

  FakeUiClock clock;
  AppHarness app;
  RecordingMidiOut midi;
  bool started = false;

 private:
  double t_ = 100.0;
};

// Holds the tape's background save until released (at the latest when it goes, so that a test that
// fails while it holds does not leave the save thread waiting). Declare it after the rig.
class SaveGate {
 public:
  explicit SaveGate(AudioManager& m) : manager_(m) { manager_.tape().setSaveHook(&SaveGate::hold, this); }
  ~SaveGate() {
    release();
    manager_.tape().setSaveHook(nullptr, nullptr);
  }
  void release() {
    std::lock_guard<std::mutex> lk(m_);
    open_ = true;
    cv_.notify_all();
  }

 private:
  static void hold(void* self) {
    auto* g = static_cast<SaveGate*>(self);
    std::unique_lock<std::mutex> lk(g->m_);
    g->cv_.wait(lk, [g] { return g->open_; });
  }
  AudioManager& manager_;
  std::mutex m_;
  std::condition_variable cv_;
  bool open_ = false;
};

inline int peakOf(const std::vector<int16_t>& v, size_t from = 0, size_t to = SIZE_MAX) {
  int p = 0;
  for (size_t i = from; i < v.size() && i < to; ++i) p = std::max(p, std::abs(int(v[i])));
  return p;
}

}  // namespace fenz::test
