#pragma once
// The user's track list as the sound-sharing service answers "/me/tracks": a JSON array of track
// records, read into the rows the import panel lists. Pure functions over outside input: every
// field is type-checked, every length and count bounded.
//
// A record is listed when it is an object whose "downloadable" is true and whose "download_url" is
// an http or https address (a track the program cannot fetch is no use in the list). Its other
// fields fall back when they are missing or of another type: "title" (a string) to "Untitled",
// "duration" (milliseconds, a number) to 0, "stream_url" to none (no preview), "created_at" to
// kUnknownTrackDate when it is not a date of the service's form.

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fenz::media {

using TrackClock = std::chrono::system_clock;

// The date of a track whose "created_at" cannot be read: the start of 1970, the oldest date a row
// shows, so such tracks sort last by date and claim no date of their own.
inline constexpr TrackClock::time_point kUnknownTrackDate{};

// The years a "created_at" may name.
inline constexpr int kFirstTrackYear = 1970;
inline constexpr int kLastTrackYear = 2200;

// The most tracks listed and the longest title kept (in characters); the rest is left out.
inline constexpr size_t kMaxTracks = 10000;
inline constexpr qsizetype kMaxTitleChars = 1000;
// The title of a track that has none.
inline constexpr char kUntitledTrack[] = "Untitled";

struct SoundCloudTrack {
  std::string title;  // UTF-8
  TrackClock::time_point created = kUnknownTrackDate;
  float durationSecs = 0.0f;
  QUrl streamUrl;  // empty: no preview
  QUrl downloadUrl;
};

struct TrackListReading {
  bool isArray = false;                 // the body is a JSON array
  std::vector<SoundCloudTrack> tracks;  // its listed tracks, in order
  QString unexpected;                   // otherwise what came, shortened, for the log
};

// "created_at" in the service's form, year/month/day hour:minute:second and the zone's offset
// ("2011/05/17 12:34:56 +0200"), read at its fixed positions: every one must be there, the digits
// digits, the separators in place and each part within its range (the year within kFirstTrackYear
// to kLastTrackYear); the zone's sign "-" counts
// negative, any other sign positive. None when any of it is not so.
std::optional<TrackClock::time_point> parseCreatedAt(std::string_view text);

// An address the program fetches: http or https with a host; anything else (file:, data:, a
// relative path) is refused as empty.
QUrl fetchableUrl(const QString& text);

// The listed tracks of an array of records.
std::vector<SoundCloudTrack> tracksFromArray(const QJsonArray& records);

// The body as UTF-8 JSON.
TrackListReading readTrackList(const QByteArray& body);

// A dot with something after it, not the name's first character: "Loop.wav", not "Loop" or "Loop.".
bool hasFileExtension(std::string_view name);
// The name a downloaded track is kept under in the media folder: the title's last path component as
// a safe file name (SafeFileName.h: never empty, ".", ".." or hidden; "Untitled" when nothing is
// left), and, when that has no extension, contentExtension's answer (the downloaded file's type)
// after it.
std::string trackFileName(std::string_view title, const std::function<std::string()>& contentExtension);

}  // namespace fenz::media
