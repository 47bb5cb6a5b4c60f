// The media lists' order as data: each comparator on pairs of rows, the sort in every mode (ties
// keep their order), the sort button's titles and the modes the button steps through.
#include <gtest/gtest.h>

#include <QDateTime>
#include <memory>
#include <string>
#include <vector>

#include "ui/lists/MediaListItem.h"
#include "ui/lists/MediaListSort.h"

namespace {

using namespace fenz::ui;
using Clock = MediaListItem::Clock;

Clock::time_point at(int seconds) {
  return Clock::time_point(std::chrono::seconds(1700000000 + seconds));
}

std::shared_ptr<MediaListItem> row(const char* name, int seconds, float secs, int type) {
  return std::make_shared<MediaListItem>(name, at(seconds), secs, type);
}

TEST(MediaListSort, EachComparatorOnPairsOfRows) {
  const auto bass = row("Bass", 100, 2.0f, kMediaTypeAudio);
  const auto lowBass = row("bass", 300, 5.0f, kMediaTypeMidi);
  const auto arp = row("Arp", 200, 5.0f, kMediaTypeAudio);
  struct Case {
    const MediaListItem& a;
    const MediaListItem& b;
    int mode;
    int order;  // -1: a first, 0: a tie, 1: b first
  } cases[] = {
      {*bass, *lowBass, kSortByName, -1},  // case-sensitive: "B" before "b"
      {*lowBass, *bass, kSortByName, 1},
      {*arp, *bass, kSortByName, -1},
      {*bass, *bass, kSortByName, 0},
      {*bass, *lowBass, 7, -1},  // any other mode sorts by name
      {*bass, *lowBass, -1, -1},
      {*lowBass, *arp, kSortByDate, -1},  // newest first
      {*bass, *arp, kSortByDate, 1},
      {*bass, *bass, kSortByDate, 0},
      {*lowBass, *bass, kSortByLength, -1},  // longest first
      {*bass, *arp, kSortByLength, 1},
      {*lowBass, *arp, kSortByLength, 0},
      {*lowBass, *bass, kSortByType, -1},  // MIDI before audio
      {*bass, *lowBass, kSortByType, 1},
      {*bass, *arp, kSortByType, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MediaListCompare(c.a, c.b, c.mode), c.order)
        << c.a.name() << " / " << c.b.name() << " in mode " << c.mode;
}

TEST(MediaListSort, SortsInEveryMode) {
  const std::vector<std::shared_ptr<MediaListItem>> rows = {
      row("Bass", 100, 2.0f, kMediaTypeAudio), row("bass", 300, 5.0f, kMediaTypeMidi),
      row("Arp", 200, 5.0f, kMediaTypeAudio), row("Zed", 300, 1.0f, kMediaTypeMidi)};
  struct Case {
    int mode;
    std::vector<std::string> order;
  } cases[] = {
      {kSortByName, {"Arp", "Bass", "Zed", "bass"}},
      {kSortByDate, {"bass", "Zed", "Arp", "Bass"}},    // "bass" and "Zed" tie: as they came
      {kSortByLength, {"bass", "Arp", "Bass", "Zed"}},  // "bass" and "Arp" tie
      {kSortByType, {"bass", "Zed", "Bass", "Arp"}},
  };
  for (const Case& c : cases) {
    std::vector<std::shared_ptr<MediaListItem>> sorted = rows;
    sortMediaList(sorted, c.mode);
    std::vector<std::string> names;
    for (const auto& r : sorted) names.push_back(r->name());
    EXPECT_EQ(names, c.order) << "mode " << c.mode;
  }
}

TEST(MediaListSort, TheButtonsTitlesAndItsSteps) {
  EXPECT_STREQ(mediaSortTitle(kSortByName), "Sorted Names");
  EXPECT_STREQ(mediaSortTitle(kSortByDate), "Sorted Dates");
  EXPECT_STREQ(mediaSortTitle(kSortByLength), "Sorted Lengths");
  EXPECT_STREQ(mediaSortTitle(kSortByType), "Sorted Types");
  // The media library steps through four modes, the patch-file list through names and dates.
  std::vector<int> four, two;
  for (int m = 0, i = 0; i < 5; ++i) four.push_back(m = nextMediaSortMode(m, kMediaSortModes));
  for (int m = 0, i = 0; i < 3; ++i) two.push_back(m = nextMediaSortMode(m, 2));
  EXPECT_EQ(four, (std::vector<int>{1, 2, 3, 0, 1}));
  EXPECT_EQ(two, (std::vector<int>{1, 0, 1}));
}

TEST(MediaListItem, TheRowsTexts) {
  const QDateTime local(QDate(2024, 3, 5), QTime(14, 7));
  const Clock::time_point date{std::chrono::milliseconds(local.toMSecsSinceEpoch())};
  EXPECT_EQ(mediaListDateText(date, QLocale(QLocale::English, QLocale::UnitedKingdom)), "5 Mar 2024 14:07");
  EXPECT_EQ(mediaListDateText(date, QLocale::c()), "5 Mar 2024 14:07") << "a short time has no seconds";

  const MediaListItem take("take.wav", date, 12.46f, kMediaTypeAudio);
  EXPECT_EQ(take.info2(), "12.5 sec");
  EXPECT_EQ(take.type(), kMediaTypeAudio);
  const MediaListItem patch("Warm Pad.fenz", date);  // the short form
  EXPECT_EQ(patch.name(), "Warm Pad.fenz");
  EXPECT_EQ(patch.info1(), take.info1());
  EXPECT_EQ(patch.info2(), "");
  EXPECT_EQ(patch.secs(), 0.0f);
  EXPECT_EQ(patch.type(), kMediaTypeAudio);
}

}  // namespace
