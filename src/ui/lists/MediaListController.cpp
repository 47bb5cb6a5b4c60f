/*
 * Runs a list screen of media files. Rows travel from a subclass's loadFileList through
 * showFileList into fileList_, are sorted there and then handed to the list view by
 * giveListToView. The view holds the selection by name, so code that reorders or replaces rows
 * reads the name first and selects it again afterwards. fileList_ and the view must keep the same
 * order, because getSelectedItem uses the view's index on fileList_. Outlets stay null until
 * viewDidLoad and may be absent, which is why methods test them.
 */
#include "ui/lists/MediaListController.h"

#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "ui/kvz/KVZButton.h"
#include "ui/kvz/KVZForms.h"
#include "ui/lcd/DigiButton.h"
#include "ui/lists/ListLayout.h"

MediaListController::MediaListController(std::string mediaDir, QObject* parent)
    : ElementViewController(parent), mediaDir_(std::move(mediaDir)) {}

void MediaListController::viewDidLoad() {
  ElementViewController::viewDidLoad();
  QWidget* v = view();
  listView_ = KVZOutlet<ListView>(v, "listView");
  scrollView_ = KVZOutlet<QScrollArea>(v, "scrollView");
  sortButton_ = KVZOutlet<QAbstractButton>(v, "sortButton");
  playButton_ = KVZOutlet<QAbstractButton>(v, "playButton");
  // Passing this as the context object ends the connection when the controller is destroyed, so
  // the lambda cannot run on a dead controller.
  if (sortButton_) connect(sortButton_, &QAbstractButton::clicked, this, [this] { sort(sortButton_); });
  if (playButton_) connect(playButton_, &QAbstractButton::clicked, this, [this] { play(playButton_); });

  fileList_.clear();
  loadFileList();
  giveListToView();
  sortMode_ = fenz::ui::kSortByName;
  updateSortButton();
  if (!fileList_.empty()) selectName(fileList_.front()->name());
}

void MediaListController::updateController() {
  ElementViewController::updateController();
  loadFileList();
}

void MediaListController::play(QObject*) {}

void MediaListController::sort(QObject*) {
  if (fileList_.empty()) return;
  const std::optional<std::string> selected = getSelectedName();
  // sortModeCount is virtual: a subclass answering 2 steps 0, 1, 0, while the base steps 0, 1, 2,
  // 3, 0.
  sortMode_ = fenz::ui::nextMediaSortMode(sortMode_, sortModeCount());
  sortList();
  if (selected) selectName(*selected);
  if (listView_) listView_->updateList();
  updateSortButton();
}

void MediaListController::sortList() {
  fenz::ui::sortMediaList(fileList_, sortMode_);
  giveListToView();
}

void MediaListController::updateSortButton() {
  if (!sortButton_) return;
  const char* title = fenz::ui::mediaSortTitle(sortMode_);
  if (auto* digi = qobject_cast<DigiButton*>(sortButton_.data())) {
    digi->setDigiTitle(title);
  } else {
    KVZSetTitle(sortButton_, QString::fromLatin1(title));
  }
}

void MediaListController::showFileList(FileList files) {
  const std::optional<std::string> selected = getSelectedName();
  fileList_ = std::move(files);
  sortList();
  if (!listView_) return;
  listView_->updateList();
  if (scrollView_) {
    QWidget* content = scrollView_->widget();
    // QRect's bottom is top + height - 1, hence the + 1: a list at y 20 with height 100 gives a
    // content height of 120. When the list itself is the scroll area's widget there is no
    // surrounding content to size.
    if (content && content != listView_) content->resize(content->width(), listView_->geometry().bottom() + 1);
  }
  if (selected) listView_->selectName(*selected);
}

void MediaListController::giveListToView() {
  if (!listView_) return;
  // The view gets a container of its own, so sorting fileList_ does not reorder what it shows;
  // sortList must therefore end with this call.
  listView_->setList(ListView::Items(fileList_.begin(), fileList_.end()));
}

float MediaListController::scrollOffsetFor(float rowTop, float offset, float visible) {
  // The row must fit whole. If rows were 40 high, offset 100 and visible 200 would leave tops 100
  // to 260 alone, while a top of 270 returns 270.
  if (rowTop < offset || rowTop > offset + visible - fenz::ui::kListRowHeight) return rowTop;
  return offset;
}

float MediaListController::contentTop(float rowTop) const {
  QWidget* content = scrollView_ ? scrollView_->widget() : nullptr;
  if (!content || content == listView_) return rowTop;
  // With the list 30 below the content's top, a row at 88 in the list is at 118 in the content.
  // Callers have already checked listView_.
  return rowTop + static_cast<float>(listView_->mapTo(content, QPoint(0, 0)).y());
}

void MediaListController::scrollTo(float offset) {
  // The scroll bar clamps the value to its range, so a row near the end may stop short of the top.
  // Callers check scrollView_ first.
  scrollView_->verticalScrollBar()->setValue(static_cast<int>(std::lround(offset)));
}

void MediaListController::selectName(std::string_view name) {
  if (!listView_) return;
  const float top = contentTop(listView_->selectName(name));
  if (!scrollView_) return;
  const auto offset = static_cast<float>(scrollView_->verticalScrollBar()->value());
  const auto visible = static_cast<float>(scrollView_->viewport()->height());
  scrollTo(scrollOffsetFor(top, offset, visible));
}

void MediaListController::selectNameTop(std::string_view name) {
  if (!listView_) return;
  const float top = contentTop(listView_->selectName(name));
  if (scrollView_) scrollTo(top);
}

std::optional<std::string> MediaListController::getSelectedName() const {
  if (!listView_) return std::nullopt;
  return listView_->getSelectedName();
}

fenz::ui::MediaListItem* MediaListController::getSelectedItem() const {
  if (!listView_) return nullptr;
  const int i = listView_->selIdx();
  if (i < 0 || static_cast<size_t>(i) >= fileList_.size()) return nullptr;
  // The pointer is borrowed from fileList_; do not keep it across a reload, which may release the
  // row.
  return fileList_[static_cast<size_t>(i)].get();
}

std::optional<std::string> MediaListController::getSelectedPath() const {
  const std::optional<std::string> name = getSelectedName();
  if (!name) return std::nullopt;
  return mediaFolder().pathOf(*name);
}
