#pragma once
// The overlay the copy/paste kit's tools are shown on: it covers the main screen with a veil, and
// any touch on it (beside the tool's panel) cancels the tool shown.

#include <functional>

#include "ui/kvz/KVZView.h"

namespace fenz::media {

class HideView : public KVZView {
  Q_OBJECT

 public:
  using Cancel = std::function<void()>;
  // cancel runs on a touch of the veil; the media screen closes the tool there.
  HideView(const QRect& frame, Cancel cancel, QWidget* parent = nullptr);

  void touchesBegan(const fenz::ui::TouchEvent& e) override;

 protected:
  void drawRect(const QRectF& rect) override;

 private:
  Cancel cancel_;
};

}  // namespace fenz::media
