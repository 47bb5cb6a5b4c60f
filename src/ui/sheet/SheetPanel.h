#pragma once
// What every sheet over a view draws the same way: the view dimmed in the LCD ink, and the panel's
// LCD face with its frame and its centred title lines (the buttons are widgets of their own). The
// action sheet and the media library's choice sheet share it, so the two look alike.

#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "ui/paint/DropShadow.h"

class QPainter;

namespace fenz::ui::sheet {

QFont titleFont();

// The title broken into lines of at most width, the last of kMaxTitleLines shortened with "…" when
// more would follow.
QStringList titleLinesFor(const QString& title, double width);

// Dims area, then paints the panel's face (its shadow cached in face) with the title lines in the
// title rectangle; panel and title are in the painter's coordinates.
void paintSheet(QPainter& p, const QRectF& area, ShadowedFace& face, const QRectF& panel, const QRectF& title,
                const QStringList& lines);

}  // namespace fenz::ui::sheet
