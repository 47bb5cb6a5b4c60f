#pragma once
// Pictures of widgets for people to look at, in the test binary's screenshot folder
// (FENZ_SCREENSHOT_DIR): rendered at a scale on a ground colour, saved as
// <name>-<family>@<scale>x.png, and checked for having come out blank (one colour all over).

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QWidget>
#include <string>

#include "ui/DeviceFamily.h"

namespace fenz::test {

inline const char* familyTag(ui::DeviceFamily family) {
  return family == ui::DeviceFamily::kPhone ? "phone" : "tablet";
}

// Where the picture of `name` for the family at the scale goes; makes the folder.
inline std::string screenshotPath(const std::string& name, ui::DeviceFamily family, int scale) {
  QDir().mkpath(FENZ_SCREENSHOT_DIR);
  return std::string(FENZ_SCREENSHOT_DIR) + "/" + name + "-" + familyTag(family) + "@" + std::to_string(scale) +
         "x.png";
}

// The widget at the scale on the ground. Without QWidget::DrawWindowBackground in the flags a page
// standing alone keeps the ground instead of painting the default window colour.
inline QImage renderAt(QWidget& w, int scale, const QColor& ground,
                       QWidget::RenderFlags flags = QWidget::DrawWindowBackground | QWidget::DrawChildren) {
  QImage img(w.size() * scale, QImage::Format_ARGB32_Premultiplied);
  img.setDevicePixelRatio(scale);
  img.fill(ground);
  w.render(&img, QPoint(), QRegion(), flags);
  return img;
}

// Whether every third pixel of every third row has the colour of the first.
inline bool isBlank(const QImage& img) {
  const QRgb first = img.pixel(0, 0);
  for (int y = 0; y < img.height(); y += 3)
    for (int x = 0; x < img.width(); x += 3)
      if (img.pixel(x, y) != first) return false;
  return true;
}

// Renders, saves and checks one picture.
inline void shoot(QWidget& w, const std::string& name, ui::DeviceFamily family, int scale, const QColor& ground,
                  QWidget::RenderFlags flags = QWidget::DrawWindowBackground | QWidget::DrawChildren) {
  const QImage img = renderAt(w, scale, ground, flags);
  const std::string path = screenshotPath(name, family, scale);
  ASSERT_TRUE(img.save(QString::fromStdString(path))) << path;
  EXPECT_FALSE(isBlank(img)) << path << " is blank";
}

}  // namespace fenz::test
