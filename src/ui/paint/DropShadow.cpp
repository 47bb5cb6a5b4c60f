/*
 * Paints a face over its own blurred shadow. ShadowedFace::paint draws the face into an image at
 * device resolution, and shadowImage turns that image's alpha into a tinted shadow, with
 * blurMargin giving the room the blur needs and blurAlpha spreading it by three box blurs. Both
 * images are kept for later paints. Sizes inside the blur are device pixels; only the final
 * placement goes back to the painter's logical units.
 */
#include "ui/paint/DropShadow.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/kvz/KVZGraphics.h"

namespace fenz::ui {

namespace {

// Widths of three box blurs whose succession approximates a Gaussian of deviation sigma.
void boxesForGauss(double sigma, int sizes[3]) {
  // Box widths must be odd to centre on a pixel. Sigma 2 gives an ideal width of about 4.12, so
  // lower is 3 and upper 5; m is 1.5, which rounds to 2, and the passes are 3, 3 and 5 wide. A
  // tiny sigma gives a lower width of 1, a pass that changes nothing.
  const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
  int lower = static_cast<int>(std::floor(ideal));
  if (lower % 2 == 0) --lower;
  const int upper = lower + 2;
  const double m = (12.0 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9.0) / (-4.0 * lower - 4.0);
  const int mLower = static_cast<int>(std::lround(m));
  for (int i = 0; i < 3; ++i) sizes[i] = i < mLower ? lower : upper;
}

// One box pass of radius r along rows (stride 1) or columns (stride w) of a w x h plane.
void boxPass(const std::vector<int>& in, std::vector<int>& out, int w, int h, int r, bool rows) {
  const int lines = rows ? h : w;
  const int length = rows ? w : h;
  const int step = rows ? 1 : w;
  const int width = 2 * r + 1;
  for (int line = 0; line < lines; ++line) {
    const int base = rows ? line * w : line;
    long sum = 0;
    // The window's sum for the first pixel; the loop below slides it by one add and one drop, so
    // the cost per pixel does not grow with r. Positions outside the line count as 0.
    for (int k = -r; k <= r; ++k)
      if (k >= 0 && k < length) sum += in[static_cast<size_t>(base + k * step)];
    for (int k = 0; k < length; ++k) {
      // Dividing by the full width even at the ends lets the shape fade there; half the width is
      // added to round to nearest. In and out must be different planes, because the drop below
      // reads input behind the position just written.
      out[static_cast<size_t>(base + k * step)] = static_cast<int>((sum + width / 2) / width);
      const int add = k + r + 1;
      const int drop = k - r;
      if (add < length) sum += in[static_cast<size_t>(base + add * step)];
      if (drop >= 0) sum -= in[static_cast<size_t>(base + drop * step)];
    }
  }
}

}  // namespace

int blurMargin(double sigmaPixels) {
  // Three deviations hold nearly all of a Gaussian, so the shadow is not cut off visibly: sigma 4
  // gives a margin of 12 pixels on each side.
  return sigmaPixels > 0.0 ? static_cast<int>(std::ceil(3.0 * sigmaPixels)) : 0;
}

QImage blurAlpha(const QImage& src, double sigmaPixels, int margin) {
  const QImage a = src.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int w = a.width() + 2 * margin;
  const int h = a.height() + 2 * margin;
  // The plane is larger than the source by the margin on all sides and starts at 0, so the blur
  // has empty room to spread into.
  std::vector<int> plane(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  for (int y = 0; y < a.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    for (int x = 0; x < a.width(); ++x)
      plane[static_cast<size_t>(y + margin) * static_cast<size_t>(w) + static_cast<size_t>(x + margin)] =
          qAlpha(line[x]);
  }
  if (sigmaPixels > 0.0) {
    int sizes[3];
    boxesForGauss(sigmaPixels, sizes);
    std::vector<int> tmp(plane.size());
    for (int size : sizes) {
      const int r = (size - 1) / 2;
      // A two-dimensional box blur splits into rows, then columns. Each pair ends back in plane,
      // ready for the next size and for the copy out.
      boxPass(plane, tmp, w, h, r, true);
      boxPass(tmp, plane, w, h, r, false);
    }
  }
  QImage out(w, h, QImage::Format_Alpha8);
  for (int y = 0; y < h; ++y) {
    // Each row is fetched through scanLine because QImage may pad rows, so the output is not one
    // packed block like plane.
    uchar* line = out.scanLine(y);
    for (int x = 0; x < w; ++x)
      line[x] = static_cast<uchar>(std::clamp(plane[static_cast<size_t>(y) * static_cast<size_t>(w) + x], 0, 255));
  }
  return out;
}

QImage shadowImage(const QImage& face, const ShadowStyle& style, double devicePixelRatio, int* marginPixels) {
  // The deviation is half the blur, scaled to device pixels: blur 4 at ratio 2 gives sigma 4.
  const double sigma = style.blur * 0.5 * devicePixelRatio;
  const int margin = blurMargin(sigma);
  const QImage alpha = blurAlpha(face, sigma, margin);
  QImage shadow(alpha.size(), QImage::Format_ARGB32_Premultiplied);
  shadow.fill(Qt::transparent);
  {
    // The tint through the blurred alpha as a mask: colour where the shape was, faded at its edge.
    QPainter p(&shadow);
    p.fillRect(shadow.rect(), style.color);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(0, 0, alpha);
  }
  // The ratio is set only after painting. Set earlier, it would make the painter scale the mask,
  // which is measured in device pixels, and the mask would no longer line up with the shadow.
  shadow.setDevicePixelRatio(devicePixelRatio);
  if (marginPixels) *marginPixels = margin;
  return shadow;
}

void ShadowedFace::paint(QPainter& painter, QSize size, const ShadowStyle& style, const DrawFace& draw) {
  if (size.isEmpty()) return;
  const double ratio = KVZGraphicsDevicePixelRatio(painter);
  if (!valid_ || ratio != ratio_ || size != size_ || style.offset != offset_) {
    face_ = QImage(size * ratio, QImage::Format_ARGB32_Premultiplied);
    face_.setDevicePixelRatio(ratio);
    face_.fill(Qt::transparent);
    {
      // The inner block ends the painter before shadowImage reads face_, so the drawing is
      // finished by then.
      QPainter p(&face_);
      p.setRenderHint(QPainter::Antialiasing);
      p.setRenderHint(QPainter::TextAntialiasing);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      KVZPaintScope scope(&p);
      draw(p);
    }
    shadow_ = shadowImage(face_, style, ratio, &margin_);
    ratio_ = ratio;
    size_ = size;
    offset_ = style.offset;
    valid_ = true;
  }
  // Both images go onto whole device pixels, as they were drawn, so the face composites as sharp
  // as it was painted over its blurred shadow.
  QPointF origin(0.0, 0.0);
  const QTransform t = painter.deviceTransform();
  if (t.type() <= QTransform::TxScale && t.m11() > 0.0 && t.m22() > 0.0) {
    const QPointF d = t.map(QPointF(0.0, 0.0));
    // The shift is found in device pixels and divided by the scale to return to logical units: a
    // device x of 10.3 at scale 2 gives -0.3 / 2 = -0.15. Rotated, sheared or mirrored painters
    // keep the origin at zero.
    origin = QPointF((std::round(d.x()) - d.x()) / t.m11(), (std::round(d.y()) - d.y()) / t.m22());
  }
  // The margin goes back to logical units, 12 pixels at ratio 2 being 6, and is subtracted so that
  // the shape inside the larger shadow image lines up with the face before the offset moves it.
  const double m = margin_ / ratio_;
  painter.drawImage(origin + style.offset - QPointF(m, m), shadow_);
  painter.drawImage(origin, face_);
}

}  // namespace fenz::ui
