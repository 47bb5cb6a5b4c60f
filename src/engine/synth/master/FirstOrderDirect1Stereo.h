#pragma once
// First-order filter in direct form 1, y = b0·x + b1·x1 + a1·y1, with a state pair per side.
// The delay sets the coefficients once per block and runs both sides frame by frame.

struct FirstOrderBase {
  virtual ~FirstOrderBase() = default;
  virtual void reset() = 0;
};

struct FirstOrderDirect1 : FirstOrderBase {
  float b0 = 1.0f;
  float b1 = 0.0f;
  float a1 = 0.0f;
};

struct FirstOrderDirect1Stereo : FirstOrderDirect1 {
  float x1L = 0.0f;
  float y1L = 0.0f;
  float x1R = 0.0f;
  float y1R = 0.0f;

  void reset() override { x1L = y1L = x1R = y1R = 0.0f; }

  float left(float x) {
    const float y = b0 * x + b1 * x1L + a1 * y1L;
    x1L = x;
    y1L = y;
    return y;
  }
  float right(float x) {
    const float y = b0 * x + b1 * x1R + a1 * y1R;
    x1R = x;
    y1R = y;
    return y;
  }
};
