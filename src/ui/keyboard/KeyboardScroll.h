#pragma once
// The keyboard's scroll model. The view (the whole keyboard, wider than its container) slides inside
// its container; the scroll position virtualCenterX is the view's centre on a virtual keyboard one
// octave longer at each end. Applying a position puts the view back within its real range by whole
// octaves (octaveDelta), so that the view's 31 white keys plus one re-centred octave either side
// reach all 77 keys.

#include "ui/ModelGeometry.h"
#include "ui/keyboard/KeyboardGeometry.h"

namespace fenz::ui {

struct KeyboardViewport {
  float left = 0.0f;   // 0 at the lowest keys, 1 at the highest
  float width = 0.0f;  // the container's width in octaves
};

class KeyboardScroll {
 public:
  // The view's frame in its container (the view's centre there is maxCenterX) and the container's
  // width; works out the dimensions.
  void layout(const ModelRect& frame, float containerWidth);
  // Works out the dimensions again from the frame as it stands.
  void calcDimensions() { dims_ = calcKeyboardDimensions(frame_, containerWidth_); }

  float virtualCenterX() const { return virtualCenterX_; }
  void setVirtualCenterX(float x) { virtualCenterX_ = x; }
  // Clamps the position into the scroll range, re-centres by whole octaves and moves the view's
  // frame; answers by how many octaves octaveDelta changed (new - old).
  int apply();

  // The position in octaves from the low end, and the position for such a count.
  float position() const { return (dims_.maxVirtualCenterX - virtualCenterX_) / dims_.octaveWidth; }
  float virtualCenterFor(float octaves) const { return dims_.maxVirtualCenterX - octaves * dims_.octaveWidth; }

  KeyboardViewport viewport() const;

  int octaveDelta() const { return octaveDelta_; }
  void setOctaveDelta(int d) { octaveDelta_ = d; }
  const KeyboardDimensions& dims() const { return dims_; }
  const ModelRect& frame() const { return frame_; }
  void setFrameHeight(float h) { frame_.h = h; }
  float containerWidth() const { return containerWidth_; }

 private:
  ModelRect frame_;
  float containerWidth_ = 0.0f;
  KeyboardDimensions dims_;
  float virtualCenterX_ = 0.0f;
  int octaveDelta_ = 0;
};

}  // namespace fenz::ui
