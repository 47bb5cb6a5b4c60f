#pragma once
// What the piano roll of a MIDI take shows, read once from the take's part: its first and last
// event times, the key range of its key-on events, and each note whose key on is linked to its
// key off (a note without a key off is not drawn). Read when the take is handed to the view, so
// painting never walks the sequencer's events and the view keeps no handle into them.

#include <cstdint>
#include <vector>

struct SeqPart;

namespace fenz::media {

struct RollNote {
  int64_t on = 0;
  int64_t off = 0;
  int key = 0;
  bool operator==(const RollNote&) const = default;
};

struct RollData {
  bool hasEvents = false;
  int64_t firstEvent = 0;  // frames of the part
  int64_t lastEvent = 0;
  bool hasKeyOn = false;
  int lowestKey = 0;
  int highestKey = 0;
  std::vector<RollNote> notes;
};

// The part's events (none for a null part).
RollData rollDataOf(SeqPart* part);

}  // namespace fenz::media
