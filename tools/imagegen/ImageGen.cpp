// Draws every picture of imageTable() into the folder given, as "name.png" and "name@2x.png".
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <string>

#include "common/GeneratedFile.h"
#include "imagegen/Images.h"

namespace {

bool writeImage(const std::string& dir, const imagegen::ImageSpec& spec, int ratio) {
  QImage image(spec.size * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    spec.draw(p, QSizeF(spec.size));
  }
  image.setDevicePixelRatio(1.0);  // the file's pixels; the reader knows 2x from the name
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) {
    std::fprintf(stderr, "fenz_imagegen: cannot encode %s\n", spec.name);
    return false;
  }
  const std::string path = dir + "/" + spec.name + (ratio == 2 ? "@2x" : "") + ".png";
  return writeGeneratedFile("fenz_imagegen", path, png.constData(), static_cast<size_t>(png.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fenz_imagegen RESOURCE_DIR\n");
    return 2;
  }
  // The build has no display; the offscreen platform still has fonts.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const std::string dir = argv[1];
  bool ok = true;
  for (const imagegen::ImageSpec& spec : imagegen::imageTable())
    for (int ratio : {1, 2}) ok = writeImage(dir, spec, ratio) && ok;
  return ok ? 0 : 1;
}
