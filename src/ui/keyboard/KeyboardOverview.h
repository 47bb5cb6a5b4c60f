#pragma once
// The keyboard overview strip's arithmetic: the strip stands for 270 units across its face, of
// which the 77 keys take 246 units from unit 12 on, 38 units an octave. The keyboard's visible
// window is a band over those keys; a drag along the strip moves the keyboard by as many octaves as
// the finger moved strip octaves. The image generator draws the strip's keys from the same numbers.

#include <QRectF>

namespace fenz::ui {

inline constexpr double kOverviewUnits = 270.0;
inline constexpr double kOverviewKeysStart = 12.0;
inline constexpr double kOverviewKeysUnits = 246.0;
inline constexpr double kOverviewOctaveUnits = 38.0;

// The width of one octave on a face of that width.
double overviewOctaveWidth(double faceWidth);
// The band that stands for the visible window: left 0..1 its place in the scroll range (0 at the
// lowest keys), width the visible width in octaves; face is the strip's inner rectangle.
QRectF overviewWindowRect(const QRectF& face, float left, float width);
// The octaves a horizontal drag of dx points moves the keyboard (to the right: higher keys); 0 on
// a face with no width.
float overviewDragOctaves(double dx, double faceWidth);

}  // namespace fenz::ui
