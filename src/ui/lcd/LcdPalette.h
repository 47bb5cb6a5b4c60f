#pragma once
// The liquid-crystal look's colours as plain numbers, shared by DigiColor and the image generator
// (tools/imagegen) so that drawn controls and generated pictures match.

namespace fenz::ui::lcd {

struct Rgb {
  int r, g, b;
};

inline constexpr Rgb kForeground{71, 76, 138};    // the dark blue-violet of text and outlines
inline constexpr Rgb kBackground{185, 210, 210};  // the pale blue-grey ground
inline constexpr double kDarkAlpha = 0.5;         // the dark fill and the shadow: the foreground at half
inline constexpr double kShadowAlpha = 0.5;

}  // namespace fenz::ui::lcd
