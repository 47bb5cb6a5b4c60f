#pragma once
// How the media lists sort their rows: by name (the plain case-sensitive comparison, ascending), by
// date (newest first), by length (longest first) or by type (MIDI before audio). The patch-file
// list steps through the first two modes, the media library through all four; the sort button
// names the mode shown. Pure functions.

#include <memory>
#include <vector>

#include "ui/lists/MediaListItem.h"

namespace fenz::ui {

enum MediaSortMode : int {
  kSortByName = 0,
  kSortByDate = 1,
  kSortByLength = 2,
  kSortByType = 3,
};
inline constexpr int kMediaSortModes = 4;

// Whether a goes before b (-1), they tie (0) or b goes first (1) in mode; any other mode sorts by
// name.
int MediaListCompare(const MediaListItem& a, const MediaListItem& b, int mode);

// The rows in mode's order; rows that tie keep their order.
void sortMediaList(std::vector<std::shared_ptr<MediaListItem>>& rows, int mode);

// The sort button's title for mode: "Sorted Names", "Sorted Dates", "Sorted Lengths", "Sorted Types".
const char* mediaSortTitle(int mode);

// The mode after mode, of modeCount modes (2 for the patch-file list, 4 for the media library).
int nextMediaSortMode(int mode, int modeCount);

}  // namespace fenz::ui
