/*
 * Builds the font for a pixel size and weight, raising sizes below 1 to 1 because Qt accepts only
 * positive sizes.
 */
#include "ui/paint/Fonts.h"

#include <QStringList>

namespace fenz::ui {

QFont interfaceFont(int pixelSize, bool bold) {
  QFont font;
  font.setFamilies(QStringList{QString::fromLatin1(kInterfaceFontFamily)});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelSize > 0 ? pixelSize : 1);
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferVerticalHinting);
  font.setKerning(true);
  return font;
}

}  // namespace fenz::ui
