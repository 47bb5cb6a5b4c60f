/*
 * Turns the media folder's entries into rows with a date, a length and a type. listMediaFiles
 * drops patch files and anything that is not a regular file, then lets the first four bytes, not
 * the extension, choose between the MIDI reader and the audio probe. A file that fails at some
 * step costs one log line and its own row, and the loop goes on.
 */
#include "media/library/MediaListing.h"

#include <algorithm>
#include <cstdio>

#include "common/FenzText.h"
#include "engine/sequencer/Sequencer.h"
#include "engine/sequencer/midifile/MidiFileReader.h"
#include "host/sequencer/AudioSequencer.h"
#include "platform/AudioStreamFormat.h"
#include "platform/audio_file/AudioFileReader.h"
#include "ui/lists/MediaListItem.h"

namespace fenz::media {
namespace {

constexpr char kMidiMagic[] = "MThd";
// The most events a file could bring when no pool has been made yet: the largest pool.
constexpr size_t kLargestEventPool = 500000;

// The format must match the flag: with withCode the number comes first and the name second,
// without it the name stands alone. Text beyond 1023 bytes is cut.
std::string line(const char* format, const std::string& name, int code = 0, bool withCode = false) {
  const std::string printable = FenzPrintable(name);
  char buf[1024];
  if (withCode)
    std::snprintf(buf, sizeof buf, format, code, printable.c_str());
  else
    std::snprintf(buf, sizeof buf, format, printable.c_str());
  return buf;
}

size_t eventCapacity() {
  const int events = AudioSequencer::poolSizes().events;
  return events > 0 ? static_cast<size_t>(events) : kLargestEventPool;
}

}  // namespace

bool isPatchFileName(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  // "a.fenz" and "a.fenzbank" match, "a.fenz.wav" and "a.FENZ" do not. A name ending in a dot
  // gives an empty extension, which is no match.
  return name.substr(dot + 1).substr(0, 4) == "fenz";
}

std::optional<double> midiFileSeconds(std::string_view bytes, float sampleRate, size_t maxEvents) {
  midifile::ReadOptions options;
  options.sampleRate = sampleRate;
  options.maxEvents = maxEvents;
  const midifile::ReadResult r =
      midifile::readMidiFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), options);
  if (!r.ok || r.song.tracks.empty()) return std::nullopt;
  int64_t last = 0;
  // Only each track's final event is looked at, which relies on events standing in time order.
  // Times count sample frames at sampleRate: a last event at 88200 with a rate of 44100 gives 2
  // seconds.
  for (const midifile::Track& t : r.song.tracks)
    if (!t.events.empty()) last = std::max(last, t.events.back().time);
  return static_cast<double>(last) / sampleRate;
}

std::optional<double> audioFileSeconds(int64_t frames, int rate) {
  // Zero frames is a valid length of 0 seconds; only a negative count means unknown.
  if (frames < 0 || rate <= 0) return std::nullopt;
  return static_cast<double>(frames) / rate;
}

std::vector<MediaFileRow> listMediaFiles(const MediaFolder& folder, const ListingLog& log) {
  std::vector<MediaFileRow> rows;
  const auto entries = folder.list();
  if (!entries) {
    // The caller gets the same empty result as for an empty folder; only the log tells them apart.
    log("Cannot list the media folder: " + entries.error().message());
    return rows;
  }
  for (const FolderEntry& e : *entries) {
    if (!e.regularFile || isPatchFileName(e.name)) continue;
    const auto head = folder.readHead(e.name, 4);
    if (!head) {
      log(line("Error opening file %s", e.name));
      continue;
    }
    if (head->size() < 4) {
      log(line("Error reading file %s", e.name));
      continue;
    }
    MediaFileRow row{e.name, e.modified, 0.0f, ui::kMediaTypeAudio};
    if (*head == kMidiMagic) {
      const auto bytes = folder.read(e.name, Sequencer::kMaxMidiFileBytes);
      // A failed read and a refused file both end as no length, so they share the log line below.
      const auto secs =
          bytes ? midiFileSeconds(*bytes, static_cast<float>(kStreamSampleRate), eventCapacity()) : std::nullopt;
      if (!secs) {
        log(line("Error opening midi file %s", e.name));
        continue;
      }
      row.secs = static_cast<float>(*secs);
      row.type = ui::kMediaTypeMidi;
    } else {
      const AudioFileInfoResult probe = probeAudioFile(folder.pathOf(e.name));
      if (!probe.ok()) {
        log(line("ExtAudioFileOpenURL returns %d for %s", e.name, probe.code, true));
        continue;
      }
      const auto secs = audioFileSeconds(probe.info.frames, probe.info.sampleRate);
      if (!secs) {
        log(line("ExtAudioFileGetProperty returns %d for %s", e.name, -1, true));
        continue;
      }
      row.secs = static_cast<float>(*secs);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace fenz::media
