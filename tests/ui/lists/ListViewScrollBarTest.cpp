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

// The vertical bar's groove (at its bottom) and handle (at its top, scrolled to the top), rendered
// over the deep ground the lists' white rows stand on.
struct BarColours {
  QColor groove, handle;
  int width;
};
BarColours barColours(QScrollArea& area, const QColor& ground) {
  QImage img(area.size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(ground);
  area.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
  QScrollBar* vertical = area.verticalScrollBar();
  const QRect bar(vertical->mapTo(&area, QPoint(0, 0)), vertical->size());
  return {QColor(img.pixel(bar.center().x(), bar.bottom() - 2)), QColor(img.pixel(bar.center().x(), bar.top() + 20)),
          bar.width()};
}

ListView::Items takes(int n) {
  ListView::Items rows;
  for (int i = 0; i < n; ++i) rows.push_back(std::make_shared<ListItem>("Take " + std::to_string(i), "", "0:42"));
  return rows;
}

TEST(ListViewScrollBar, TheScrollAreasBarTakesTheLcdColours) {
  const QColor ground(33, 36, 70);
  const QColor groove = over(DigiColor::foregroundColor(), 0.45, ground);
  const QColor handle = over(DigiColor::backgroundColor(), 0.8, groove);
  // The list as the area's widget, and on the contents widget a form puts into the area.
  for (bool onContents : {false, true}) {
    SCOPED_TRACE(onContents ? "on the form's contents widget" : "the area's widget");
    QScrollArea area;
    area.resize(400, 200);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ListView* list = nullptr;
    if (onContents) {
      auto* contents = new QWidget;
      contents->resize(380, 500);
      list = new ListView(contents);
      area.setWidget(contents);
    } else {
      list = new ListView;
      area.setWidget(list);
    }
    list->resize(area.viewport()->width(), 100);
    list->setList(takes(20));
    list->updateList();
    area.show();
    const BarColours c = barColours(area, ground);
    EXPECT_TRUE(near(c.groove, groove, 3)) << c.groove.name().toStdString();
    EXPECT_TRUE(near(c.handle, handle, 3)) << c.handle.name().toStdString();
    EXPECT_LE(c.width, 12) << "a slim bar";
  }
}

}  // namespace
