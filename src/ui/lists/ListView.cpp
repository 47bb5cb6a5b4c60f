/*
 * Builds a list's rows as child widgets and paints translucent bands behind them, with the
 * selection and the renamed row kept in the model. updateList throws the old row views away and
 * makes new ones, so after a new list the view vectors match the items only once it has run. A
 * touch first ends the rename of the old row and then moves the selection. Closing a name field
 * can call the owner's delegate, which may call updateList, so code that closes one must not count
 * on the row views staying.
 */
#include "ui/lists/ListView.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

#include "ui/kvz/KVZGraphics.h"
#include "ui/lcd/DigiColor.h"
#include "ui/lists/ListLayout.h"
#include "ui/paint/Fonts.h"

namespace {

using fenz::ui::ModelRect;

QRect toQt(const ModelRect& r, float rowTop) {
  return QRectF(r.x, rowTop + r.y, r.w, r.h).toRect();
}

// White text on nothing, also while the field is disabled (a row not being renamed).
void whiteOnClear(QWidget* w) {
  QPalette p = w->palette();
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(g, QPalette::Text, Qt::white);
    p.setColor(g, QPalette::WindowText, Qt::white);
    p.setColor(g, QPalette::Base, Qt::transparent);
  }
  w->setPalette(p);
  w->setAutoFillBackground(false);
}

QString qt(const std::string& s) {
  return QString::fromStdString(s);
}

QString cssColour(const QColor& c, double alpha) {
  // Alpha goes in as 0 to 255: 0.45 gives 114.75, rounded to 115.
  return QStringLiteral("rgba(%1, %2, %3, %4)")
      .arg(c.red())
      .arg(c.green())
      .arg(c.blue())
      .arg(static_cast<int>(std::lround(alpha * 255.0)));
}

// A slim bar without arrows: a groove in the LCD's violet, as translucent as the rows' bands, and
// a handle in its pale ground, brighter while held.
const QString& lcdScrollBarSheet() {
  static const QString sheet =
      QStringLiteral(
          "QScrollBar { background: %1; border: none; margin: 0px; }"
          "QScrollBar:vertical { width: 10px; }"
          "QScrollBar:horizontal { height: 10px; }"
          "QScrollBar::handle { background: %2; border-radius: 3px; margin: 2px; }"
          "QScrollBar::handle:vertical { min-height: 24px; }"
          "QScrollBar::handle:horizontal { min-width: 24px; }"
          "QScrollBar::handle:pressed { background: %3; }"
          "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; background: none; }"
          "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
          .arg(cssColour(DigiColor::foregroundColor(), 0.45), cssColour(DigiColor::backgroundColor(), 0.8),
               cssColour(DigiColor::backgroundColor(), 1.0));
  return sheet;
}

}  // namespace

ListView::ListView(QWidget* parent) : KVZView(parent) {
  nameViews_.reserve(10);
  info1Views_.reserve(10);
  info2Views_.reserve(10);
}

void ListView::updateList() {
  const float container = parentWidget() ? static_cast<float>(parentWidget()->height()) : 0.0f;
  const float h = model_.updateList(container);
  resize(width(), static_cast<int>(h));
  // The old rows go at once from the screen and are deleted once their events are over (a rename
  // delegate may be what rebuilds the list); they tell nobody any more.
  for (QPointer<DigiField>& f : nameViews_)
    if (f) {
      // Hiding a field that has the focus takes the focus away; with the delegate still set, that
      // would report the end of an edit in the middle of the rebuild.
      fenz::ui::setTextFieldDelegate(f, nullptr);
      f->hide();
      f->deleteLater();
    }
  for (auto* views : {&info1Views_, &info2Views_})
    for (QPointer<QLabel>& l : *views)
      if (l) {
        l->hide();
        l->deleteLater();
      }
  // The old fields exist until the event loop deletes them, so they have to leave the vectors
  // here, or the new rows would be appended behind them.
  nameViews_.clear();
  info1Views_.clear();
  info2Views_.clear();
  makeViews();
  update();
}

void ListView::makeViews() {
  if (model_.count() == 0) return;
  const QFont nameFont = fenz::ui::interfaceFont(14, true);
  const QFont infoFont = fenz::ui::interfaceFont(11, true);
  const QFontMetricsF metrics(infoFont);
  const fenz::ui::ListItem& first = *model_.list().front();
  // Every row takes the first row's columns.
  const auto w1 = static_cast<float>(metrics.horizontalAdvance(qt(first.info1())));
  const auto w2 = static_cast<float>(metrics.horizontalAdvance(qt(first.info2())));
  const fenz::ui::ListColumns cols = fenz::ui::listColumns(0.0f, static_cast<float>(width()), w1, w2);
  for (int i = 0; i < model_.count(); ++i) {
    const fenz::ui::ListItem& item = *model_.list()[static_cast<size_t>(i)];
    const float top = fenz::ui::kListRowHeight * static_cast<float>(i);
    auto* name = new DigiField(this);
    name->setGeometry(toQt(cols.name, top));
    name->setFont(nameFont);
    name->setText(qt(item.name()));
    // setText leaves the cursor at the end, which would scroll a long name to its tail; from 0 its
    // beginning shows.
    name->setCursorPosition(0);
    whiteOnClear(name);
    name->setEnabled(false);
    name->show();
    nameViews_.emplace_back(name);
    auto label = [&](const std::string& text, const ModelRect& at) {
      auto* l = new QLabel(this);
      l->setTextFormat(Qt::PlainText);  // info texts may come from outside: never markup
      l->setText(qt(text));
      l->setGeometry(toQt(at, top));
      l->setFont(infoFont);
      // Presses on a label go through to the list, so they select the row.
      l->setAttribute(Qt::WA_TransparentForMouseEvents);
      whiteOnClear(l);
      l->show();
      return l;
    };
    info1Views_.emplace_back(label(item.info1(), cols.info1));
    info2Views_.emplace_back(label(item.info2(), cols.info2));
  }
}

float ListView::selectName(std::string_view name) {
  const float top = model_.selectName(name);
  update();
  return top;
}

void ListView::setSelectedEditable(fenz::ui::TextFieldDelegate* delegate) {
  const int row = model_.setSelectedEditable();
  // The model counts items and nameViews_ the rows made; the two can differ between setList and
  // updateList, so the row is checked here as well.
  if (row < 0 || static_cast<size_t>(row) >= nameViews_.size() || !nameViews_[static_cast<size_t>(row)]) return;
  DigiField* field = nameViews_[static_cast<size_t>(row)];
  // Enabling comes first, since a disabled widget does not take the focus.
  field->setEnabled(true);
  fenz::ui::setTextFieldDelegate(field, delegate);
  field->setFocus(Qt::OtherFocusReason);
  field->selectAll();
}

void ListView::finishEditSelected() {
  const int row = model_.finishEditSelected();
  if (row >= 0) endEditing(row);
}

void ListView::endEditing(int row) {
  if (row < 0 || static_cast<size_t>(row) >= nameViews_.size()) return;
  // A copy, not a reference: clearFocus may run a delegate that calls updateList, which empties
  // nameViews_. The copy turns null if the field is deleted, hence the second test below.
  const QPointer<DigiField> field = nameViews_[static_cast<size_t>(row)];
  if (!field) return;
  if (field->hasFocus()) field->clearFocus();  // the delegate hears the end here
  if (field) field->setEnabled(false);
}

void ListView::touchesBegan(const fenz::ui::TouchEvent& e) {
  if (!model_.enabled() || e.touches.isEmpty()) return;
  const float y = static_cast<float>(e.touches.front().location.y());
  // A rename of the old row ends before the selection moves, as its delegate expects.
  const int old = model_.selIdx();
  // With row 2 selected, a touch at y = 80 falls on row 3 and closes row 2. Without a rename open
  // this changes nothing, as the field has no focus and is already disabled.
  if (fenz::ui::listRowAt(y, 0.0f) != old && model_.isRow(old)) endEditing(old);
  const fenz::ui::ListModel::Touch t = model_.touchBegan(y, 0.0f);
  if (t.endEditRow >= 0) endEditing(t.endEditRow);
  update();
}

bool ListView::event(QEvent* e) {
  // ParentChange comes only when the list's own parent changes; Show also catches a scroll area
  // put in place further up before the list appears.
  if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show) styleScrollArea();
  return KVZView::event(e);
}

void ListView::styleScrollArea() {
  // The list is the scroll area's widget, or stands on the widget a form put into the area.
  for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    auto* area = qobject_cast<QAbstractScrollArea*>(w);
    if (!area) continue;
    // Only the nearest area counts, and only if the list lies in its scrolled part rather than
    // beside it.
    if (!area->viewport()->isAncestorOf(this)) return;
    // This runs at every show, and setting a style sheet makes Qt restyle the bar, so a bar that
    // has it already is left alone.
    for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
      if (bar && bar->styleSheet() != lcdScrollBarSheet()) bar->setStyleSheet(lcdScrollBarSheet());
    return;
  }
}

void ListView::drawRect(const QRectF&) {
  QPainter* p = KVZGraphicsGetCurrentContext();
  if (!p || model_.count() == 0) return;
  for (int i = 0; i < model_.count(); ++i) {
    const ModelRect r = fenz::ui::listRowFrame(i, 0.0f, 0.0f, static_cast<float>(width()));
    // The selection's blue replaces the band; other rows get white at 0.2 when even and 0.1 when
    // odd. A selection outside the list matches no row, so nothing is blue.
    QColor fill = i == model_.selIdx() ? QColor::fromRgbF(0.2f, 0.2f, 1.0f, 0.35f)
                                       : QColor::fromRgbF(1.0f, 1.0f, 1.0f, i % 2 == 0 ? 0.2f : 0.1f);
    p->fillRect(QRectF(r.x, r.y, r.w, r.h), fill);
  }
}
