/*
 * Measures a title's lines against the face and picks their fonts and baselines. The fonts used
 * for measuring depend on whether there is a second line and whether it is a sign, so drawing must
 * choose them the same way.
 */
#include "ui/lcd/DigiTitleLayout.h"

#include <QFontMetricsF>

#include "ui/lcd/TitleShortening.h"
#include "ui/paint/Fonts.h"

namespace fenz::ui {

bool isTitleSign(const std::optional<QString>& line2) {
  return line2 && (*line2 == QLatin1String("+") || *line2 == QLatin1String("-"));
}

QFont digiTitleFont(bool twoLines) {
  return interfaceFont(twoLines ? 12 : 14, true);
}

QFont digiLine2Font(bool sign) {
  return interfaceFont(sign ? 18 : 12, true);
}

DigiTitleMeasure measureDigiTitle(const QString& line1, const std::optional<QString>& line2, const QRectF& inner,
                                  bool centered) {
  DigiTitleMeasure m;
  m.line1 = line1;
  m.line2 = line2;
  const QFontMetricsF first(digiTitleFont(line2.has_value()));
  if (centered) {
    // Centred lines are not shortened; one wider than the face starts left of it.
    m.x1 = inner.left() + (inner.width() - first.horizontalAdvance(line1)) / 2.0;
    if (line2) {
      const QFontMetricsF second(digiLine2Font(isTitleSign(line2)));
      m.x2 = inner.left() + (inner.width() - second.horizontalAdvance(*line2)) / 2.0;
    }
    return m;
  }
  m.x1 = m.x2 = inner.left() + 6.0;
  const double limit = inner.right() - 3.0;
  // Both lines are tested with the first line's font. A sign's larger font does not matter here,
  // as shortenTitle leaves so short a text alone.
  auto fits = [&](const QString& s) { return m.x1 + first.horizontalAdvance(s) <= limit; };
  m.line1 = shortenTitle(line1, fits);
  if (line2) m.line2 = shortenTitle(*line2, fits);
  return m;
}

DigiTitleBaselines digiTitleBaselines(const QRectF& inner, bool twoLines) {
  const double middle = inner.top() + inner.height() / 2.0;
  if (!twoLines) return {middle + 4.0, 0.0};
  return {middle - 2.5, middle + 10.8};
}

}  // namespace fenz::ui
