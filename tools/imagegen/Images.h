#pragma once
// The table of the interface's pictures: each has a name, a size in points and one drawing
// function. Adding a picture is one function in Artwork.cpp, one row in Images.cpp and its name in
// this folder's CMakeLists.txt.

#include <QSize>
#include <QSizeF>
#include <functional>
#include <vector>

class QPainter;

namespace imagegen {

struct ImageSpec {
  const char* name;  // the file's name without ".png" (and without "@2x")
  QSize size;        // in points
  std::function<void(QPainter&, QSizeF)> draw;
};

const std::vector<ImageSpec>& imageTable();

}  // namespace imagegen
