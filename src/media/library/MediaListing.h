#pragma once
// What the media library lists: the files directly in the media folder, each a MIDI file (its
// first four bytes "MThd") or an audio file that libsndfile opens, with its date and length.
// Folders, anything else that is not a regular file, hidden names (the media folder's own
// temporary files) and patch files (an extension beginning "fenz", the patch-file list's) never
// show; a file that cannot be read is left out with one log line.
//
// A MIDI file's length is read with the engine's file reader from the file's bytes, never by
// loading it into a sequencer: the takes share the sequencer pools, and a file must not vanish
// from the list because they are full. Pure functions over the media folder's module.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/folders/MediaFolder.h"

namespace fenz::media {

struct MediaFileRow {
  std::string name;
  std::chrono::system_clock::time_point date;
  float secs = 0.0f;
  int type = 0;  // 0 audio, 1 MIDI (fenz::ui::kMediaTypeAudio, kMediaTypeMidi)
  bool operator==(const MediaFileRow&) const = default;
};

// A patch file's name: its extension (after the last dot) begins with "fenz".
bool isPatchFileName(std::string_view name);

// The seconds from a MIDI file's start to its last event, from its bytes; none when the reader
// refuses the file. At most maxEvents events are read (a file with more could never be loaded).
std::optional<double> midiFileSeconds(std::string_view bytes, float sampleRate, size_t maxEvents);

// The seconds of frames at rate; none when the length is unknown or the rate unusable (a rate of
// 0 would make the file endless).
std::optional<double> audioFileSeconds(int64_t frames, int rate);

// Receives each line the listing logs (names made printable).
using ListingLog = std::function<void(const std::string& line)>;

// The rows, in the folder's name order.
std::vector<MediaFileRow> listMediaFiles(const MediaFolder& folder, const ListingLog& log);

}  // namespace fenz::media
