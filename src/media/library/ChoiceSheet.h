#pragma once
// A sheet of choices that may be more than the screen's height holds: a MIDI file's tracks. It
// looks and answers as the program's action sheet (ui/sheet/ActionSheet.h: the dimmed view, the
// LCD panel with its title, one LCD button under the other), but the buttons scroll inside the
// panel when they do not fit. It never blocks: the sheet answers through its callback with the
// index of the button chosen, or -1 when it was put away (Esc, a click beside the panel, or
// dismiss), once, and then deletes itself.
//
// The panel's geometry is a plain function (choiceSheetLayout), so it is tested without a window.

#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "ui/DeviceFamily.h"
#include "ui/kvz/KVZView.h"
#include "ui/lcd/DigiButton.h"
#include "ui/paint/DropShadow.h"

namespace fenz::media {

struct ChoiceSheetLayout {
  QRectF panel;        // in the sheet's coordinates
  QRectF title;        // the title's box, inside the panel
  QRectF buttons;      // where the buttons stand (their frames, faces and shadow room)
  int visibleButtons;  // how many show at once; the rest scroll
};
// The panel for buttonCount buttons under titleLines lines of title, over a view of size area.
ChoiceSheetLayout choiceSheetLayout(ui::DeviceFamily family, QSizeF area, int titleLines, int buttonCount);

class ChoiceSheet : public KVZView {
  Q_OBJECT

 public:
  using Done = std::function<void(int button)>;

  // Shows a sheet over `over` (covering it, on top of its children).
  static ChoiceSheet* present(QWidget* over, const QString& title, const QStringList& buttons, Done done);

  const QString& title() const { return title_; }
  const QStringList& buttonTitles() const { return buttonTitles_; }
  DigiButton* button(int index) const;
  const ChoiceSheetLayout& layout() const { return layout_; }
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
  ChoiceSheet(QWidget* over, const QString& title, const QStringList& buttons, Done done);
  void layOut();
  void answer(int index);

  QString title_;
  QStringList buttonTitles_;
  Done done_;
  bool answered_ = false;
  QStringList titleLines_;
  ChoiceSheetLayout layout_{};
  fenz::ui::ShadowedFace face_;
  QPointer<QScrollArea> scroll_;
  QPointer<QWidget> column_;
  std::vector<QPointer<DigiButton>> buttons_;
};

}  // namespace fenz::media
