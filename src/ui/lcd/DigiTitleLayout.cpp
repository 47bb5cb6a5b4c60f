/*
 * Computes where a button's title goes and how large it is set. measureDigiTitle picks the sizes,
 * fits or shortens each line and finds its left x; the baselines, sign bars and backing are then
 * worked out from the face and that measure. The functions keep no state, so equal text, face and
 * fonts give equal results.
 */
#include "ui/lcd/DigiTitleLayout.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "ui/lcd/TitleShortening.h"
#include "ui/paint/Fonts.h"

namespace fenz::ui {

namespace {

constexpr int kLineSize = 14;
constexpr int kTwoLineSize = 12;
constexpr int kSignSize = 18;

double advance(const QString& text, int pixelSize) {
  return QFontMetricsF(interfaceFont(pixelSize, true)).horizontalAdvance(text);
}

FittedLine asIs(const QString& text, int pixelSize) {
  return {text, pixelSize, advance(text, pixelSize)};
}

}  // namespace

// No line at all is not a sign, and the match is exact: "++" or "+ " is ordinary text.
bool isTitleSign(const std::optional<QString>& line2) {
  return line2 && (*line2 == QLatin1String("+") || *line2 == QLatin1String("-"));
}

QFont digiTitleFont(bool twoLines) {
  return interfaceFont(twoLines ? kTwoLineSize : kLineSize, true);
}

QFont digiLine2Font(bool sign) {
  return interfaceFont(sign ? kSignSize : kTwoLineSize, true);
}

int smallestTitleSize(int nominal) {
  // A fifth smaller at most: the titles of a row of buttons still read as one set.
  return std::max(9, static_cast<int>(std::lround(nominal * 0.8)));
}

// A line at 14 that is too wide is tried at 13, 12 and 11, and the first size that fits wins. If
// none does, fit still holds the last size tried, and the full text is shortened at that size. A
// short line that shortenTitle leaves whole can still be wider than available.
FittedLine fitCentredLine(const QString& text, int nominalSize, double available) {
  FittedLine fit = asIs(text, nominalSize);
  if (fit.width <= available) return fit;
  const int smallest = smallestTitleSize(nominalSize);
  for (int size = nominalSize - 1; size >= smallest; --size) {
    fit = asIs(text, size);
    if (fit.width <= available) return fit;
  }
  const QFontMetricsF metrics(interfaceFont(fit.pixelSize, true));
  fit.text = shortenTitle(text, [&](const QString& s) { return metrics.horizontalAdvance(s) <= available; });
  fit.width = metrics.horizontalAdvance(fit.text);
  return fit;
}

DigiTitleMeasure measureDigiTitle(const QString& line1, const std::optional<QString>& line2, const QRectF& inner,
                                  bool centered) {
  DigiTitleMeasure m;
  m.line1 = line1;
  m.line2 = line2;
  const bool twoLines = line2.has_value();
  const int size1 = twoLines ? kTwoLineSize : kLineSize;
  const int size2 = isTitleSign(line2) ? kSignSize : kTwoLineSize;
  if (centered) {
    // A face 90 wide leaves 78 for the line; one that measures 50 starts 20 from the left edge.
    const double available = inner.width() - 2.0 * kCentredTitleMargin;
    // A sign is drawn as bars that fit any face; it is never set smaller.
    m.drawn1 = !twoLines && isTitleSign(line1) ? asIs(line1, size1) : fitCentredLine(line1, size1, available);
    m.x1 = inner.left() + (inner.width() - m.drawn1.width) / 2.0;
    if (line2) {
      m.drawn2 = isTitleSign(line2) ? asIs(*line2, size2) : fitCentredLine(*line2, size2, available);
      m.x2 = inner.left() + (inner.width() - m.drawn2->width) / 2.0;
    }
    return m;
  }
  m.x1 = m.x2 = inner.left() + 6.0;
  // On a face from 0 to 90 a line starts at 6 and may end at 87, which gives it 81.
  const double limit = inner.right() - 3.0;
  const QFontMetricsF first(digiTitleFont(twoLines));
  // One font serves both tests: in a two-line title both words are bold 12, and a sign is too
  // short to be cut.
  auto fits = [&](const QString& s) { return m.x1 + first.horizontalAdvance(s) <= limit; };
  m.line1 = shortenTitle(line1, fits);
  if (line2) m.line2 = shortenTitle(*line2, fits);
  // Measures the shortened text, so the width kept for the backing matches what is drawn.
  m.drawn1 = asIs(m.line1, size1);
  if (m.line2) m.drawn2 = asIs(*m.line2, size2);
  return m;
}

DigiTitleBaselines digiTitleBaselines(const QRectF& inner, bool twoLines) {
  const double middle = inner.top() + inner.height() / 2.0;
  // The second value is a filler for a single line. On a face 40 high from 0, one line sits at 24,
  // two at 17.5 and 30.8.
  if (!twoLines) return {middle + 4.0, 0.0};
  return {middle - 2.5, middle + 10.8};
}

// Works in device pixels and divides by the ratio at the end. A ratio of zero or less counts as 1.
SignBars signBars(QPointF centre, double length, double thickness, bool plus, double devicePixelRatio) {
  const double r = devicePixelRatio > 0.0 ? devicePixelRatio : 1.0;
  // In device pixels: whole bars, and a length that leaves the same overhang on both sides of the
  // crossing bar.
  const double t = std::max(1.0, std::round(thickness * r));
  double l = std::max(t, std::round(length * r));
  // An odd difference would leave half a pixel over at each end. Length 9 with thickness 2 becomes
  // 10, so 4 pixels stick out on both sides.
  if (std::fmod(l - t, 2.0) != 0.0) l += 1.0;
  // Rounded once and shared by both bars, so they cross exactly in the middle.
  const double left = std::round(centre.x() * r - t / 2.0);
  const double top = std::round(centre.y() * r - t / 2.0);
  const double overhang = (l - t) / 2.0;
  SignBars bars;
  bars.horizontal = QRectF((left - overhang) / r, top / r, l / r, t / r);
  if (plus) bars.vertical = QRectF(left / r, (top - overhang) / r, t / r, l / r);
  return bars;
}

SignBars digiTitleSign(const QRectF& inner, bool secondLine, bool centered, double x2, bool plus,
                       double devicePixelRatio) {
  if (!secondLine) {
    // The shorter side sets the scale, so the sign fits wide and tall faces alike: on 90 by 40 it
    // is 16.8 long before rounding. x2 is not used for a lone sign.
    const double span = std::min(inner.width(), inner.height());
    const double length = span * 0.42;
    const double cx = centered ? inner.center().x() : inner.left() + 6.0 + length / 2.0;
    return signBars(QPointF(cx, inner.center().y()), length, span * 0.065, plus, devicePixelRatio);
  }
  // The proportions of the font's own plus: its bars cross a third of the size above the baseline.
  const double length = kSignSize * 0.56;
  const double cx = centered ? inner.center().x() : x2 + length / 2.0;
  const double cy = digiTitleBaselines(inner, true).line2 - kSignSize * 0.33;
  return signBars(QPointF(cx, cy), length, kSignSize * 0.11, plus, devicePixelRatio);
}

// Each line's box runs from above its capitals to just below its baseline, and two lines share one
// box around both. The side room of 5 is less than the 6 a line keeps from the edge.
QRectF digiTitleChip(const DigiTitleMeasure& m, const QRectF& inner, bool twoLines) {
  constexpr double kSide = 5.0;
  constexpr double kAbove = 4.0;
  constexpr double kBelow = 4.0;
  const DigiTitleBaselines base = digiTitleBaselines(inner, twoLines);
  const QFontMetricsF first(interfaceFont(m.drawn1.pixelSize, true));
  QRectF box(QPointF(m.x1 - kSide, base.line1 - first.capHeight() - kAbove),
             QPointF(m.x1 + m.drawn1.width + kSide, base.line1 + kBelow));
  if (m.drawn2) {
    const QFontMetricsF second(interfaceFont(m.drawn2->pixelSize, true));
    box |= QRectF(QPointF(m.x2 - kSide, base.line2 - second.capHeight() - kAbove),
                  QPointF(m.x2 + m.drawn2->width + kSide, base.line2 + kBelow));
  }
  // Cuts off whatever a low face or an overlong line would push outside.
  return box & inner;
}

}  // namespace fenz::ui
