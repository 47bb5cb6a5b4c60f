#pragma once
// Pictures of the media screens for people to look at: a whole window at 1x and 2x, with a message
// box drawn in its middle as the user sees it when one is given. They go into the build folder's
// screenshots (FENZ_SCREENSHOT_DIR of the test binary).

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <string>

namespace fenz::test {

// w as FENZ_SCREENSHOT_DIR/<stem>@1x.png and @2x.png.
inline void shootWindow(QWidget* w, const std::string& stem, QWidget* box = nullptr) {
  QDir().mkpath(FENZ_SCREENSHOT_DIR);
  for (int scale : {1, 2}) {
    QImage img(w->size() * scale, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(scale);
    img.fill(Qt::black);
    w->render(&img);
    if (box) {
      box->adjustSize();
      QImage b(box->size() * scale, QImage::Format_ARGB32_Premultiplied);
      b.setDevicePixelRatio(scale);
      b.fill(Qt::transparent);
      box->render(&b);
      QPainter p(&img);
      p.drawImage(QPointF((w->width() - box->width()) / 2.0, (w->height() - box->height()) / 2.0), b);
    }
    const std::string path = std::string(FENZ_SCREENSHOT_DIR) + "/" + stem + "@" + std::to_string(scale) + "x.png";
    EXPECT_TRUE(img.save(QString::fromStdString(path))) << path;
  }
}

}  // namespace fenz::test
