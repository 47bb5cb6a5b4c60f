/*
 * Breaks a sheet's title into lines and paints the dimmed ground, the panel and those lines.
 * titleLinesFor runs before layout, since the number of lines decides the panel's height;
 * paintSheet then draws the lines it is handed, without wrapping again. Both use titleFont, so
 * measured and drawn widths match.
 */
#include "ui/sheet/SheetPanel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include "ui/lcd/DigiColor.h"
#include "ui/lcd/LcdShadow.h"
#include "ui/paint/Fonts.h"
#include "ui/paint/PixelGrid.h"
#include "ui/sheet/ActionSheetLayout.h"

namespace fenz::ui::sheet {

QFont titleFont() {
  return interfaceFont(14, true);
}

QStringList titleLinesFor(const QString& title, double width) {
  QStringList lines;
  if (title.isEmpty() || width <= 0) return lines;
  QTextLayout layout(title, titleFont());
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // The width must be set before the line's length is read or the next line is created.
    line.setLineWidth(width);
    if (lines.size() == kMaxTitleLines - 1) {
      // The third line takes the whole remainder, not just what fits, so elidedText can see
      // whether anything is cut.
      const QString rest = title.mid(line.textStart()).trimmed();
      lines << QFontMetricsF(titleFont()).elidedText(rest, Qt::ElideRight, width);
      break;
    }
    lines << title.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  return lines;
}

void paintSheet(QPainter& p, const QRectF& area, ShadowedFace& face, const QRectF& panel, const QRectF& title,
                const QStringList& lines) {
  QColor dim = DigiColor::foregroundColor();
  dim.setAlphaF(0.35f);
  p.fillRect(area, dim);
  // The face has its own origin at the panel's corner: a panel at (14, 140) turns a title at (28,
  // 154) into (14, 14).
  const QRectF titleInPanel = title.translated(-panel.topLeft());
  // The face and its shadow are drawn once per change (the shadow is a blur).
  p.save();
  p.translate(panel.topLeft());
  // The callback is skipped while the face is valid at the same size and ratio, so a caller with
  // new lines must invalidate it first.
  face.paint(p, panel.size().toSize(), lcdShadow(), [&](QPainter& fp) {
    const double ratio = fp.device() ? fp.device()->devicePixelRatioF() : 1.0;
    const QRectF r(QPointF(0, 0), panel.size());
    fp.fillRect(r, DigiColor::backgroundColor());
    const PixelStroke stroke = insideStroke(r, 1.0, ratio);
    fp.setPen(QPen(DigiColor::foregroundColor(), stroke.width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    fp.setBrush(Qt::NoBrush);
    fp.drawRect(stroke.path);
    fp.setFont(titleFont());
    fp.setPen(DigiColor::foregroundColor());
    const QFontMetricsF fm(titleFont());
    for (int i = 0; i < lines.size(); ++i) {
      const double x = titleInPanel.x() + (titleInPanel.width() - fm.horizontalAdvance(lines[i])) / 2.0;
      // Each line's baseline a little below the middle of its row.
      const double y = titleInPanel.y() + kTitleLine * (i + 0.5) + fm.ascent() / 2.0 - 1.0;
      // Snapping the text origin keeps the baseline on a whole pixel row.
      fp.drawText(snapToPixel(QPointF(x, y), ratio), lines[i]);
    }
  });
  p.restore();
}

}  // namespace fenz::ui::sheet
