#pragma once
// Soft drop shadows under drawn shapes. A view draws its face into an image once (ShadowedFace),
// the shadow is that image's alpha blurred and tinted, and each paint only composites the two, so
// shadows are rendered when the face changes, never at every repaint.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <functional>

class QPainter;

namespace fenz::ui {

struct ShadowStyle {
  QPointF offset;     // on screen, in points (y grows downwards)
  double blur = 0.0;  // the blur's extent in points; its Gaussian has a deviation of blur / 2
  QColor color;       // the shadow's colour; its alpha scales the shape's
};

// A Gaussian blur of src's alpha channel (approximated by three box blurs), with a margin of
// `margin` pixels on each side so the blur can spread past the edges. Colour channels are dropped.
QImage blurAlpha(const QImage& src, double sigmaPixels, int margin);
// The margin a blur of that deviation needs.
int blurMargin(double sigmaPixels);

// The shadow of an image: its blurred alpha in the style's colour. The result is larger than the
// image by the margin on each side; draw it at offset − margin.
QImage shadowImage(const QImage& face, const ShadowStyle& style, double devicePixelRatio, int* marginPixels);

class ShadowedFace {
 public:
  using DrawFace = std::function<void(QPainter&)>;
  // The face must be drawn again at the next paint.
  void invalidate() { valid_ = false; }
  bool valid() const { return valid_; }
  // Paints the shadow, then the face, over (0, 0, size); draws the face into its image first when
  // it changed (invalidate), or when the size or pixel ratio did.
  void paint(QPainter& painter, QSize size, const ShadowStyle& style, const DrawFace& draw);

 private:
  bool valid_ = false;
  QImage face_;
  QImage shadow_;
  int margin_ = 0;
  double ratio_ = 0.0;
  QSize size_;
  QPointF offset_;
};

}  // namespace fenz::ui
