#pragma once
// The main screen's background: its image at the image's own size from the top left, not
// stretched; without one it draws nothing.

#include "ui/kvz/KVZView.h"
#include "ui/paint/Image.h"

class MainView : public KVZView {
  Q_OBJECT

 public:
  using KVZView::KVZView;

  const fenz::ui::Image& backImage() const { return backImage_; }
  // Redisplays only when the image is another one.
  void setBackImage(const fenz::ui::Image& image);

 protected:
  void drawRect(const QRectF& rect) override;

 private:
  fenz::ui::Image backImage_;
};
