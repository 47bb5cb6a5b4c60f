// The keyboard model's scrolling and sizes: applying a scroll position, octave steps, the stored
// position, the width steps and the view's height.

#include "platform/settings/Settings.h"
#include "ui/keyboard/KeyboardModel.h"

namespace fenz::ui {

void KeyboardModel::virtualCenterChanged() {
  const int shift = scroll_.apply();
  // Re-centred by whole octaves: every lit key's highlight moves with its key.
  if (shift != 0 && highlights_.litCount() > 0) {
    highlights_.shiftX(-scroll_.dims().octaveWidth * static_cast<float>(shift));
    changedView();
  }
  if (!observer_) return;
  observer_->keyboardFrameChanged(scroll_.frame());
  const KeyboardViewport v = scroll_.viewport();
  observer_->keyboardViewportChanged(v.left, v.width);
}

void KeyboardModel::setVirtualCenter(float x) {
  scroll_.setVirtualCenterX(x);
  virtualCenterChanged();
}

void KeyboardModel::scrollOctInc() {
  setVirtualCenter(scroll_.virtualCenterX() - scroll_.dims().octaveWidth);
}

void KeyboardModel::scrollOctDec() {
  setVirtualCenter(scroll_.virtualCenterX() + scroll_.dims().octaveWidth);
}

void KeyboardModel::scrollOctaves(float n) {
  setVirtualCenter(scroll_.virtualCenterX() - n * scroll_.dims().octaveWidth);
}

// The lowest held key k lies (k - 1) / 12 octaves from the low end of the virtual keyboard, wherever
// the view is re-centred at the time, so that position puts it just inside the window's left end.
void KeyboardModel::scrollToLowestKeyDown() {
  const int lowest = getLowestKeyDownNumber();
  if (lowest < 0) return;
  const int k = lowest - kTransposition;
  setVirtualCenter(scroll_.virtualCenterFor(static_cast<float>(k - 1) / 12.0f));
}

void KeyboardModel::saveVirtualPositionToDefaults() const {
  if (settings_) settings_->setFloat(getDefaultScrollName(), scroll_.position());
}

// Lays the view out again from x = 0 at a width step in a container of a width, keeping the scroll
// position in octaves from the low end (noted with the old geometry).
void KeyboardModel::relayout(int widthIdx, float containerWidth) {
  const float position = scroll_.position();
  widthIdx_ = clampKeyboardWidthIdx(widthIdx);
  const ModelRect old = scroll_.frame();
  const float width = keyboardViewWidth(family_, widthIdx_, containerWidth);
  const float scale = width / old.w;
  scroll_.layout({0.0f, old.y, width, old.h}, containerWidth);
  if (highlights_.litCount() > 0) {
    const ModelRect band = keyArea();
    highlights_.scaleX(scale, band.y, band.h);
  }
  changedView();
  scroll_.setVirtualCenterX(scroll_.virtualCenterFor(position));
  virtualCenterChanged();
}

void KeyboardModel::increaseWidth() {
  relayout((widthIdx_ + 1) % kKeyboardWidthSteps, scroll_.containerWidth());
  if (settings_) settings_->setInteger(kKeyboardSizeKey, widthIdx_);
}

void KeyboardModel::containerResized(float containerWidth) {
  relayout(widthIdx_, containerWidth);
}

void KeyboardModel::adaptLayer(float height) {
  scroll_.setFrameHeight(height);
  const ModelRect band = keyArea();
  highlights_.relay(band.y, band.h);
  changedView();
}

}  // namespace fenz::ui
