#pragma once
// A sheet of choices over a screen, as a touch screen's action sheets are: a title and one button
// per choice on an LCD panel in the middle of a veil that covers the screen. It never blocks: the
// sheet answers through its callback with the index of the button pressed, or -1 when it was put
// away otherwise (Esc, a touch on the veil beside the panel, or dismiss), and then deletes itself.
// A destructive choice shows filled, a cancel choice dark. More buttons than the height holds
// scroll inside the panel.
//
// The panel's geometry is a plain function (sheetLayout), so it is tested without a window.

#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "ui/kvz/KVZView.h"
#include "ui/lcd/DigiButton.h"

namespace fenz::media {

struct SheetLayout {
  QRectF panel;        // in the sheet's coordinates
  QRectF title;        // the title's box, inside the panel
  QRectF buttons;      // the area the buttons stand in, inside the panel
  int visibleButtons;  // how many show at once; the rest scroll
};
inline constexpr double kSheetButtonHeight = 30.0;
inline constexpr double kSheetButtonGap = 6.0;
// The panel for buttonCount buttons under a title titleHeight high, in a sheet of size area.
SheetLayout sheetLayout(QSizeF area, int buttonCount, double titleHeight);

class ActionSheet : public KVZView {
  Q_OBJECT

 public:
  struct Spec {
    QString title;
    QStringList buttons;
    int destructiveButton = -1;
    int cancelButton = -1;
  };
  using Done = std::function<void(int button)>;

  // Shows a sheet over `over` (covering it, on top of its children).
  static ActionSheet* present(QWidget* over, Spec spec, Done done);

  const QString& title() const { return spec_.title; }
  const QStringList& buttonTitles() const { return spec_.buttons; }
  DigiButton* button(int index) const;
  // As a press of the button (its callback, then the sheet goes).
  void choose(int index);
  // Puts the sheet away, answering -1.
  void dismiss();

  void touchesBegan(const fenz::ui::TouchEvent& e) override;

 protected:
  void drawRect(const QRectF& rect) override;
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  ActionSheet(QWidget* over, Spec spec, Done done);
  void layOut();
  void answer(int index);

  Spec spec_;
  Done done_;
  bool answered_ = false;
  SheetLayout layout_{};
  QPointer<QScrollArea> scroll_;
  QPointer<QWidget> column_;
  std::vector<QPointer<DigiButton>> buttons_;
};

}  // namespace fenz::media
