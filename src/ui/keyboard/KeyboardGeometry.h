#pragma once
// The on-screen keyboard's geometry: its four widths per device family, the white-key and octave
// widths, the band that holds the keys, the scroll range's bounds, and where each key's highlight
// and each lit-key strip of the "Keys2.png" picture lie. Plain functions of numbers; the model and
// the widget both use them.
//
// View keys 0..76 are MIDI keys 36..112; the view shows 31 white keys (four octaves and C, D, E) and
// scrolls by re-centring one octave either way, so the virtual keyboard is 45 white keys wide.

#include <array>

#include "ui/DeviceFamily.h"
#include "ui/ModelGeometry.h"

namespace fenz::ui {

constexpr int kKeyboardTransposition = 36;  // MIDI key of view key 0
constexpr int kKeyboardCountKeys = 77;      // view keys 0..76
constexpr int kKeyboardWhiteKeys = 31;      // white keys across the view
constexpr int kKeyboardWidthSteps = 4;

// The view widths of the four width steps ("Keyboard Size").
const std::array<float, kKeyboardWidthSteps>& keyboardWidths(DeviceFamily family);

// The settings file is the user's: a step outside 0..3 comes back to the nearest step.
constexpr int clampKeyboardWidthIdx(int idx) {
  return idx < 0 ? 0 : (idx >= kKeyboardWidthSteps ? kKeyboardWidthSteps - 1 : idx);
}

// The view width of a step, never narrower than the container, so that the scroll range cannot turn
// inside out in a window wider than the keyboard.
float keyboardViewWidth(DeviceFamily family, int widthIdx, float containerWidth);

// The fraction of the view's height, from the bottom, that holds keys: the phone keeps a strip above
// them that plays nothing.
constexpr float keyboardRelKeysHeight(DeviceFamily family) {
  return family == DeviceFamily::kPhone ? 0.87179f : 1.0f;
}

// The top of the key band in a view of this height.
constexpr float keyAreaTop(float height, float relKeysHeight) {
  return height * (1.0f - relKeysHeight);
}

// The scroll geometry worked out from the view's frame in its container (calcDimensions). Centres
// are in container coordinates; larger centres show lower keys.
struct KeyboardDimensions {
  float whiteKeyWidth = 0.0f;      // view width / 31
  float octaveWidth = 0.0f;        // 7 white keys
  float maxCenterX = 0.0f;         // the centre with the view's left edge where the frame puts it
  float minCenterX = 0.0f;         // the centre with the view's right edge at the container's
  float maxVirtualCenterX = 0.0f;  // one octave beyond each end: the scroll range
  float minVirtualCenterX = 0.0f;
};
KeyboardDimensions calcKeyboardDimensions(const ModelRect& frame, float containerWidth);

// The semitone (C = 0 .. B = 11) of any key, negative keys included.
constexpr int keySemitone(int key) {
  return ((key % 12) + 12) % 12;
}
constexpr bool isBlackSemitone(int semitone) {
  return semitone == 1 || semitone == 3 || semitone == 6 || semitone == 8 || semitone == 10;
}

// Where a lit key's highlight lies in the view: one white-key width wide over the key band, at the
// key's place in its view octave (the view octave of view key k is (k - 12 (octaveDelta + 1)) / 12,
// rounded down).
ModelRect keyHighlightFrame(int viewKey, int octaveDelta, float whiteKeyWidth, float viewHeight, float relKeysHeight);

// The x of a semitone's lit-key strip in the "Keys2.png" picture, for strips s wide: the white keys
// C..B side by side from 0, the black keys at 7.5s, 8.5s, 10.5s, 11.5s and 12.5s.
float keysDownStripX(int semitone, float stripWidth);

}  // namespace fenz::ui
