#pragma once
// A question with a few answers, laid over a view (the main screen's) in the LCD look: a panel
// with a title and one button per answer, the rest of the view dimmed and closed to clicks until
// the sheet goes. It goes with a choice, with a click outside the panel or with Esc (both of which
// count as its cancel button) and then tells its delegate, once, and deletes itself.
//
// Button indices: the destructive button first (when there is one), then the other buttons in
// their order, the cancel button last (when there is one). The destructive button is drawn filled,
// the cancel button dark. The geometry is ActionSheetLayout's. Main thread only.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>

#include "ui/kvz/KVZView.h"
#include "ui/paint/DropShadow.h"
#include "ui/sheet/ActionSheetDelegate.h"
#include "ui/sheet/ActionSheetLayout.h"

class DigiButton;

class ActionSheet : public KVZView {
  Q_OBJECT

 public:
  // Empty titles leave the cancel or the destructive button out. The delegate is not owned: an
  // owner that may go first deletes its open sheet (which then tells nobody).
  ActionSheet(const QString& title, ActionSheetDelegate* delegate, const QString& cancelButtonTitle,
              const QString& destructiveButtonTitle, const QStringList& otherButtonTitles);
  ~ActionSheet() override;

  // Lays the sheet over the whole of host and shows it (once).
  void showInView(QWidget* host);
  // Takes the sheet away as if the button had been chosen (an index outside the buttons: -1).
  void dismissWithButtonIndex(int buttonIndex);

  const QString& title() const { return title_; }
  int numberOfButtons() const { return static_cast<int>(titles_.size()); }
  // The title of a button, empty outside 0..numberOfButtons() - 1.
  QString buttonTitleAtIndex(int index) const;
  int cancelButtonIndex() const { return cancelIndex_; }
  int destructiveButtonIndex() const { return destructiveIndex_; }
  // The first of the other buttons (after the destructive one).
  int firstOtherButtonIndex() const { return destructiveIndex_ < 0 ? 0 : 1; }
  DigiButton* button(int index) const;
  // Where the parts stand, in the host's coordinates.
  const fenz::ui::sheet::SheetLayout& layout() const { return layout_; }
  int titleLines() const { return titleLines_; }

  void touchesBegan(const fenz::ui::TouchEvent& e) override;
  void touchesEnded(const fenz::ui::TouchEvent& e) override;

 signals:
  // After the delegate heard it.
  void dismissed(int buttonIndex);

 protected:
  void drawRect(const QRectF& rect) override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void relayout();

  QString title_;
  ActionSheetDelegate* delegate_;
  std::vector<QString> titles_;
  int cancelIndex_ = -1;
  int destructiveIndex_ = -1;
  std::vector<QPointer<DigiButton>> buttons_;
  fenz::ui::sheet::SheetLayout layout_;
  int titleLines_ = 0;
  QStringList titleText_;  // the title's lines as drawn
  fenz::ui::ShadowedFace face_;
  QPointer<QWidget> host_;
  QPointer<QWidget> focusBefore_;
  bool pressedOutside_ = false;
  bool done_ = false;
};
