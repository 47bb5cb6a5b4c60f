/*
 * Orders media rows and steps and names the sort modes. sortMediaList takes its order from
 * MediaListCompare, and a mode outside the enum falls back to names both there and in
 * mediaSortTitle.
 */
#include "ui/lists/MediaListSort.h"

#include <algorithm>

namespace fenz::ui {

namespace {

template <class T>
int ascending(const T& a, const T& b) {
  return a < b ? -1 : b < a ? 1 : 0;
}

}  // namespace

int MediaListCompare(const MediaListItem& a, const MediaListItem& b, int mode) {
  switch (mode) {
    case kSortByDate:
      // Swapping the arguments reverses the order, so one ascending helper serves both directions.
      return ascending(b.date(), a.date());  // newest first
    case kSortByLength:
      return ascending(b.secs(), a.secs());  // longest first
    case kSortByType:
      return ascending(b.type(), a.type());  // MIDI (1) before audio (0)
    default:
      return ascending(a.name(), b.name());  // bytewise: case-sensitive, "B" before "a"
  }
}

void sortMediaList(std::vector<std::shared_ptr<MediaListItem>>& rows, int mode) {
  // Testing for < 0 makes ties false, as std::stable_sort requires.
  std::stable_sort(rows.begin(), rows.end(),
                   [mode](const auto& a, const auto& b) { return MediaListCompare(*a, *b, mode) < 0; });
}

const char* mediaSortTitle(int mode) {
  switch (mode) {
    case kSortByDate:
      return "Sorted Dates";
    case kSortByLength:
      return "Sorted Lengths";
    case kSortByType:
      return "Sorted Types";
    default:
      return "Sorted Names";
  }
}

int nextMediaSortMode(int mode, int modeCount) {
  if (modeCount < 1) return kSortByName;
  // Adding modeCount keeps the result in range for a negative mode: of 4 modes, 3 gives 8 % 4 = 0,
  // and -1 gives 4 % 4 = 0.
  return ((mode % modeCount) + 1 + modeCount) % modeCount;
}

}  // namespace fenz::ui
