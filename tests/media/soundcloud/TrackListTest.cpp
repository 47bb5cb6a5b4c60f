// The user's track list as the service answers it: which records are listed, what each field
// becomes when it is missing or of another type, the dates of "created_at" read at their fixed
// positions (and the fallback for the ones that cannot be), and the names downloads are kept under.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "media/soundcloud/TrackList.h"

namespace fenz::media {
namespace {

using namespace std::chrono;

// The parts are read as UTC, so a row with an offset must be given already shifted: "12:34:56
// +0200" is expected as utc(..., 10, 34, 56).
TrackClock::time_point utc(int y, unsigned mo, unsigned d, int h, int mi, int s) {
  // year(y) makes the slashes build a calendar date; with three plain numbers they would be
  // divisions. sys_days gives midnight of that day, and the time of day is added to it.
  return sys_days(year(y) / month(mo) / day(d)) + hours(h) + minutes(mi) + seconds(s);
}

// The offset is subtracted from the written time, so 12:34:56 -0130 becomes 14:04:56, and the
// shift may change the day, the month or the year. Text after the offset is ignored, but each
// position up to the offset's last digit must hold what the form demands.
TEST(TrackListDates, TheServicesFormReadAtItsFixedPositions) {
  // An empty date means the text must be refused. Comparing whole optionals also catches a refused
  // text that yields some date.
  struct Case {
    const char* text;
    std::optional<TrackClock::time_point> date;
  } cases[] = {
      {"2011/05/17 12:34:56 +0200", utc(2011, 5, 17, 10, 34, 56)},
      {"2011/05/17 12:34:56 -0130", utc(2011, 5, 17, 14, 4, 56)},
      {"2011/05/17 12:34:56 +0000", utc(2011, 5, 17, 12, 34, 56)},
      {"2011/05/17 00:10:00 +0200", utc(2011, 5, 16, 22, 10, 0)},  // into the day before
      {"2012/02/29 23:59:59 -1200", utc(2012, 3, 1, 11, 59, 59)},  // a leap day, into March
      {"2011/05/17 12:34:56 +0200 and more", utc(2011, 5, 17, 10, 34, 56)},
      // Shorter than every position, or with a position that does not hold what it must: none.
      {"", std::nullopt},
      {"2011/05/17", std::nullopt},
      {"2011/05/17 12:34:56", std::nullopt},
      {"2011/05/17 12:34:56 +020", std::nullopt},
      {"2011-05-17 12:34:56 +0200", std::nullopt},
      {"2011/05/17T12:34:56 +0200", std::nullopt},
      {"2011/05/17 12:34:5x +0200", std::nullopt},
      {"2011/13/17 12:34:56 +0200", std::nullopt},
      {"2011/02/30 12:34:56 +0200", std::nullopt},
      {"2011/05/17 24:00:00 +0200", std::nullopt},
      {"2011/05/17 12:60:00 +0200", std::nullopt},
      {"2011/05/17 12:34:56 +02x0", std::nullopt},
      {"2011/05/17 12:34:56 +0260", std::nullopt},
      {"9999/12/31 23:59:59 +0000", std::nullopt},  // past what the clock holds
      {"0001/01/01 00:00:00 +0000", std::nullopt},
      {"2200/12/31 23:59:59 -2359", utc(2201, 1, 1, 23, 58, 59)},
  };
  // EXPECT lets the remaining rows run after a failure, and the quotes keep the empty text visible
  // in the message.
  for (const Case& c : cases) EXPECT_EQ(parseCreatedAt(c.text), c.date) << '"' << c.text << '"';
}

// Text that is not valid JSON, or not an array, comes out as an empty array, so a slip in a
// literal shows up as missing tracks and not as a parse error.
QJsonArray arrayOf(const char* json) {
  return QJsonDocument::fromJson(json).array();
}

// Listed: objects whose "downloadable" is true and whose "download_url" the program can fetch.
TEST(TrackListFilter, OnlyDownloadableTracksWithAnAddressAreListed) {
  // Most records break one condition each. The text "true" and the number 1 do not count as true,
  // elements that are not objects are passed over, and an address must be http or https: "G" with
  // its file address is dropped, "I" with plain http stays.
  const std::vector<SoundCloudTrack> tracks = tracksFromArray(arrayOf(R"([
    {"downloadable": true,  "title": "A", "download_url": "https://api.example.org/tracks/1/download"},
    {"downloadable": false, "title": "B", "download_url": "https://api.example.org/tracks/2/download"},
    {"title": "C", "download_url": "https://api.example.org/tracks/3/download"},
    {"downloadable": "true", "title": "D", "download_url": "https://api.example.org/tracks/4/download"},
    {"downloadable": 1, "title": "E", "download_url": "https://api.example.org/tracks/5/download"},
    "not a record", 7, null, ["x"],
    {"downloadable": true, "title": "F"},
    {"downloadable": true, "title": "G", "download_url": "file:///etc/passwd"},
    {"downloadable": true, "title": "H", "download_url": 12},
    {"downloadable": true, "title": "I", "download_url": "http://api.example.org/tracks/9/download"}
  ])"));
  std::vector<std::string> titles;
  for (const SoundCloudTrack& t : tracks) titles.push_back(t.title);
  // Comparing the whole list checks the order as well as the choice: tracks come in the order of
  // the records.
  EXPECT_EQ(titles, (std::vector<std::string>{"A", "I"}));
}

TEST(TrackListFields, EachFieldIsTypeCheckedAndFallsBack) {
  // The literal needs its own delimiter, json, because the text alert(1) followed by a quote
  // contains the two characters that would end a plain raw string.
  const std::vector<SoundCloudTrack> tracks = tracksFromArray(arrayOf(R"json([
    {"downloadable": true, "download_url": "https://a.example.org/1", "stream_url": "https://a.example.org/s1",
     "title": "Warm Pad", "created_at": "2011/05/17 12:34:56 +0200", "duration": 61500},
    {"downloadable": true, "download_url": "https://a.example.org/2", "stream_url": "javascript:alert(1)",
     "title": 42, "created_at": "2011/05", "duration": "61500"},
    {"downloadable": true, "download_url": "https://a.example.org/3", "created_at": 1305628496, "duration": -5},
    {"downloadable": true, "download_url": "https://a.example.org/4", "title": "", "duration": 1e300}
  ])json"));
  // ASSERT stops here on a wrong count, since the indexes below would read past the end of a
  // shorter vector.
  ASSERT_EQ(tracks.size(), 4u);
  EXPECT_EQ(tracks[0].title, "Warm Pad");
  EXPECT_EQ(tracks[0].created, utc(2011, 5, 17, 10, 34, 56));
  // The service gives milliseconds and the track holds seconds: 61500 becomes 61.5.
  EXPECT_FLOAT_EQ(tracks[0].durationSecs, 61.5f);
  EXPECT_EQ(tracks[0].streamUrl, QUrl("https://a.example.org/s1"));
  EXPECT_EQ(tracks[0].downloadUrl, QUrl("https://a.example.org/1"));
  // A title that is not text, a date too short, a duration that is not a number, a stream that is
  // not http: the defaults.
  EXPECT_EQ(tracks[1].title, kUntitledTrack);
  EXPECT_EQ(tracks[1].created, kUnknownTrackDate);
  EXPECT_EQ(tracks[1].durationSecs, 0.0f);
  // A bad stream address costs only that field; the track stays listed because its download
  // address is good.
  EXPECT_TRUE(tracks[1].streamUrl.isEmpty());
  EXPECT_EQ(tracks[2].title, kUntitledTrack);
  // The number is the first record's instant in Unix seconds, yet it falls back: a date is taken
  // from text only.
  EXPECT_EQ(tracks[2].created, kUnknownTrackDate);
  // A negative duration becomes 0, not -0.005.
  EXPECT_EQ(tracks[2].durationSecs, 0.0f);
  EXPECT_EQ(tracks[3].title, "") << "an empty title is the service's; its file gets a safe name";
  // 1e300 milliseconds is far beyond what a float can hold, so the duration is capped at 1e7
  // seconds.
  EXPECT_FLOAT_EQ(tracks[3].durationSecs, 1e7f);
}

TEST(TrackListFields, ALongTitleIsCutOnACharacterBoundary) {
  // The four UTF-8 bytes are one character that takes two QChars. It starts at index
  // kMaxTitleChars - 1, so a cut at exactly kMaxTitleChars would keep its first half alone.
  const QString title = QString(kMaxTitleChars - 1, u'a') + QString::fromUtf8("\xF0\x9F\x8E\xB9") + "tail";
  QJsonArray records;
  QJsonObject record;
  record.insert("downloadable", true);
  record.insert("download_url", "https://a.example.org/1");
  record.insert("title", title);
  records.append(record);
  const std::vector<SoundCloudTrack> tracks = tracksFromArray(records);
  ASSERT_EQ(tracks.size(), 1u);
  // The split character is left out whole, which makes the title one shorter than the limit.
  EXPECT_EQ(tracks[0].title, std::string(kMaxTitleChars - 1, 'a'));
}

// An answer that is JSON but not an array is quoted back as it came, which keeps the service's own
// error readable. One that is not JSON is described by the parser's message and the byte where it
// stopped.
TEST(TrackListReader, AnythingButAnArrayIsSaidShortly) {
  const TrackListReading list = readTrackList(R"([{"downloadable":true,"download_url":"https://a.example.org/1"}])");
  EXPECT_TRUE(list.isArray);
  EXPECT_EQ(list.tracks.size(), 1u);
  struct Case {
    const char* body;
    const char* unexpected;
  } cases[] = {
      {R"({"errors":[{"error_message":"401 - Unauthorized"}]})",
       R"({"errors":[{"error_message":"401 - Unauthorized"}]})"},
      {"<html>busy</html>", "not JSON (illegal value at byte 1)"},
      {"", "not JSON (illegal value at byte 0)"},
  };
  for (const Case& c : cases) {
    const TrackListReading r = readTrackList(c.body);
    EXPECT_FALSE(r.isArray) << c.body;
    EXPECT_TRUE(r.tracks.empty());
    EXPECT_EQ(r.unexpected.toStdString(), c.unexpected);
  }
  // The body is 5008 bytes of valid JSON, so it takes the quoting path, where the text must be cut
  // to at most 203 characters.
  const TrackListReading huge = readTrackList("{\"x\":\"" + QByteArray(5000, 'y') + "\"}");
  EXPECT_LE(huge.unexpected.size(), 203);
}

TEST(TrackFileNames, ATitleBecomesOneSafeNameInTheMediaFolder) {
  // The extension comes from a callable that stands for the content's type. A title with its own
  // extension wins over it: "Warm Pad.wav" stays .wav although the callable says flac.
  struct Case {
    const char* title;
    const char* name;  // the content's type names "flac"
  } cases[] = {
      {"Warm Pad", "Warm Pad.flac"},
      {"Warm Pad.wav", "Warm Pad.wav"},          // its own extension kept
      {"mixes/2011/Warm Pad", "Warm Pad.flac"},  // the last path component only
      {"mixes/Warm Pad/", "Warm Pad.flac"},
      {"", "Untitled.flac"},
      {".", "Untitled.flac"},
      {"..", "Untitled.flac"},
      {"a/..", "Untitled.flac"},
      {"/", "Untitled.flac"},
      {".hidden", "hidden.flac"},
      {"line\nbreak", "line_break.flac"},
  };
  // Directories are stripped before the name is judged, so "a/.." is seen as ".." and falls back
  // to Untitled. A leading dot is dropped and a line break becomes an underscore.
  for (const Case& c : cases)
    EXPECT_EQ(trackFileName(c.title, [] { return std::string("flac"); }), c.name) << '"' << c.title << '"';
  // The limit of 248 bytes covers the whole name with ".wav" included, so the title is shortened
  // and not the extension alone.
  EXPECT_LE(trackFileName(std::string(400, 'x'), [] { return std::string("wav"); }).size(), 248u);
  // An extension needs text on both sides of the dot: "a." has nothing after it, ".wav" nothing
  // before it.
  EXPECT_TRUE(hasFileExtension("a.wav"));
  EXPECT_FALSE(hasFileExtension("a."));
  EXPECT_FALSE(hasFileExtension(".wav"));
}

}  // namespace
}  // namespace fenz::media
