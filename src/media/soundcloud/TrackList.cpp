/*
 * Turns the service's answer into rows for the import panel, and a track's title into a file name.
 * readTrackList parses the body and passes an array on to tracksFromArray, which builds each row
 * with the small field readers and with parseCreatedAt and fetchableUrl. Nothing is kept between
 * calls. Bad input comes back as an empty value, a fallback or a skipped record, so one odd record
 * does not cost the rest of the list.
 */
#include "media/soundcloud/TrackList.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <algorithm>
#include <cmath>

#include "common/FenzPath.h"
#include "platform/folders/SafeFileName.h"

namespace fenz::media {

namespace {

// The digits at text[at, at + count) as a number, or -1 when any is not a digit.
int digitsAt(std::string_view text, size_t at, size_t count) {
  // The caller must make sure the range lies within the text; parseCreatedAt does so by its length
  // test. At most four digits are asked for, so n can't overflow: "2011" builds up as 2, 20, 201,
  // 2011.
  int n = 0;
  for (size_t i = at; i < at + count; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// The longest duration believed, in seconds (about four months); more is taken as this.
constexpr double kMaxDurationSecs = 1e7;

float durationOf(const QJsonValue& v) {
  if (!v.isDouble()) return 0.0f;
  const double secs = v.toDouble() / 1000.0;
  // Written as a negation so that a NaN would fall out here too, along with zero and negative
  // values. 215000 milliseconds passes as 215 seconds, while 2e10 becomes 2e7 seconds and is cut
  // to 1e7.
  if (!(secs > 0.0)) return 0.0f;
  return static_cast<float>(std::min(secs, kMaxDurationSecs));
}

std::string titleOf(const QJsonValue& v) {
  if (!v.isString()) return kUntitledTrack;
  QString title = v.toString();
  if (title.size() > kMaxTitleChars) {
    // QString counts UTF-16 units, and a character outside the basic plane takes two. If unit 999
    // is the first half of such a pair, the cut moves from 1000 to 999 and the whole character
    // goes.
    qsizetype cut = kMaxTitleChars;
    if (title.at(cut - 1).isHighSurrogate()) --cut;  // never half a character
    title.truncate(cut);
  }
  return title.toStdString();
}

QUrl urlOf(const QJsonValue& v) {
  return v.isString() ? fetchableUrl(v.toString()) : QUrl();
}

}  // namespace

std::optional<TrackClock::time_point> parseCreatedAt(std::string_view text) {
  // "2011/05/17 12:34:56 +0200"
  //  0123456789012345678901234
  if (text.size() < 25) return std::nullopt;
  // The length test above makes these fixed positions readable. Text after the 25th character is
  // ignored.
  if (text[4] != '/' || text[7] != '/' || text[10] != ' ' || text[13] != ':' || text[16] != ':' || text[19] != ' ')
    return std::nullopt;
  const int year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), day = digitsAt(text, 8, 2);
  const int hour = digitsAt(text, 11, 2), minute = digitsAt(text, 14, 2), second = digitsAt(text, 17, 2);
  const int zoneHours = digitsAt(text, 21, 2), zoneMinutes = digitsAt(text, 23, 2);
  // A -1 must be caught before the casts to unsigned below, which would turn it into a huge month
  // or day.
  if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || zoneHours < 0 || zoneMinutes < 0)
    return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  // Years the clock holds (its nanoseconds span 1678 to 2262), of which the service's are a part.
  if (year < kFirstTrackYear || year > kLastTrackYear) return std::nullopt;
  // ok() knows the calendar, so 2011/02/29 is refused while 2012/02/29 passes. A leap second
  // written as 60 is refused as well.
  if (!date.ok() || hour > 23 || minute > 59 || second > 59 || zoneHours > 23 || zoneMinutes > 59) return std::nullopt;
  const int zoneSign = text[20] == '-' ? -1 : 1;
  const std::chrono::seconds zone(zoneSign * (zoneHours * 3600 + zoneMinutes * 60));
  const std::chrono::sys_seconds local = std::chrono::sys_days(date) + std::chrono::hours(hour) +
                                         std::chrono::minutes(minute) + std::chrono::seconds(second);
  // The offset is how far local time runs ahead of UTC, so it is subtracted: 12:34:56 +0200 has a
  // zone of 7200 seconds and becomes 10:34:56 UTC. With -0330 the zone is -12600, and subtracting
  // it adds three and a half hours.
  return std::chrono::time_point_cast<TrackClock::duration>(local - zone);
}

QUrl fetchableUrl(const QString& text) {
  // Strict mode makes a malformed address invalid, where the default mode would try to repair it.
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return {};
  const QString scheme = url.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return {};
  return url;
}

std::vector<SoundCloudTrack> tracksFromArray(const QJsonArray& records) {
  std::vector<SoundCloudTrack> tracks;
  for (const QJsonValue& value : records) {
    // The limit counts the tracks kept, not the records looked at, so skipped records take no
    // place.
    if (tracks.size() >= kMaxTracks) break;
    if (!value.isObject()) continue;
    const QJsonObject record = value.toObject();
    // The comparison needs a real JSON true: a missing field, the number 1 or the string "true"
    // leaves the record out.
    if (record.value(QLatin1String("downloadable")) != QJsonValue(true)) continue;
    SoundCloudTrack track;
    track.downloadUrl = urlOf(record.value(QLatin1String("download_url")));
    if (track.downloadUrl.isEmpty()) continue;
    track.streamUrl = urlOf(record.value(QLatin1String("stream_url")));
    track.title = titleOf(record.value(QLatin1String("title")));
    const QJsonValue created = record.value(QLatin1String("created_at"));
    if (created.isString())
      track.created = parseCreatedAt(created.toString().toStdString()).value_or(kUnknownTrackDate);
    track.durationSecs = durationOf(record.value(QLatin1String("duration")));
    tracks.push_back(std::move(track));
  }
  return tracks;
}

TrackListReading readTrackList(const QByteArray& body) {
  TrackListReading reading;
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
  // An empty array still sets isArray, which lets the caller tell a user without tracks from an
  // answer of the wrong kind.
  if (doc.isArray()) {
    reading.isArray = true;
    reading.tracks = tracksFromArray(doc.array());
    return reading;
  }
  // What came instead, as a short text for one log line.
  if (error.error != QJsonParseError::NoError) {
    reading.unexpected = QStringLiteral("not JSON (%1 at byte %2)").arg(error.errorString()).arg(error.offset);
  } else {
    reading.unexpected = QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
  }
  constexpr qsizetype kShown = 200;
  // Longer text is cut to 200 characters plus the dots, 203 in all.
  if (reading.unexpected.size() > kShown) reading.unexpected = reading.unexpected.left(kShown) + QStringLiteral("...");
  return reading;
}

bool hasFileExtension(std::string_view name) {
  const size_t dot = name.rfind('.');
  return dot != std::string_view::npos && dot > 0 && dot + 1 < name.size();
}

std::string trackFileName(std::string_view title, const std::function<std::string()>& contentExtension) {
  const std::string_view last = FenzLastPathComponent(title);
  std::string name = safeFileName(last, kUntitledFileName);
  // The extension is looked for in the safe name, since that is what would reach the disk.
  // contentExtension is called just when there is none: "Loop.wav" returns here, "Loop" goes on to
  // ask for the type.
  if (hasFileExtension(name)) return name;
  return safeFileNameWithExtension(last, contentExtension(), kUntitledFileName);
}

}  // namespace fenz::media
