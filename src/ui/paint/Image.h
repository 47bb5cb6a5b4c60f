#pragma once
// A picture from the resource folder, at 1x and (when the build drew one) 2x: "name.png" and
// "name@2x.png". On the phone a "name~phone.png" set, when there is one, stands in for the
// tablet's (the start-up picture has a size per family). Drawing picks the 2x pixels on a HiDPI
// screen or into a 2x image. A missing file gives a null image, and a null image draws nothing.
//
// Images are values that share their pixels; two copies of one lookup compare equal, two lookups
// of the same name do not (each reads the file).

#include <QPixmap>
#include <QSizeF>
#include <QString>
#include <memory>
#include <string_view>

class QPainter;
class QRectF;

namespace fenz::ui {

class Image {
 public:
  Image() = default;
  // The named picture (with its extension, "knob_base.png") from the resource folder.
  static Image named(std::string_view name);
  // The picture from these files; path2x may be empty.
  static Image fromFiles(const QString& path1x, const QString& path2x);
  // An image made in code, drawn at ratio pixels per point.
  static Image fromPixmap(const QPixmap& pixmap);

  bool isNull() const { return !data_; }
  // In points.
  QSizeF size() const;
  int width() const { return static_cast<int>(size().width()); }
  int height() const { return static_cast<int>(size().height()); }

  // The pixels for a device of this pixel ratio.
  QPixmap pixmap(double devicePixelRatio) const;
  // The file that holds the pixels for that ratio (empty for an image made in code).
  QString path(double devicePixelRatio) const;

  // Stretched over target / at its own size with its top left at origin.
  void draw(QPainter& painter, const QRectF& target) const;
  void drawAt(QPainter& painter, QPointF origin) const;

  bool operator==(const Image& other) const { return data_ == other.data_; }

  // The files that would be read for name, in the order tried (for tests).
  static QString candidatePath(const QString& folder, std::string_view name, bool phone, bool twice);

 private:
  struct Data;
  std::shared_ptr<Data> data_;
};

}  // namespace fenz::ui
