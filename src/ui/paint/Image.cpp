/*
 * Finds a picture's 1x and 2x files and hands out or paints the pixmap that suits a device's pixel
 * ratio. named() chooses the files and passes them to fromFiles(), which reads just their headers
 * for the size in points; fromPixmap() starts from pixels already in memory. Both put their result
 * in a shared Data, so copies of an Image use one lazily filled cache. Drawing goes through
 * pixmap(), which triggers the decoding.
 */
#include "ui/paint/Image.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QRectF>

#include "platform/folders/Folders.h"
#include "ui/DeviceFamily.h"
#include "ui/kvz/KVZGraphics.h"

namespace fenz::ui {

struct Image::Data {
  QString path1x;
  QString path2x;
  // Read on first use of each scale; the 2x start-up picture alone is 12 MB.
  mutable QPixmap pixmap1x;
  mutable QPixmap pixmap2x;
  mutable bool loaded1x = false;
  mutable bool loaded2x = false;
  QSizeF points;

  const QPixmap& one() const {
    if (!loaded1x) {
      // Set before the attempt, not after a success, so a file that fails to load is not read
      // again at every draw.
      loaded1x = true;
      if (!path1x.isEmpty()) pixmap1x.load(path1x);
    }
    return pixmap1x;
  }
  const QPixmap& two() const {
    if (!loaded2x) {
      loaded2x = true;
      if (!path2x.isEmpty() && pixmap2x.load(path2x)) pixmap2x.setDevicePixelRatio(2.0);
    }
    return pixmap2x;
  }
};

QString Image::candidatePath(const QString& folder, std::string_view name, bool phone, bool twice) {
  QString base = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  QString ext;
  if (const qsizetype dot = base.lastIndexOf(QLatin1Char('.')); dot > 0) {
    ext = base.mid(dot);
    base.truncate(dot);
  }
  return folder + QLatin1Char('/') + base + (phone ? QStringLiteral("~phone") : QString()) +
         (twice ? QStringLiteral("@2x") : QString()) + ext;
}

Image Image::named(std::string_view name) {
  const std::optional<std::string> dir = fenz::findResourceDir();
  if (!dir || name.empty()) return {};
  const QString folder = QString::fromStdString(*dir);
  auto exists = [](const QString& p) { return QFileInfo(p).isFile(); };
  for (bool phone : {true, false}) {
    if (phone && !isPhone()) continue;
    const QString one = candidatePath(folder, name, phone, false);
    const QString two = candidatePath(folder, name, phone, true);
    // One scale is enough to settle on a set: a phone picture with just a 2x file still wins, and
    // the plain 1x file is not mixed in.
    if (exists(one) || exists(two)) return fromFiles(exists(one) ? one : QString(), exists(two) ? two : QString());
  }
  return {};
}

Image Image::fromFiles(const QString& path1x, const QString& path2x) {
  // The size comes from the file's header; the pixels are decoded at their first use.
  auto headerSize = [](const QString& path) { return path.isEmpty() ? QSize() : QImageReader(path).size(); };
  QSizeF points = headerSize(path1x);
  // Without a readable 1x file the size is half the 2x one: 200 x 100 pixels give 100 x 50 points.
  if (points.isEmpty()) points = QSizeF(headerSize(path2x)) / 2.0;
  if (points.isEmpty()) return {};
  auto d = std::make_shared<Data>();
  d->path1x = path1x;
  d->path2x = path2x;
  d->points = points;
  Image image;
  image.data_ = std::move(d);
  return image;
}

Image Image::fromPixmap(const QPixmap& pixmap) {
  if (pixmap.isNull()) return {};
  auto d = std::make_shared<Data>();
  // There are no paths to read, so both scales count as loaded; the one left null makes pixmap()
  // fall back to the other.
  d->loaded1x = d->loaded2x = true;
  (pixmap.devicePixelRatio() > 1.0 ? d->pixmap2x : d->pixmap1x) = pixmap;
  d->points = pixmap.deviceIndependentSize();
  Image image;
  image.data_ = std::move(d);
  return image;
}

QSizeF Image::size() const {
  return data_ ? data_->points : QSizeF(0, 0);
}

QPixmap Image::pixmap(double devicePixelRatio) const {
  if (!data_) return {};
  if (devicePixelRatio > 1.0 && !data_->two().isNull()) return data_->two();
  return data_->one().isNull() ? data_->two() : data_->one();
}

QString Image::path(double devicePixelRatio) const {
  if (!data_) return {};
  if (devicePixelRatio > 1.0 && !data_->path2x.isEmpty()) return data_->path2x;
  return data_->path1x.isEmpty() ? data_->path2x : data_->path1x;
}

void Image::draw(QPainter& painter, const QRectF& target) const {
  if (!data_) return;
  const QPixmap pm = pixmap(KVZGraphicsDevicePixelRatio(painter));
  // The source rectangle is in the pixmap's own pixels, not points, so a 2x pixmap is used whole.
  if (!pm.isNull()) painter.drawPixmap(target, pm, QRectF(QPointF(0, 0), QSizeF(pm.size())));
}

void Image::drawAt(QPainter& painter, QPointF origin) const {
  draw(painter, QRectF(origin, size()));
}

}  // namespace fenz::ui
