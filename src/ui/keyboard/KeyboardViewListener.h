#pragma once
// Told where a keyboard's visible window lies whenever it scrolls (the keyboard overview strip).

class KeyboardViewListener {
 public:
  virtual ~KeyboardViewListener() = default;
  // left: the window's place in the scroll range, 0 at the lowest keys and 1 at the highest;
  // width: the visible width in octaves.
  virtual void viewportChangedLeft(float left, float width) = 0;
};
