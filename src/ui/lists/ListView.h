#pragma once
// A scrollable list of rows (ListItem: a name and two short info texts), 25 points each, inside a
// scroll area that its owner's form provides. Each row is a name field and two labels laid out from
// the right edge with the columns of the first row's info texts; the user selects a row by touching
// it, and the owner can open the selected row's name field for renaming in place. The name as the
// user typed it goes to the owner's text-field delegate unchanged; the owner checks it before it
// becomes a file name.
//
// A thin widget over fenz::ui::ListModel. The owner gives it a list (setList), calls updateList
// after every change, moves the selection with selectName or reads selIdx, and opens and closes the
// rename with setSelectedEditable and finishEditSelected (touching another row closes it too). The
// scroll area it sits in shows its scroll bars in the LCD colours rather than the desktop's. Main
// thread only.

#include <QLabel>
#include <QPointer>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/kvz/KVZView.h"
#include "ui/kvz/TextFieldDelegate.h"
#include "ui/lcd/DigiField.h"
#include "ui/lists/ListItem.h"
#include "ui/lists/ListModel.h"

class ListView : public KVZView {
  Q_OBJECT

 public:
  using Items = fenz::ui::ListModel::Items;

  explicit ListView(QWidget* parent = nullptr);

  const Items& list() const { return model_.list(); }
  bool hasList() const { return model_.hasList(); }
  void setList(Items items) { model_.setList(std::move(items)); }
  void clearList() { model_.clearList(); }
  int selIdx() const { return model_.selIdx(); }
  void setSelIdx(int i) { model_.setSelIdx(i); }  // no redisplay
  // Whether touches select rows (QWidget's own enabled state stays as it is).
  bool selectionEnabled() const { return model_.enabled(); }
  void setSelectionEnabled(bool on) { model_.setEnabled(on); }

  // After the list changed: the height (a row per item, at least the scroll area's), the selection
  // back inside the list, the rows made again.
  void updateList();
  // Selects the first row of that name and answers its top for the owner to scroll to; 0 and the
  // selection kept when no row has it.
  float selectName(std::string_view name);
  std::optional<std::string> getSelectedName() const { return model_.getSelectedName(); }
  // Opens the selected row's name field for typing, with this delegate; nothing outside the list.
  void setSelectedEditable(fenz::ui::TextFieldDelegate* delegate);
  // Closes it again (its delegate hears the end of the edit); nothing outside the list.
  void finishEditSelected();

  // The row views of updateList, in row order.
  const std::vector<QPointer<DigiField>>& nameViews() const { return nameViews_; }
  const std::vector<QPointer<QLabel>>& info1Views() const { return info1Views_; }
  const std::vector<QPointer<QLabel>>& info2Views() const { return info2Views_; }

  void touchesBegan(const fenz::ui::TouchEvent& e) override;

 protected:
  // The rows' bands; the texts are the row views above them.
  void drawRect(const QRectF& rect) override;
  void makeViews();
  // Inside a scroll area, the area's scroll bars take the LCD colours.
  bool event(QEvent* e) override;

 private:
  // The row's name field gives up the focus and is disabled (its delegate may rebuild the list).
  void endEditing(int row);
  void styleScrollArea();

  fenz::ui::ListModel model_;
  std::vector<QPointer<DigiField>> nameViews_;
  std::vector<QPointer<QLabel>> info1Views_;
  std::vector<QPointer<QLabel>> info2Views_;
};
