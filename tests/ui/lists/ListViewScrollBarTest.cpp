// A list in a scroll area shows the area's scroll bar in the LCD colours, not the desktop's grey.
#include <gtest/gtest.h>

#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <memory>
#include <string>

#include "ui/lcd/DigiColor.h"
#include "ui/lists/ListView.h"

namespace {

// a laid over b at a's alpha.
QColor over(const QColor& a, double alpha, const QColor& b) {
  auto mix = [&](int x, int y) { return static_cast<int>(std::lround(x * alpha + y * (1.0 - alpha))); };
  return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

bool near(const QColor& a, const QColor& b, int tolerance) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST(ListViewScrollBar, TheScrollAreasBarTakesTheLcdColours) {
  QScrollArea area;
  area.resize(400, 200);
  area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* list = new ListView;
  area.setWidget(list);
  ListView::Items rows;
  for (int i = 0; i < 20; ++i) rows.push_back(std::make_shared<ListItem>("Take " + std::to_string(i), "", "0:42"));
  list->resize(area.viewport()->width(), 100);
  list->setList(rows);
  list->updateList();
  area.show();

  const QColor ground(33, 36, 70);  // the deep ground the lists' white rows stand on
  QImage img(area.size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(ground);
  area.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
  QScrollBar* vertical = area.verticalScrollBar();
  const QRect bar(vertical->mapTo(&area, QPoint(0, 0)), vertical->size());
  // Scrolled to the top: the handle at the top, the bare groove at the bottom.
  const QColor groove = over(DigiColor::foregroundColor(), 0.45, ground);
  const QColor handle = over(DigiColor::backgroundColor(), 0.8, groove);
  const QColor atGroove(img.pixel(bar.center().x(), bar.bottom() - 2));
  const QColor atHandle(img.pixel(bar.center().x(), bar.top() + 20));
  EXPECT_TRUE(near(atGroove, groove, 3)) << atGroove.name().toStdString();
  EXPECT_TRUE(near(atHandle, handle, 3)) << atHandle.name().toStdString();
  EXPECT_LE(bar.width(), 12) << "a slim bar";
}

TEST(ListViewScrollBar, AListOutsideAScrollAreaLeavesItsParentAlone) {
  QWidget holder;
  auto* list = new ListView(&holder);
  list->resize(100, 100);
  holder.show();
  EXPECT_TRUE(holder.styleSheet().isEmpty());
  EXPECT_TRUE(list->styleSheet().isEmpty());
}

}  // namespace
