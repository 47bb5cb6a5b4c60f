// Fuzzes the reader of the user's track list as the sound-sharing service answers it (readTrackList)
// and what becomes of each listed track: nothing may crash, every listed track has an address the
// program fetches (http or https, never a file), a title within its cap, a duration within range,
// and a file name that is one plain, visible name in the media folder; "created_at" read from the
// same bytes is a date or none.
//
// The input is the answer's body (any bytes at all).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "media/soundcloud/TrackList.h"
#include "platform/folders/MediaFolder.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "track_list_fuzz: %s\n", what);
    __builtin_trap();
  }
}

bool fetchable(const QUrl& url) {
  return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const fenz::media::TrackListReading list = fenz::media::readTrackList(body);
  check(list.isArray || !list.unexpected.isEmpty(), "no array and nothing said");
  check(list.tracks.size() <= fenz::media::kMaxTracks, "more tracks than the cap");
  check(list.unexpected.size() <= 203, "a long text for the log");
  for (const fenz::media::SoundCloudTrack& t : list.tracks) {
    check(fetchable(t.downloadUrl), "a download address the program must not fetch");
    check(t.streamUrl.isEmpty() || fetchable(t.streamUrl), "a stream address the program must not fetch");
    check(QString::fromStdString(t.title).size() <= fenz::media::kMaxTitleChars, "a title past its cap");
    check(std::isfinite(t.durationSecs) && t.durationSecs >= 0.0f && t.durationSecs <= 1e7f, "a duration out of range");
    const std::string name = fenz::media::trackFileName(t.title, [] { return std::string("wav"); });
    check(fenz::isMediaFileName(name), "a file name that is not one plain, visible name");
  }
  (void)fenz::media::parseCreatedAt(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
