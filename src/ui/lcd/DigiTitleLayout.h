#pragma once
// Where a DigiButton's title goes: its fonts, the left x of each line (measured once per title,
// shortening a left-aligned line that runs past the face, fitting a centred one inside its
// margins) and the baselines (from the face at every drawing); and the "+" and "-" signs, drawn as
// bars on whole pixels rather than as glyphs. Plain functions of the text and the face, so they
// test without a window.

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <optional>

namespace fenz::ui {

// A second line of exactly "+" or "-" is a sign, drawn larger under its word; a one-line title of
// exactly "+" or "-" is a sign that fills its face.
bool isTitleSign(const std::optional<QString>& line2);

// The first line's font: bold 14 alone, bold 12 above a second line.
QFont digiTitleFont(bool twoLines);
// The second line's font: bold 18 for a sign, else bold 12.
QFont digiLine2Font(bool sign);

// The room a centred line keeps from each side of the face.
inline constexpr double kCentredTitleMargin = 6.0;
// The smallest size a centred line of nominal size is set in before it is shortened.
int smallestTitleSize(int nominal);

struct FittedLine {
  QString text;        // what is drawn
  int pixelSize = 14;  // in bold Liberation Sans
  double width = 0;    // its advance
};
// A centred line in the width available: at its nominal size when it fits, else one point smaller
// at a time down to smallestTitleSize, and, when it still does not fit, shortened there by
// grapheme clusters (TitleShortening.h; a line of fewer than 7 characters stays whole).
FittedLine fitCentredLine(const QString& text, int nominalSize, double available);

struct DigiTitleMeasure {
  // The lines as the button keeps them: a left-aligned line that runs past the face is shortened
  // here, once; a centred one stays whole.
  QString line1;
  std::optional<QString> line2;
  double x1 = 0.0;
  double x2 = 0.0;
  // What is drawn of each line, its size and its width: a centred line may be set smaller and
  // shortened to keep its margins.
  FittedLine drawn1;
  std::optional<FittedLine> drawn2;
};

// Lays the lines out on the face inner: centred within kCentredTitleMargin of each side, or 6
// points from its left edge, each line shortened (TitleShortening.h) while it ends right of
// inner's right edge - 3.
DigiTitleMeasure measureDigiTitle(const QString& line1, const std::optional<QString>& line2, const QRectF& inner,
                                  bool centered);

struct DigiTitleBaselines {
  double line1;
  double line2;
};
// A single line sits 4 below the face's middle; two lines at the middle - 2.5 and + 10.8.
DigiTitleBaselines digiTitleBaselines(const QRectF& inner, bool twoLines);

// The bars of a "+" (both) or a "-" (the horizontal one): centred on centre, length long and
// thickness thick, on whole device pixels, the two bars sharing their middle and thickness so the
// cross is symmetric.
struct SignBars {
  QRectF horizontal;
  std::optional<QRectF> vertical;
};
SignBars signBars(QPointF centre, double length, double thickness, bool plus, double devicePixelRatio);

// Where a sign title goes on the face inner: alone, it fills the face (centred, or 6 points from
// the left edge); as a second line it sits where an 18-point glyph would, under its word, x2 being
// the line's left x.
SignBars digiTitleSign(const QRectF& inner, bool secondLine, bool centered, double x2, bool plus,
                       double devicePixelRatio);

// The backing of a frameless inverse or dark title, which is drawn in the ground's colour: the
// lines' box with a little room around it, within the face.
QRectF digiTitleChip(const DigiTitleMeasure& m, const QRectF& inner, bool twoLines);

}  // namespace fenz::ui
