#pragma once
// The interface's fonts. Liberation Sans (metric-compatible with Arial) is chosen by name, without
// hinting, so text measures and renders alike on every machine and at every pixel ratio: a title
// is shortened the same way at 1x and 2x.

#include <QFont>

namespace fenz::ui {

inline constexpr char kInterfaceFontFamily[] = "Liberation Sans";

// Liberation Sans at pixelSize points ("Arial" / "Arial Bold").
QFont interfaceFont(int pixelSize, bool bold);

}  // namespace fenz::ui
