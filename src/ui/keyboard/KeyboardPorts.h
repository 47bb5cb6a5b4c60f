#pragma once
// What the keyboard model calls out to. The model knows the rack, the sample clock, the keyboard's
// role (which instrument and performer it plays) and the widget that paints it only through these
// small interfaces: the production adapters forward to the rack and the audio host, the widget adapts
// its delegate and listener, and tests record the calls.

#include <cstdint>

#include "ui/ModelGeometry.h"

namespace fenz::ui {

// The rack's key and parameter operations that the keyboard uses. Keys are MIDI keys 0..127.
class KeyboardRack {
 public:
  virtual ~KeyboardRack() = default;
  virtual void keyOn(int64_t time, uint16_t key, float velocity, int performer, int source) = 0;
  virtual void keyOff(int64_t time, uint16_t key, int performer, int source) = 0;
  virtual bool isKeyOn(uint16_t key, int performer) const = 0;
  virtual int getPerformerMode(int performer) const = 0;  // 0 polyphonic
  virtual float getParamIdx(int param, int group, int instrument) const = 0;
  virtual void setParamIdx(int param, int group, float value, int instrument) = 0;
};

// The audio host's sample clock.
class KeyboardClock {
 public:
  virtual ~KeyboardClock() = default;
  virtual int64_t currentSampleTime() const = 0;
};

// The keyboard's role, answered by its owner (the main screen): the instrument to address, the
// performer this keyboard plays, and whether it is the transposing keyboard.
class KeyboardRoles {
 public:
  virtual ~KeyboardRoles() = default;
  virtual int getInstrument() const = 0;
  virtual int getPerformerIdx() const = 0;
  virtual bool isTransPerformer() const = 0;
};

// What changed, so the widget repaints only that.
class KeyboardObserver {
 public:
  virtual ~KeyboardObserver() = default;
  // A highlight was lit, unlit or moved: repaint this rectangle (view coordinates).
  virtual void keyboardAreaChanged(const ModelRect& area) { (void)area; }
  // Every highlight moved or changed size: repaint the whole view.
  virtual void keyboardViewChanged() {}
  // The view's frame in its container changed: scrolling moves it, a width step resizes it.
  virtual void keyboardFrameChanged(const ModelRect& frame) { (void)frame; }
  // The visible window moved: left from 0 (lowest keys) to 1 (highest) in the scroll range, width in
  // octaves. The widget hands it to its listener.
  virtual void keyboardViewportChanged(float left, float width) {
    (void)left;
    (void)width;
  }
};

}  // namespace fenz::ui
