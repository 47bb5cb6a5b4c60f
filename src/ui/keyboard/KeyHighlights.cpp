/*
 * Keeps the pools in one flat array and the paint list as indices into it; light and unlight
 * change both together, so the geometry changes need to walk only the lit highlights.
 */
#include "ui/keyboard/KeyHighlights.h"

namespace fenz::ui {

int KeyHighlights::choose(int semitone) const {
  // Semitone 2 owns highlights 40 to 59.
  const int base = semitone * kPerSemitone;
  for (int i = 0; i < kPerSemitone; ++i)
    if (!items_[base + i].inUse) return base + i;
  return base + kPerSemitone - 1;
}

void KeyHighlights::light(int highlight, const ModelRect& frame, int owner) {
  KeyHighlight& h = items_[highlight];
  // A reused highlight leaves its old place first; listed twice, it would be moved twice by shiftX
  // and could overrun the list.
  if (h.inUse) removeFromPaintList(highlight);
  h.inUse = true;
  h.frame = frame;
  h.owner = owner;
  lit_[litCount_++] = static_cast<int16_t>(highlight);
}

void KeyHighlights::unlight(int highlight) {
  KeyHighlight& h = items_[highlight];
  if (!h.inUse) return;
  removeFromPaintList(highlight);
  h.inUse = false;
  h.owner = -1;
}

void KeyHighlights::unlightAll() {
  for (KeyHighlight& h : items_) h = KeyHighlight{};
  litCount_ = 0;
}

void KeyHighlights::shiftX(float dx) {
  for (int i = 0; i < litCount_; ++i) items_[lit_[i]].frame.x += dx;
}

void KeyHighlights::scaleX(float sx, float top, float height) {
  for (int i = 0; i < litCount_; ++i) {
    ModelRect& f = items_[lit_[i]].frame;
    f = {f.x * sx, top, f.w * sx, height};
  }
}

void KeyHighlights::relay(float top, float height) {
  for (int i = 0; i < litCount_; ++i) {
    ModelRect& f = items_[lit_[i]].frame;
    f.y = top;
    f.h = height;
  }
}

void KeyHighlights::removeFromPaintList(int highlight) {
  int i = 0;
  while (i < litCount_ && lit_[i] != highlight) ++i;
  if (i == litCount_) return;
  // Closing the gap by shifting keeps the rest in lighting order.
  for (; i + 1 < litCount_; ++i) lit_[i] = lit_[i + 1];
  --litCount_;
}

}  // namespace fenz::ui
