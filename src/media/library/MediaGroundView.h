#pragma once
// The ground of the media list: a recessed dark well under the list's scroll area, so the list's
// white rows and texts read on the pale LCD panel of the screen's background. The picture is the
// image generator's ("media_ground", with its "~phone" size), drawn at the view's bounds.

#include "ui/kvz/KVZView.h"
#include "ui/paint/Image.h"

class MediaGroundView : public KVZView {
  Q_OBJECT

 public:
  static constexpr char kImageName[] = "media_ground.png";

  explicit MediaGroundView(QWidget* parent = nullptr);

 protected:
  void drawRect(const QRectF& rect) override;

 private:
  fenz::ui::Image image_;
};
