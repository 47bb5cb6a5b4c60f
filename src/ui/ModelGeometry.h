#pragma once
// Plain points and rectangles (floats, in points) for the interface's models: the keyboard's and
// the lists' geometry is worked out here without any widget, and the widgets convert at the edge.

namespace fenz::ui {

struct ModelPoint {
  float x = 0.0f;
  float y = 0.0f;
  bool operator==(const ModelPoint&) const = default;
};

struct ModelRect {
  float x = 0.0f;
  float y = 0.0f;
  float w = 0.0f;
  float h = 0.0f;
  bool operator==(const ModelRect&) const = default;
  float right() const { return x + w; }
  float bottom() const { return y + h; }
};

}  // namespace fenz::ui
