#pragma once
// What a MIDI file holds for the sequencer, in plain values: the reader fills it from bytes and
// the writer makes bytes from it. It knows nothing of the sequencer's pools, so both ends can run
// anywhere (a worker thread, a fuzzer) and the sequencer copies it in or out on its own terms.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace midifile {

// Sequencer event types; the same numbers as in the sequencer's own events.
enum EventType : int { kKeyOn = 1, kKeyOff = 2, kPitchBend = 3, kController = 4 };

constexpr int kNumControllers = 128;
constexpr int kTagLen = 8;

// Frames at the engine rate from the start of the song.
struct Event {
  int64_t time = 0;
  int type = 0;
  int key = 0;            // key on and key off
  float velocity = 0.0f;  // 0..1; a key off carries its key on's
  int controller = 0;     // controller events
  int group = -1;         // parameter written by pitch bend and controller events; -1 none
  int param = -1;
  float value = 0.0f;     // controller 0..1, pitch bend -1..1
  int32_t keyOn = -1;     // a key off: index of its key on in the same track, -1 none
};

struct Track {
  std::string name;
  std::string instrumentName;
  bool hasInstrumentName = false;
  bool hasPart = false;       // a track of a MIDI channel has its one part even without events
  std::vector<Event> events;  // in time order; equal times keep file order
};

// One of our own system-exclusive records: an 8-byte tag (not NUL-terminated) and its payload.
struct Record {
  std::array<char, kTagLen> tag{};
  std::vector<uint8_t> data;

  bool hasTag(const char* t) const { return std::memcmp(tag.data(), t, kTagLen) == 0; }
  static std::array<char, kTagLen> makeTag(const char* t) {
    std::array<char, kTagLen> a{};
    for (int i = 0; i < kTagLen && t[i]; ++i) a[static_cast<size_t>(i)] = t[i];
    return a;
  }
};

// Controller number -> parameter (group, param); -1 where a controller writes no parameter.
struct ControllerMap {
  std::array<int32_t, kNumControllers> param;
  std::array<int32_t, kNumControllers> group;
  ControllerMap() {
    param.fill(-1);
    group.fill(-1);
  }
};

struct Song {
  std::vector<Track> tracks;
  float bpm = 120.0f;
  // Cycle locators in frames, right inclusive; both -1 when the file has no cycle.
  int64_t cycleLeft = -1;
  int64_t cycleRight = -1;
  bool cycleOn = false;
  bool hasControllerMap = false;
  ControllerMap controllerMap;
  std::vector<Record> records;  // the caller's records found in the file (or to be written)
};

}  // namespace midifile
