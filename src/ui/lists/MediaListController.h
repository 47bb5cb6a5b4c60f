#pragma once
// The base of the screens that list files of the media folder: the patch-file list and the media
// library add to it. It holds the rows (fileList, MediaListItem), shows them in its MediaListView
// inside the scroll area, sorts them (the sort button steps through the modes and names the one
// shown), keeps the selected file selected across a sort or a reload, and scrolls a selected row
// into view. Reading the folder and previewing a row are the subclasses' (loadFileList, play); they
// read through the media folder's module (mediaFolder()), never around it.
//
// The view is the subclass's form; the base finds its outlets by name: "listView" (a ListView or
// MediaListView), "scrollView" (the QScrollArea that holds it), "sortButton" and "playButton" (any
// buttons; either may be absent). The media folder comes from the owner, which knows it (the main
// screen's mediaDir). Main thread only.

#include <QAbstractButton>
#include <QPointer>
#include <QScrollArea>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/folders/MediaFolder.h"
#include "ui/lists/ListView.h"
#include "ui/lists/MediaListItem.h"
#include "ui/lists/MediaListSort.h"
#include "ui/page/ElementViewController.h"
#include "ui/paint/Image.h"

class MediaListController : public ElementViewController {
  Q_OBJECT

 public:
  using FileList = std::vector<std::shared_ptr<fenz::ui::MediaListItem>>;

  explicit MediaListController(std::string mediaDir, QObject* parent = nullptr);

  const std::string& mediaDir() const { return mediaDir_; }
  fenz::MediaFolder mediaFolder() const { return fenz::MediaFolder(mediaDir_); }

  // The base refresh, then the folder read again.
  void updateController() override;
  // Fills the list from the folder (subclasses; nothing here).
  virtual void loadFileList() {}
  // Previews the selected row (subclasses; nothing here).
  virtual void play(QObject* sender);

  // The sort button: with rows, the next mode, the rows in its order, the same file selected.
  void sort(QObject* sender);
  // fileList in the present mode's order.
  void sortList();
  void updateSortButton();
  int sortMode() const { return sortMode_; }
  // How many modes the sort button steps through: all four here; the patch-file list answers 2.
  virtual int sortModeCount() const { return fenz::ui::kMediaSortModes; }

  // Selects the first row of that name, scrolling it into view when it lies outside. When no row
  // has it, the selection stays and the list is scrolled to its top, as for a row there.
  void selectName(std::string_view name);
  // The same, the row always scrolled to the top (a rename in place starts so).
  void selectNameTop(std::string_view name);
  std::optional<std::string> getSelectedName() const;
  fenz::ui::MediaListItem* getSelectedItem() const;
  // The selected file in the media folder; none without a selection.
  std::optional<std::string> getSelectedPath() const;

  const FileList& fileList() const { return fileList_; }
  ListView* listView() const { return listView_; }
  QScrollArea* scrollView() const { return scrollView_; }
  QAbstractButton* sortButton() const { return sortButton_; }
  QAbstractButton* playButton() const { return playButton_; }

  // Where the scroll area's offset goes to show a row whose top is rowTop (both in the list's
  // points) with visible points of it showing: to the row when it lies above or below the view,
  // else where it is.
  static float scrollOffsetFor(float rowTop, float offset, float visible);

 protected:
  // Finds the outlets, reads the list (loadFileList), sorts it by name and selects its first row.
  void viewDidLoad() override;
  // For a subclass's loadFileList: these rows, in the present order, the selected file kept
  // selected (without scrolling), the scroll area sized to the list.
  void showFileList(FileList files);

  // The play button's two pictures, for the subclass that previews (none here).
  fenz::ui::Image playImage_;
  fenz::ui::Image stopImage_;

 private:
  // The list view shows fileList again, in its order.
  void giveListToView();
  // The row's top in the scroll area's content.
  float contentTop(float rowTop) const;
  void scrollTo(float offset);

  std::string mediaDir_;
  FileList fileList_;
  int sortMode_ = fenz::ui::kSortByName;
  QPointer<QAbstractButton> playButton_;
  QPointer<QAbstractButton> sortButton_;
  QPointer<ListView> listView_;
  QPointer<QScrollArea> scrollView_;
};
