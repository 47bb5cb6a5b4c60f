#pragma once
// The on-screen keyboard without its widget: the playing state (256 key-down slots, the free and
// in-use sets, the touch map, the highlight pools), the modes (velocity, lock, hold), the expression
// drag and the scroll model, and the algorithms that turn presses, releases and touches into the
// rack's key calls. The widget owns one, feeds it touches in view coordinates, moves itself to
// frame(), and paints the keys picture over keyArea() and the highlights of the paint list.
//
// Keys: view key k is MIDI key 36 + k (view keys 0..76 are shown); calls from outside take MIDI keys.
// Every key reaching the rack is a MIDI key within 0..127. Sources are the rack's event sources
// (0 on-screen, 1 MIDI, 2 internal replay); times are the audio host's sample times.
//
// Main thread only: MIDI notes reach it as calls that the application posts to the main thread in
// arrival order. Nothing allocates after construction.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "ui/DeviceFamily.h"
#include "ui/ModelGeometry.h"
#include "ui/keyboard/KeyHighlights.h"
#include "ui/keyboard/KeySlotSet.h"
#include "ui/keyboard/KeyTouchMap.h"
#include "ui/keyboard/KeyboardHitTest.h"
#include "ui/keyboard/KeyboardPorts.h"
#include "ui/keyboard/KeyboardScroll.h"
#include "ui/keyboard/KeyboardSettings.h"

namespace fenz {
class Settings;
}

namespace fenz::ui {

// A touch's phase as the model sees it (the widget converts the touch model's phases).
enum class KeyTouchPhase { kBegan, kMoved, kStationary, kEnded, kCancelled };

// One touch of a touch event, in view coordinates.
struct KeyboardTouch {
  TouchId id = 0;
  ModelPoint location;
  ModelPoint previous;
  KeyTouchPhase phase = KeyTouchPhase::kBegan;
};

// One key held: by a finger, by hold mode, or by a programmatic or MIDI press.
struct KeyDown {
  float pos = 0.0f;          // x of the pressing touch, kScrolling once it scrolls the keyboard
  int highlight = -1;        // the highlight lighting the key, or -1
  int keyNumber = 0;         // view key
  bool holdRelease = false;  // with hold on, releasing this slot's touch releases the key
  int performer = 0;         // the performer the key went to: its key-off goes there too
  int source = 0;            // the event source of the note the key sounds: its key-off carries it too
};

class KeyboardModel {
 public:
  static constexpr int kSlots = 256;
  static constexpr int kTransposition = kKeyboardTransposition;
  static constexpr int kCountKeys = kKeyboardCountKeys;
  static constexpr float kScrolling = 1e9f;
  static constexpr int kDeadZone = 50;                // points a finger moves before it scrolls
  static constexpr float kExpressionTravel = 200.0f;  // points of vertical drag from 0 to 1

  KeyboardModel(DeviceFamily family, KeyboardKind kind, KeyboardRack& rack, KeyboardClock& clock);

  // The owner's answers (the delegate) and the widget; either may be null. Without roles the
  // keyboard logs "KeyboardView without delegate!" and plays instrument 0, performer 0.
  void setRoles(KeyboardRoles* roles) { roles_ = roles; }
  void setObserver(KeyboardObserver* observer) { observer_ = observer; }
  // Where set-up reads the modes, the width step and the scroll position and where changes to them
  // are stored; without settings set-up takes the registered defaults and nothing is stored.
  void setSettings(Settings* settings) { settings_ = settings; }

  // ---- set-up: the frame from the interface file (origin and height kept, the width from the
  // stored step), the container's width, the stored modes and scroll position
  void setUp(const ModelRect& frame, float containerWidth);

  // ---- modes
  bool useVelocity() const { return modes_.useVelocity; }
  void setUseVelocity(bool on);  // stored under "Use Velocity"
  bool locked() const { return locked_; }
  void setLocked(bool on);  // stored under "Keyboard Lock"
  bool isHold() const { return hold_; }
  // Switching hold off releases every key first.
  void setHold(bool on);
  bool useWhiteBetweenBlack() const { return modes_.useWhiteBetweenBlack; }
  void setUseWhiteBetweenBlack(bool on) { modes_.useWhiteBetweenBlack = on; }
  int expressionParamIdx() const { return expressionParamIdx_; }
  void setExpressionParamIdx(int idx) { expressionParamIdx_ = idx; }
  int expressionGroupIdx() const { return expressionGroupIdx_; }
  void setExpressionGroupIdx(int idx) { expressionGroupIdx_ = idx; }

  int getInstrument() const;
  int getPerformerIdx() const;
  std::string_view getDefaultScrollName() const { return defaultScrollName(kind_); }

  // ---- playing (keys are MIDI keys)
  // At the current sample time with velocity 0.75 exactly, without a touch.
  void pressKey(int key, int source);
  // With the given velocity and time, without a touch (the MIDI echo: source 1).
  void pressKey(int key, float velocity, int64_t time, int source);
  // The first held slot of the key, preferring one pressed from the same source, released at the
  // current sample time (the MIDI echo passes its note's time, which is not used). A MIDI note-off
  // (source 1) releases only a key pressed from MIDI: a key held on screen keeps sounding.
  void releaseKey(int key, int source);
  void releaseKey(int key, int64_t time, int source);
  // The common press of a view key; pos and touch for a touch press. Answers the slot, or -1 when
  // the press was dropped (every slot holds another key).
  int pressKey(int viewKey, float velocity, const ModelPoint* pos, std::optional<TouchId> touch, int64_t time,
               int source);
  void upForDownIndex(int slot, int source);
  void upForDownIndex(int slot, int64_t time, int source);
  // Releases every held key, each with the source of its own key-on, so that the rack's echo to MIDI
  // out sends a note-off for exactly the notes it sent.
  void allKeysOff();
  bool isKeyDown(int key) const;
  // Whether a slot holds the key pressed from source; unlike isKeyDown, for every MIDI key 0..127.
  bool isKeyDownFrom(int key, int source) const;
  int keyDownIdxForKey(int key) const;
  int getLowestKeyDownNumber() const;
  int calcKeyForPoint(ModelPoint p, float* velocity) const;

  // ---- touches (view coordinates)
  void touchesBegan(std::span<const KeyboardTouch> touches);
  void touchesMoved(std::span<const KeyboardTouch> touches);
  void touchesEnded(std::span<const KeyboardTouch> touches) { touchesFinish(touches, KeyTouchPhase::kEnded); }
  void touchesCancelled(std::span<const KeyboardTouch> touches) { touchesFinish(touches, KeyTouchPhase::kCancelled); }
  void touchesFinish(std::span<const KeyboardTouch> touches, KeyTouchPhase phase);
  void movedIdx(int slot, ModelPoint from, ModelPoint to, TouchId touch);

  // ---- scrolling and size
  float getVirtualCenter() const { return scroll_.virtualCenterX(); }
  void setVirtualCenter(float x);
  void scrollOctInc();
  void scrollOctDec();
  void scrollOctaves(float n);
  // Brings the lowest held key just inside the left end of the visible window.
  void scrollToLowestKeyDown();
  void saveVirtualPositionToDefaults() const;
  // The next of the four widths, keeping the scroll position in octaves from the low end.
  void increaseWidth();
  // The container's width changed (a resized window): the view is laid out again at the same width
  // step, never narrower than the container, keeping the scroll position.
  void containerResized(float containerWidth);
  void calcDimensions() { scroll_.calcDimensions(); }
  void virtualCenterChanged();
  // The owner changed the view's height: the highlights go to the new key band.
  void adaptLayer(float height);

  // ---- for painting and for tests
  const ModelRect& frame() const { return scroll_.frame(); }
  // The band that holds the keys, in view coordinates: the keys picture is drawn over it.
  ModelRect keyArea() const;
  float relKeysHeight() const { return relKeysHeight_; }
  int keyboardWidthIdx() const { return widthIdx_; }
  int octaveDelta() const { return scroll_.octaveDelta(); }
  const KeyboardDimensions& dims() const { return scroll_.dims(); }
  KeyboardViewport viewport() const { return scroll_.viewport(); }
  const KeyHighlights& highlights() const { return highlights_; }
  const KeyDown& keyDown(int slot) const { return keyDowns_[slot]; }
  const KeySlotSet& keyDownsSet() const { return keyDownsSet_; }
  const KeySlotSet& keyUpsSet() const { return keyUpsSet_; }
  int slotForTouch(TouchId touch) const { return touchesDict_.slotFor(touch); }

 private:
  static int clampViewKey(int viewKey);
  static uint16_t midiKeyOf(int viewKey);
  static int viewKeyOf(int midiKey);
  bool inUse(int slot) const { return keyDownsSet_.contains(slot); }
  KeyDown& slotAt(int slot) { return keyDowns_[slot]; }
  int takeSlot(int viewKey, int64_t time);
  int findHeld(int viewKey, int source) const;
  void freeSlot(int slot);
  void lightSlot(int slot);
  void unlightSlot(int slot);
  void giveHighlight(int from, int to);
  KeyHitGeometry hitGeometry() const;
  void relayout(int widthIdx, float containerWidth);
  void changedArea(const ModelRect& r) const;
  void changedView() const;

  const DeviceFamily family_;
  const KeyboardKind kind_;
  KeyboardRack& rack_;
  KeyboardClock& clock_;
  KeyboardRoles* roles_ = nullptr;
  KeyboardObserver* observer_ = nullptr;
  Settings* settings_ = nullptr;

  KeyboardScroll scroll_;
  int widthIdx_ = 1;
  float relKeysHeight_ = 1.0f;
  KeyHitModes modes_;
  bool locked_ = false;
  bool hold_ = false;
  int expressionParamIdx_ = -1;
  int expressionGroupIdx_ = 0;

  std::array<KeyDown, kSlots> keyDowns_{};
  KeySlotSet keyUpsSet_;
  KeySlotSet keyDownsSet_;
  KeyTouchMap touchesDict_;
  KeyHighlights highlights_;
  bool exhaustionLogged_ = false;
};

}  // namespace fenz::ui
