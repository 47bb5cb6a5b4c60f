// Writes the demo phrase (a readable note list) as a standard MIDI file for the start command.
//   fenz_demogen phrase.txt out.mid

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/GeneratedFile.h"
#include "engine/sequencer/midifile/MidiFileWriter.h"

namespace {

// Note lines are parsed into memory first, then each note is split into an on and an off event
// timed in frames at 44,100 Hz. The events are sorted into one track, and the song is encoded to
// bytes before the output is touched, so a bad phrase leaves an existing file alone. Exit codes
// are 2 for wrong usage and 1 for a failed read or write.
struct Note {
  double beat, length;
  int key, velocity;
};

// Stops at the first bad note line, leaving the notes before it in the vector and the reason in
// error. A later bpm line replaces an earlier one.
bool readPhrase(const char* path, float& bpm, std::vector<Note>& notes, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = std::string("cannot open ") + path;
    return false;
  }
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    // Blank and # lines count too, so the number in an error matches the file.
    ++lineNo;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    // Keeps the decimal point a dot whatever the global locale.
    fields.imbue(std::locale::classic());
    if (line.rfind("bpm", 0) == 0) {
      std::string word;
      fields >> word >> bpm;
      continue;
    }
    Note n{};
    if (!(fields >> n.beat >> n.key >> n.length >> n.velocity) || n.key < 0 || n.key > 127 || n.velocity < 1 ||
        n.velocity > 127 || n.length <= 0 || n.beat < 0) {
      error = std::string(path) + ":" + std::to_string(lineNo) + ": expected: beat key length velocity";
      return false;
    }
    notes.push_back(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s phrase.txt out.mid\n", argv[0]);
    return 2;
  }
  float bpm = 120.0f;
  std::vector<Note> notes;
  std::string error;
  if (!readPhrase(argv[1], bpm, notes, error)) {
    std::fprintf(stderr, "fenz_demogen: %s\n", error.c_str());
    return 1;
  }

  constexpr float kRate = 44100.0f;
  // One tempo holds for the whole phrase: at 120 BPM a beat is 22,050 frames, so a note at beat 1
  // of length 0.5 spans frames 22,050 to 33,075.
  const double framesPerBeat = kRate * 60.0 / bpm;
  struct Timed {
    int64_t time;
    bool on;
    size_t note;
  };
  std::vector<Timed> timed;
  for (size_t i = 0; i < notes.size(); ++i) {
    timed.push_back({static_cast<int64_t>(notes[i].beat * framesPerBeat), true, i});
    timed.push_back({static_cast<int64_t>((notes[i].beat + notes[i].length) * framesPerBeat), false, i});
  }
  // Offs before ons at the same time, so a repeated key is released before it is struck again.
  std::stable_sort(timed.begin(), timed.end(), [](const Timed& a, const Timed& b) {
    return a.time != b.time ? a.time < b.time : (!a.on && b.on);
  });

  midifile::Song song;
  song.bpm = bpm;
  midifile::Track track;
  track.name = "Demo";
  track.hasPart = true;
  // Maps each note to its on event's position in track.events, which the off event stores to name
  // its partner. Positions stay valid because events are only appended.
  std::vector<int32_t> onIndex(notes.size(), -1);
  for (const Timed& t : timed) {
    midifile::Event e;
    e.time = t.time;
    e.key = notes[t.note].key;
    e.velocity = static_cast<float>(notes[t.note].velocity) / 127.0f;
    if (t.on) {
      e.type = midifile::kKeyOn;
      onIndex[t.note] = static_cast<int32_t>(track.events.size());
    } else {
      e.type = midifile::kKeyOff;
      e.keyOn = onIndex[t.note];
    }
    track.events.push_back(e);
  }
  song.tracks.push_back(track);

  const std::vector<uint8_t> bytes = midifile::writeMidiFile(song, kRate);
  return writeGeneratedFile("fenz_demogen", argv[2], bytes.data(), bytes.size()) ? 0 : 1;
}
