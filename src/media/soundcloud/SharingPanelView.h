#pragma once
// The ground of a sharing panel in the media screen's content area: a face in the LCD colours (the
// background colour, outlined in the foreground), so the panel's LCD buttons and labels read as the
// header band's do, inset in the list's dark well. The face fills the whole view unless told a
// part of it (the import panel leaves its list on the well, as the media list has it).

#include "ui/kvz/KVZView.h"

class SharingPanelView : public KVZView {
  Q_OBJECT

 public:
  static constexpr double kCornerRadius = 6.0;

  using KVZView::KVZView;

  // The face's rectangle in the view; empty: the whole view.
  void setFaceRect(const QRectF& rect);
  QRectF faceRect() const { return face_.isEmpty() ? bounds() : face_; }

 protected:
  void drawRect(const QRectF& rect) override;

 private:
  QRectF face_;
};
