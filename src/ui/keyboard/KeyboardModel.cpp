// The keyboard model's set-up, modes and playing: presses, releases, hold, lock and the
// exclusive press, and the touches that drive them.

#include "ui/keyboard/KeyboardModel.h"

#include "common/FenzLog.h"
#include "engine/perform/ArpParams.h"
#include "platform/settings/Settings.h"

namespace fenz::ui {

namespace {
constexpr int kSourceMidi = 1;
constexpr int kSourceScreen = 0;
}  // namespace

KeyboardModel::KeyboardModel(DeviceFamily family, KeyboardKind kind, KeyboardRack& rack, KeyboardClock& clock)
    : family_(family), kind_(kind), rack_(rack), clock_(clock), relKeysHeight_(keyboardRelKeysHeight(family)) {
  keyUpsSet_.fill();
}

void KeyboardModel::setUp(const ModelRect& frame, float containerWidth) {
  const KeyboardPrefs prefs = readKeyboardPrefs(settings_, kind_);
  widthIdx_ = prefs.widthIdx;
  ModelRect f = frame;
  f.w = keyboardViewWidth(family_, widthIdx_, containerWidth);
  scroll_.layout(f, containerWidth);
  scroll_.setOctaveDelta(0);
  scroll_.setVirtualCenterX(scroll_.virtualCenterFor(prefs.scrollPosition));

  expressionParamIdx_ = -1;
  expressionGroupIdx_ = 0;
  touchesDict_.clear();
  keyDownsSet_.clear();
  keyUpsSet_.fill();
  highlights_.unlightAll();
  modes_.useWhiteBetweenBlack = true;
  modes_.useVelocity = prefs.useVelocity;
  locked_ = prefs.locked;
  hold_ = false;
  virtualCenterChanged();
  changedView();
}

// ---------------------------------------------------------------- modes and role

void KeyboardModel::setUseVelocity(bool on) {
  modes_.useVelocity = on;
  if (settings_) settings_->setBool(kUseVelocityKey, on);
}

void KeyboardModel::setLocked(bool on) {
  locked_ = on;
  if (settings_) settings_->setBool(kKeyboardLockKey, on);
}

void KeyboardModel::setHold(bool on) {
  if (hold_ && !on) allKeysOff();
  hold_ = on;
}

int KeyboardModel::getInstrument() const {
  if (roles_) return roles_->getInstrument();
  FenzLog("KeyboardView without delegate!");
  return 0;
}

int KeyboardModel::getPerformerIdx() const {
  if (roles_) return roles_->getPerformerIdx();
  FenzLog("KeyboardView without delegate!");
  return 0;
}

// ---------------------------------------------------------------- keys and slots

// Every key that can reach the rack lies within MIDI's 0..127: view keys -36..91.
int KeyboardModel::clampViewKey(int viewKey) {
  constexpr int lo = -kTransposition, hi = 127 - kTransposition;
  return viewKey < lo ? lo : (viewKey > hi ? hi : viewKey);
}

uint16_t KeyboardModel::midiKeyOf(int viewKey) {
  return static_cast<uint16_t>(clampViewKey(viewKey) + kTransposition);
}

// Keys from outside come into MIDI's range first, so that the slot, the release and the rack agree.
int KeyboardModel::viewKeyOf(int midiKey) {
  return (midiKey < 0 ? 0 : (midiKey > 127 ? 127 : midiKey)) - kTransposition;
}

// The first held slot of the view key pressed from source, or -1.
int KeyboardModel::findHeld(int viewKey, int source) const {
  for (int i = 0; i < keyDownsSet_.size(); ++i) {
    const int s = keyDownsSet_.at(i);
    if (keyDowns_[s].keyNumber == viewKey && keyDowns_[s].source == source) return s;
  }
  return -1;
}

// A free slot; when every slot is in use, the slot already holding the same key is taken over (its
// highlight stays); else the press is dropped, logged once until a slot comes free again. The
// taken-over note ends first, on its own performer with its own source, even when the new press is
// for the same performer: every key-on (and its echo to MIDI out) gets its key-off, and the new
// press then sounds afresh rather than being refused as a second key-on of a key already on.
int KeyboardModel::takeSlot(int viewKey, int64_t time) {
  if (!keyUpsSet_.empty()) {
    const int s = keyUpsSet_.first();
    keyUpsSet_.erase(s);
    slotAt(s).highlight = -1;
    return s;
  }
  for (int i = 0; i < keyDownsSet_.size(); ++i) {
    const int s = keyDownsSet_.at(i);
    const KeyDown& d = keyDowns_[s];
    if (d.keyNumber != viewKey) continue;
    rack_.keyOff(time, midiKeyOf(d.keyNumber), d.performer, d.source);
    keyDownsSet_.erase(s);
    touchesDict_.unmapSlot(s);
    return s;
  }
  if (!exhaustionLogged_) {
    FenzLog("Keyboard: all %d key slots are held; the press of key %d is dropped", kSlots, kTransposition + viewKey);
    exhaustionLogged_ = true;
  }
  return -1;
}

void KeyboardModel::freeSlot(int slot) {
  keyDownsSet_.erase(slot);
  keyUpsSet_.insert(slot);
  touchesDict_.unmapSlot(slot);
  exhaustionLogged_ = false;
}

void KeyboardModel::lightSlot(int slot) {
  KeyDown& d = slotAt(slot);
  const ModelRect frame = keyHighlightFrame(d.keyNumber, scroll_.octaveDelta(), scroll_.dims().whiteKeyWidth,
                                            scroll_.frame().h, relKeysHeight_);
  int h = d.highlight;
  if (h < 0) {
    h = highlights_.choose(keySemitone(d.keyNumber));
    const KeyHighlight& taken = highlights_.at(h);
    if (taken.inUse) {
      // All 20 of the semitone are lit: the twentieth moves here, and the key it lit no longer
      // owns it (its release must not put out this one).
      if (taken.owner >= 0) slotAt(taken.owner).highlight = -1;
      changedArea(taken.frame);
    }
  } else {
    changedArea(highlights_.at(h).frame);
  }
  highlights_.light(h, frame, slot);
  d.highlight = h;
  changedArea(frame);
}

void KeyboardModel::unlightSlot(int slot) {
  KeyDown& d = slotAt(slot);
  if (d.highlight >= 0 && highlights_.at(d.highlight).owner == slot) {
    changedArea(highlights_.at(d.highlight).frame);
    highlights_.unlight(d.highlight);
  }
  d.highlight = -1;
}

void KeyboardModel::giveHighlight(int from, int to) {
  KeyDown& src = slotAt(from);
  KeyDown& dst = slotAt(to);
  if (src.highlight < 0) return;
  if (dst.highlight >= 0 && dst.highlight != src.highlight) unlightSlot(to);
  dst.highlight = src.highlight;
  highlights_.setOwner(dst.highlight, to);
  src.highlight = -1;
}

void KeyboardModel::pressKey(int key, int source) {
  pressKey(viewKeyOf(key), kFixedVelocity, nullptr, std::nullopt, clock_.currentSampleTime(), source);
}

void KeyboardModel::pressKey(int key, float velocity, int64_t time, int source) {
  pressKey(viewKeyOf(key), velocity, nullptr, std::nullopt, time, source);
}

void KeyboardModel::releaseKey(int key, int source) {
  int slot = findHeld(viewKeyOf(key), source);
  // A MIDI note-off ends only a note from MIDI: a key held by a finger or by hold has its own
  // release, and the note it echoed to MIDI out needs that release's key-off.
  if (slot < 0 && source != kSourceMidi) slot = keyDownIdxForKey(key);
  if (slot >= 0) upForDownIndex(slot, clock_.currentSampleTime(), source);
}

void KeyboardModel::releaseKey(int key, int64_t /*time*/, int source) {
  releaseKey(key, source);
}

int KeyboardModel::pressKey(int viewKey, float velocity, const ModelPoint* pos, std::optional<TouchId> touch,
                            int64_t time, int source) {
  viewKey = clampViewKey(viewKey);
  const int slot = takeSlot(viewKey, time);
  if (slot < 0) return -1;
  KeyDown& d = slotAt(slot);
  d.pos = pos ? pos->x : 0.0f;

  const int instrument = getInstrument();
  const int performer = getPerformerIdx();
  const float arpOn = rack_.getParamIdx(kArpOn, kArpGroup, instrument);
  const float arpTranspose = rack_.getParamIdx(kArpTranspose, kArpGroup, instrument);
  const bool transPerformer = roles_ && roles_->isTransPerformer();
  const bool exclusive = (!arpSwitchIsOn(arpOn) && rack_.getPerformerMode(performer) != 0) ||
                         (arpIsTransposing(arpOn, arpTranspose) && transPerformer);

  d.keyNumber = viewKey;
  d.performer = performer;
  d.source = source;
  const uint16_t midiKey = midiKeyOf(viewKey);
  const bool wasOn = rack_.isKeyOn(midiKey, performer);
  d.holdRelease = hold_ && source != kSourceMidi && wasOn;

  if (d.holdRelease) {
    // Touching a held key again: the new slot takes over the old one's light and releases the key
    // when its touch lifts. The key sounds already; nothing is sent, and the note keeps its source.
    std::array<int16_t, KeySlotSet::kCapacity> held;
    const int n = keyDownsSet_.snapshot(held);
    for (int i = 0; i < n; ++i) {
      const int other = held[i];
      if (other == slot || keyDowns_[other].keyNumber != viewKey) continue;
      giveHighlight(other, slot);
      d.source = keyDowns_[other].source;
      freeSlot(other);
      break;
    }
  } else {
    if (expressionParamIdx_ >= 0) rack_.setParamIdx(expressionParamIdx_, expressionGroupIdx_, 0.0f, instrument);
    rack_.keyOn(time, midiKey, velocity, performer, source);
    if (viewKey >= 0 && viewKey < kCountKeys)
      lightSlot(slot);
    else
      unlightSlot(slot);
  }

  // A new key on a performer that plays one note at a time (or on the transposing keyboard while the
  // arpeggio transposes) lets go of the keys held before it; the new slot is not in use yet.
  if (hold_ && source != kSourceMidi && exclusive && !wasOn) allKeysOff();

  keyDownsSet_.insert(slot);
  if (touch) touchesDict_.map(*touch, slot);
  return slot;
}

void KeyboardModel::upForDownIndex(int slot, int source) {
  upForDownIndex(slot, clock_.currentSampleTime(), source);
}

void KeyboardModel::upForDownIndex(int slot, int64_t time, int source) {
  if (!inUse(slot)) return;
  KeyDown& d = slotAt(slot);
  if (hold_ && source != kSourceMidi && !d.holdRelease) return;
  rack_.keyOff(time, midiKeyOf(d.keyNumber), d.performer, d.source);
  unlightSlot(slot);
  freeSlot(slot);
}

void KeyboardModel::allKeysOff() {
  const int64_t time = clock_.currentSampleTime();
  std::array<int16_t, KeySlotSet::kCapacity> held;
  const int n = keyDownsSet_.snapshot(held);
  for (int i = 0; i < n; ++i) {
    const int slot = held[i];
    const KeyDown& d = keyDowns_[slot];
    rack_.keyOff(time, midiKeyOf(d.keyNumber), d.performer, d.source);
    freeSlot(slot);
    unlightSlot(slot);
  }
}

bool KeyboardModel::isKeyDown(int key) const {
  if (key < kTransposition) return false;
  return keyDownIdxForKey(key) >= 0;
}

bool KeyboardModel::isKeyDownFrom(int key, int source) const {
  return findHeld(viewKeyOf(key), source) >= 0;
}

int KeyboardModel::keyDownIdxForKey(int key) const {
  const int viewKey = viewKeyOf(key);
  for (int i = 0; i < keyDownsSet_.size(); ++i) {
    const int s = keyDownsSet_.at(i);
    if (keyDowns_[s].keyNumber == viewKey) return s;
  }
  return -1;
}

int KeyboardModel::getLowestKeyDownNumber() const {
  if (keyDownsSet_.empty()) return -1;
  int lowest = keyDowns_[keyDownsSet_.at(0)].keyNumber;
  for (int i = 1; i < keyDownsSet_.size(); ++i) {
    const int k = keyDowns_[keyDownsSet_.at(i)].keyNumber;
    if (k < lowest) lowest = k;
  }
  return lowest + kTransposition;
}

// ---------------------------------------------------------------- the hit test and touches

KeyHitGeometry KeyboardModel::hitGeometry() const {
  return {scroll_.dims().whiteKeyWidth, scroll_.frame().w, scroll_.frame().h, relKeysHeight_, scroll_.octaveDelta()};
}

int KeyboardModel::calcKeyForPoint(ModelPoint p, float* velocity) const {
  const KeyHit hit = fenz::ui::calcKeyForPoint(p, hitGeometry(), modes_);
  if (velocity) *velocity = hit.velocity;
  return hit.viewKey;
}

ModelRect KeyboardModel::keyArea() const {
  const ModelRect& f = scroll_.frame();
  const float top = keyAreaTop(f.h, relKeysHeight_);
  return {0.0f, top, f.w, f.h - top};
}

void KeyboardModel::touchesBegan(std::span<const KeyboardTouch> touches) {
  const int64_t time = clock_.currentSampleTime();
  const ModelRect area = keyArea();
  for (const KeyboardTouch& t : touches) {
    if (t.phase != KeyTouchPhase::kBegan) continue;
    const ModelPoint p = t.location;
    // Above the key band (or outside the view): not tracked, nothing for the touch's whole life.
    if (!(p.y >= area.y && p.y <= area.bottom() && p.x >= 0.0f && p.x < area.right())) continue;
    float velocity = 0.0f;
    const int key = calcKeyForPoint(p, &velocity);
    pressKey(key, velocity, &p, t.id, time, kSourceScreen);
  }
}

void KeyboardModel::touchesMoved(std::span<const KeyboardTouch> touches) {
  for (const KeyboardTouch& t : touches) {
    if (t.phase != KeyTouchPhase::kMoved) continue;
    const int slot = touchesDict_.slotFor(t.id);
    if (slot >= 0) movedIdx(slot, t.previous, t.location, t.id);
  }
}

void KeyboardModel::touchesFinish(std::span<const KeyboardTouch> touches, KeyTouchPhase phase) {
  for (const KeyboardTouch& t : touches) {
    if (t.phase != phase) continue;
    const int slot = touchesDict_.slotFor(t.id);
    if (slot < 0) continue;
    upForDownIndex(slot, clock_.currentSampleTime(), kSourceScreen);
    touchesDict_.unmapTouch(t.id);
  }
}

void KeyboardModel::movedIdx(int slot, ModelPoint from, ModelPoint to, TouchId touch) {
  if (!inUse(slot)) return;
  const int64_t time = clock_.currentSampleTime();
  const int instrument = getInstrument();

  // Vertical movement of any finger drives the expression parameter: 200 points up from 0 to 1.
  const float dy = to.y - from.y;
  if (expressionParamIdx_ >= 0 && dy != 0.0f) {
    float v = rack_.getParamIdx(expressionParamIdx_, expressionGroupIdx_, instrument) - dy / kExpressionTravel;
    v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    rack_.setParamIdx(expressionParamIdx_, expressionGroupIdx_, v, instrument);
  }

  if (locked_) {
    // Glissando: the finger plays each key it reaches, the new one before the old one lets go.
    float velocity = 0.0f;
    const int key = calcKeyForPoint(to, &velocity);
    if (key == slotAt(slot).keyNumber) return;
    const uint16_t oldKey = midiKeyOf(slotAt(slot).keyNumber);
    const int oldPerformer = slotAt(slot).performer;
    const int oldSource = slotAt(slot).source;
    const int pressed = pressKey(key, velocity, &to, touch, time, kSourceScreen);
    // With hold on and an exclusive performer the press has let go of every held key already,
    // the old one included: it must not get a second key-off.
    if (pressed < 0 || pressed == slot || !inUse(slot)) return;
    rack_.keyOff(time, oldKey, oldPerformer, oldSource);
    unlightSlot(slot);
    freeSlot(slot);
    return;
  }

  KeyDown& d = slotAt(slot);
  if (hold_) d.holdRelease = false;  // a finger that moves cancels its pending release
  if (d.pos != kScrolling) {
    const float dx = to.x - d.pos;
    const int whole = static_cast<int>(dx);
    if (whole > -kDeadZone && whole < kDeadZone) return;
    d.pos = kScrolling;
    scroll_.setVirtualCenterX(scroll_.virtualCenterX() + dx);
  } else {
    scroll_.setVirtualCenterX(scroll_.virtualCenterX() + (to.x - from.x));
  }
  virtualCenterChanged();
}

// ---------------------------------------------------------------- what to repaint

void KeyboardModel::changedArea(const ModelRect& r) const {
  if (observer_) observer_->keyboardAreaChanged(r);
}

void KeyboardModel::changedView() const {
  if (observer_) observer_->keyboardViewChanged();
}

}  // namespace fenz::ui
