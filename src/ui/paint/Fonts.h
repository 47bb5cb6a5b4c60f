#pragma once
// The interface's fonts. Liberation Sans (metric-compatible with Arial) is chosen by name, with
// vertical hinting only: the glyphs' horizontal strokes and baseline land on whole pixel rows, so
// small text is crisp at 1x, while the advances stay the design's own, so text measures alike on
// every machine and at every pixel ratio (a title is shortened the same way at 1x and 2x).

#include <QFont>

namespace fenz::ui {

inline constexpr char kInterfaceFontFamily[] = "Liberation Sans";

// Liberation Sans at pixelSize points ("Arial" / "Arial Bold").
QFont interfaceFont(int pixelSize, bool bold);

}  // namespace fenz::ui
