#include "ui/keyboard/KeyboardHitTest.h"

#include "ui/keyboard/KeyboardGeometry.h"

namespace fenz::ui {

namespace {

// The upper zone without white keys there: C and F have black keys to their right only, E and B to
// their left only, D, G and A split at their middle.
int blackKeyFor(int white, float f, int k) {
  switch (white) {
    case 0:
    case 3:
      return k + 1;
    case 2:
    case 6:
      return k - 1;
    default:
      return f < 0.5f ? k - 1 : k + 1;
  }
}

int upperZoneKey(int white, float f, int k) {
  const UpperZoneThresholds& t = kUpperZoneThresholds[white];
  if (t.left != kNoThreshold && f < t.left) return k - 1;
  if (t.right != kNoThreshold && f > t.right) return k + 1;
  return k;
}

}  // namespace

float keyHitVelocity(float yRel, bool blackKey, KeyHitModes modes) {
  float v = kFixedVelocity;
  if (modes.useVelocity) {
    if (blackKey)
      v = yRel / kLowerZone;
    else
      v = modes.useWhiteBetweenBlack ? yRel : (yRel - kLowerZone) / (1.0f - kLowerZone);
    if (!(v > 0.01f)) v = 0.01f;
  }
  const float curved = 1.15f * v * v;
  return curved > 1.0f ? 1.0f : curved;
}

KeyHit calcKeyForPoint(ModelPoint p, const KeyHitGeometry& g, KeyHitModes modes) {
  // White keys across: clamped into the view before it becomes an index.
  float across = p.x / g.whiteKeyWidth;
  const float last = static_cast<float>(kKeyboardWhiteKeys) - 1e-3f;
  across = across >= 0.0f ? (across < last ? across : last) : 0.0f;
  const int n = static_cast<int>(across);
  const int o = n / 7;
  const int w = n - 7 * o;
  const float f = across - static_cast<float>(n);
  const int k = kWhiteSemitones[w] + 12 * (g.octaveDelta + o) + 12;

  const float bandHeight = g.viewHeight * g.relKeysHeight;
  const float yRel = (p.y - keyAreaTop(g.viewHeight, g.relKeysHeight)) / bandHeight;

  KeyHit hit;
  if (yRel >= kLowerZone)
    hit.viewKey = k;
  else
    hit.viewKey = modes.useWhiteBetweenBlack ? upperZoneKey(w, f, k) : blackKeyFor(w, f, k);
  hit.velocity = keyHitVelocity(yRel, isBlackSemitone(keySemitone(hit.viewKey)), modes);
  return hit;
}

}  // namespace fenz::ui
