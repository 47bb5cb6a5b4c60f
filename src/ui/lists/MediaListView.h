#pragma once
// The list view of the media lists (the media library, the patch-file list, the sharing service's
// track list): a ListView under its own name, so their forms promote to it. It adds nothing.

#include "ui/lists/ListView.h"

class MediaListView : public ListView {
  Q_OBJECT

 public:
  using ListView::ListView;
};
