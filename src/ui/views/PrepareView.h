#pragma once
// The start-up picture with its progress bar: a white outline and a translucent white bar that
// grows from the left as the preparation goes on. The start-up thread sets the progress; the main
// thread's start-up timer redisplays the view.

#include <atomic>

#include "ui/kvz/KVZView.h"
#include "ui/paint/Image.h"

class PrepareView : public KVZView {
  Q_OBJECT

 public:
  explicit PrepareView(QWidget* parent = nullptr);

  // Any thread; shown at the next redisplay.
  void setProgress(float pct) { pct_.store(pct, std::memory_order_relaxed); }
  float progress() const { return pct_.load(std::memory_order_relaxed); }
  const QRectF& prepRect() const { return prepRect_; }
  const fenz::ui::Image& prepareImage() const { return prepareImage_; }

 protected:
  void drawRect(const QRectF& rect) override;

 private:
  fenz::ui::Image prepareImage_;
  QColor fgColor_;
  QRectF prepRect_;
  std::atomic<float> pct_{0.0f};
};
