/*
 * Turns a width step and a view frame into key sizes, scroll bounds and highlight positions,
 * keeping no state. The results chain: the view width goes into the frame, the frame gives the
 * white-key width, and that places the highlights.
 */
#include "ui/keyboard/KeyboardGeometry.h"

namespace fenz::ui {

namespace {

constexpr std::array<float, kKeyboardWidthSteps> kPhoneWidths = {1150.0f, 1381.0f, 1657.0f, 1900.0f};
constexpr std::array<float, kKeyboardWidthSteps> kTabletWidths = {2000.0f, 2400.0f, 3000.0f, 3700.0f};

// A key's left edge inside its octave, in white-key widths (C to B).
constexpr float kHighlightX[12] = {0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 3.0f, 3.5f, 4.0f, 4.5f, 5.0f, 5.5f, 6.0f};

// A semitone's strip in the lit-keys picture, in strip widths.
constexpr float kStripX[12] = {0.0f, 7.5f, 1.0f, 8.5f, 2.0f, 3.0f, 10.5f, 4.0f, 11.5f, 5.0f, 12.5f, 6.0f};

}  // namespace

const std::array<float, kKeyboardWidthSteps>& keyboardWidths(DeviceFamily family) {
  return family == DeviceFamily::kPhone ? kPhoneWidths : kTabletWidths;
}

float keyboardViewWidth(DeviceFamily family, int widthIdx, float containerWidth) {
  const float w = keyboardWidths(family)[clampKeyboardWidthIdx(widthIdx)];
  return containerWidth > w ? containerWidth : w;
}

// With frame.x 0, width 1381 and container 1024, the centre runs from 333.5 to 690.5 before the
// octave is added at each end.
KeyboardDimensions calcKeyboardDimensions(const ModelRect& frame, float containerWidth) {
  KeyboardDimensions d;
  d.whiteKeyWidth = frame.w / kKeyboardWhiteKeys;
  d.octaveWidth = 7.0f * d.whiteKeyWidth;
  d.maxCenterX = frame.x + frame.w / 2.0f;
  d.minCenterX = d.maxCenterX - frame.w + containerWidth;
  d.maxVirtualCenterX = d.maxCenterX + d.octaveWidth;
  d.minVirtualCenterX = d.minCenterX - d.octaveWidth;
  return d;
}

// View key 11 at octaveDelta 0 has rel -1, so octave -1 and x = -7 + 6 = -1 white key, just off
// the left edge; truncating division would give octave 0 and light it at 6.
ModelRect keyHighlightFrame(int viewKey, int octaveDelta, float whiteKeyWidth, float viewHeight, float relKeysHeight) {
  const int rel = viewKey - 12 * (octaveDelta + 1);
  const int octave = rel >= 0 ? rel / 12 : -((-rel + 11) / 12);  // rounded down
  const float top = keyAreaTop(viewHeight, relKeysHeight);
  return {whiteKeyWidth * (7.0f * static_cast<float>(octave) + kHighlightX[keySemitone(viewKey)]), top, whiteKeyWidth,
          viewHeight * relKeysHeight};
}

// Takes whole key numbers too: key 13 wraps to semitone 1, at 7.5 strips.
float keysDownStripX(int semitone, float stripWidth) {
  return kStripX[keySemitone(semitone)] * stripWidth;
}

}  // namespace fenz::ui
