#pragma once
// Where a DigiButton's title goes: its fonts, the left x of each line (measured once per title,
// shortening a left-aligned line that runs past the face) and the baselines (from the face at
// every drawing). Plain functions of the text and the face, so they test without a window.

#include <QFont>
#include <QRectF>
#include <QString>
#include <optional>

namespace fenz::ui {

// A second line of exactly "+" or "-" is a sign, drawn larger under its word.
bool isTitleSign(const std::optional<QString>& line2);

// The first line's font: bold 14 alone, bold 12 above a second line.
QFont digiTitleFont(bool twoLines);
// The second line's font: bold 18 for a sign, else bold 12.
QFont digiLine2Font(bool sign);

struct DigiTitleMeasure {
  QString line1;
  std::optional<QString> line2;
  double x1 = 0.0;
  double x2 = 0.0;
};

// Lays the lines out on the face inner: centred, or 6 points from its left edge, each line
// shortened (TitleShortening.h) while it ends right of inner's right edge - 3.
DigiTitleMeasure measureDigiTitle(const QString& line1, const std::optional<QString>& line2, const QRectF& inner,
                                  bool centered);

struct DigiTitleBaselines {
  double line1;
  double line2;
};
// A single line sits 4 below the face's middle; two lines at the middle - 2.5 and + 10.8.
DigiTitleBaselines digiTitleBaselines(const QRectF& inner, bool twoLines);

}  // namespace fenz::ui
