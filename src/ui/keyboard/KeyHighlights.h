#pragma once
// The lit keys: 12 pools (one per semitone, C = 0 .. B = 11) of 20 highlights each, made once. A
// highlight in use is painted by the widget over the keys, in the order the highlights were lit (the
// paint list), with its semitone's strip of the lit-keys picture stretched over its frame (view
// coordinates). Lighting takes the first unused highlight of the semitone; when all 20 are lit the
// twentieth moves to the new key.

#include <array>
#include <cstdint>

#include "ui/ModelGeometry.h"

namespace fenz::ui {

struct KeyHighlight {
  bool inUse = false;
  ModelRect frame;
  int owner = -1;  // the key-down slot it lights
};

class KeyHighlights {
 public:
  static constexpr int kSemitones = 12;
  static constexpr int kPerSemitone = 20;
  static constexpr int kCount = kSemitones * kPerSemitone;

  static constexpr int semitoneOf(int highlight) { return highlight / kPerSemitone; }

  const KeyHighlight& at(int highlight) const { return items_[highlight]; }

  // The highlight a new key of this semitone takes: the first unused one, else the twentieth.
  int choose(int semitone) const;
  // Puts the highlight on the frame for the slot (it goes to the end of the paint list).
  void light(int highlight, const ModelRect& frame, int owner);
  void unlight(int highlight);
  // Hands a lit highlight to another slot.
  void setOwner(int highlight, int owner) { items_[highlight].owner = owner; }
  void unlightAll();

  // The paint list: the lit highlights, first lit first.
  int litCount() const { return litCount_; }
  int litAt(int i) const { return lit_[i]; }

  // Every lit highlight moves by dx (the view re-centred by whole octaves).
  void shiftX(float dx);
  // Every lit highlight's x and width scale by sx (a width step); y and height go to the key band.
  void scaleX(float sx, float top, float height);
  // Every lit highlight's y and height go to the key band (the view's height changed).
  void relay(float top, float height);

 private:
  void removeFromPaintList(int highlight);

  std::array<KeyHighlight, kCount> items_{};
  std::array<int16_t, kCount> lit_{};
  int litCount_ = 0;
};

}  // namespace fenz::ui
