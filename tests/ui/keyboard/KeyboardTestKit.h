#pragma once
// Test rig for the keyboard model: a rack that records the key calls and keeps the keys it was
// given as a performer would, a clock the test sets, the keyboard's role, and an observer that
// records what the model asked to repaint.

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "ui/keyboard/KeyboardModel.h"

namespace fenz::ui::test {

struct RackCall {
  char kind;  // 'n' key on, 'f' key off
  int64_t time;
  int key;
  float velocity;
  int performer;
  int source;
  bool operator==(const RackCall&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const RackCall& c) {
  return os << c.kind << "(t " << c.time << ", key " << c.key << ", v " << c.velocity << ", p " << c.performer << ", s "
            << c.source << ")";
}

class RecordingRack : public KeyboardRack {
 public:
  void keyOn(int64_t time, uint16_t key, float velocity, int performer, int source) override {
    calls.push_back({'n', time, key, velocity, performer, source});
    held.insert({key, performer});
  }
  void keyOff(int64_t time, uint16_t key, int performer, int source) override {
    calls.push_back({'f', time, key, 0.0f, performer, source});
    held.erase({key, performer});
  }
  bool isKeyOn(uint16_t key, int performer) const override { return held.count({key, performer}) > 0; }
  int getPerformerMode(int performer) const override {
    auto it = modes.find(performer);
    return it == modes.end() ? 0 : it->second;
  }
  float getParamIdx(int p, int g, int i) const override {
    auto it = params.find({p, g, i});
    return it == params.end() ? 0.0f : it->second;
  }
  void setParamIdx(int p, int g, float v, int i) override { params[{p, g, i}] = v; }

  // The key calls since the last take.
  std::vector<RackCall> take() { return std::exchange(calls, {}); }
  // The arpeggiator of instrument 0 on (and transposing).
  void setArp(bool on, bool transpose) {
    params[{0, 2, 0}] = on ? 1.0f : 0.0f;
    params[{10, 2, 0}] = transpose ? 1.0f : 0.0f;
  }

  std::vector<RackCall> calls;
  std::set<std::pair<int, int>> held;  // (key, performer)
  std::map<int, int> modes;
  std::map<std::tuple<int, int, int>, float> params;
};

class TestClock : public KeyboardClock {
 public:
  int64_t currentSampleTime() const override { return now; }
  int64_t now = 1000;
};

class TestRoles : public KeyboardRoles {
 public:
  int getInstrument() const override { return instrument; }
  int getPerformerIdx() const override { return performer; }
  bool isTransPerformer() const override { return trans; }
  int instrument = 0;
  int performer = 0;
  bool trans = false;
};

class RecordingObserver : public KeyboardObserver {
 public:
  void keyboardAreaChanged(const ModelRect& area) override { areas.push_back(area); }
  void keyboardViewChanged() override { ++viewChanges; }
  void keyboardFrameChanged(const ModelRect& f) override { frame = f; }
  void keyboardViewportChanged(float l, float w) override {
    left = l;
    width = w;
    ++viewports;
  }
  std::vector<ModelRect> areas;
  int viewChanges = 0;
  ModelRect frame;
  float left = -1.0f;
  float width = -1.0f;
  int viewports = 0;
};

// A tablet keyboard 200 points high at width step 1 (2400 points) in a 1024-point container,
// scrolled to its stored default (2 octaves from the low end: view white key 0 is MIDI key 48),
// with no settings.
struct KeyboardRig {
  static constexpr float kContainer = 1024.0f;
  static constexpr float kHeight = 200.0f;

  explicit KeyboardRig(DeviceFamily family = DeviceFamily::kTablet, KeyboardKind kind = KeyboardKind::kMain)
      : model(family, kind, rack, clock) {
    model.setRoles(&roles);
    model.setObserver(&observer);
    model.setUp({0.0f, 0.0f, 0.0f, kHeight}, kContainer);
    rack.take();
  }

  float whiteKey() const { return model.dims().whiteKeyWidth; }
  // A point in the lower zone of white key n of the view (0 = leftmost), f across it.
  ModelPoint white(int n, float f = 0.5f) const { return {(static_cast<float>(n) + f) * whiteKey(), kHeight * 0.9f}; }
  // The view point at a container x.
  ModelPoint atContainerX(float x, float y = kHeight * 0.9f) const { return {x - model.frame().x, y}; }
  int midiKeyAt(ModelPoint p) const { return model.calcKeyForPoint(p, nullptr) + KeyboardModel::kTransposition; }

  void touch(TouchId id, ModelPoint p) {
    const KeyboardTouch t{id, p, p, KeyTouchPhase::kBegan};
    model.touchesBegan(std::span(&t, 1));
  }
  void move(TouchId id, ModelPoint from, ModelPoint to) {
    const KeyboardTouch t{id, to, from, KeyTouchPhase::kMoved};
    model.touchesMoved(std::span(&t, 1));
  }
  void lift(TouchId id, ModelPoint p) {
    const KeyboardTouch t{id, p, p, KeyTouchPhase::kEnded};
    model.touchesEnded(std::span(&t, 1));
  }
  // The lit highlights' frames, in paint order.
  std::vector<ModelRect> litFrames() const {
    std::vector<ModelRect> v;
    for (int i = 0; i < model.highlights().litCount(); ++i)
      v.push_back(model.highlights().at(model.highlights().litAt(i)).frame);
    return v;
  }
  // The MIDI key shown under a lit highlight (its centre, in the lower zone for white keys, the
  // upper for black ones).
  int keyUnder(const ModelRect& r, bool black) const {
    return midiKeyAt({r.x + r.w / 2.0f, black ? kHeight * 0.3f : kHeight * 0.9f});
  }

  RecordingRack rack;
  TestClock clock;
  TestRoles roles;
  RecordingObserver observer;
  KeyboardModel model;
};

class KeyboardFixture : public testing::Test, public KeyboardRig {};

}  // namespace fenz::ui::test
