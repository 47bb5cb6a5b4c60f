#pragma once
// One row of a file list in the media folder: a file's name, its date of change and, for a
// recording or MIDI file, its length and type. The row's first info text is the date (a medium
// date and a short time in the user's language), the second the length ("12.5 sec"); a row made
// with the short form (the patch-file list's) shows no length and counts as audio of length 0.

#include <QLocale>
#include <chrono>
#include <string>

#include "ui/lists/ListItem.h"

namespace fenz::ui {

inline constexpr int kMediaTypeAudio = 0;
inline constexpr int kMediaTypeMidi = 1;

class MediaListItem : public ListItem {
 public:
  using Clock = std::chrono::system_clock;

  // A file listed by name and date alone.
  MediaListItem(std::string name, Clock::time_point date);
  // A recording (kMediaTypeAudio) or a MIDI file (kMediaTypeMidi) of secs seconds.
  MediaListItem(std::string name, Clock::time_point date, float secs, int type);

  Clock::time_point date() const { return date_; }
  float secs() const { return secs_; }
  int type() const { return type_; }

 private:
  Clock::time_point date_;
  float secs_ = 0.0f;
  int type_ = kMediaTypeAudio;
};

// The date as the row shows it: "5 Mar 2024 14:07" in locale's words and time form, local time.
std::string mediaListDateText(MediaListItem::Clock::time_point date, const QLocale& locale);
// The length as the row shows it: "12.5 sec".
std::string mediaListLengthText(float secs);

}  // namespace fenz::ui

using MediaListItem = fenz::ui::MediaListItem;
