#pragma once
// Files for the media library's tests: standard MIDI files built byte by byte (tracks with their
// names, notes on channels, our sound record), audio files written with libsndfile, and a file's
// time of change set by hand.

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fenz::test {

inline std::string vlq(uint32_t v) {
  std::string out(1, static_cast<char>(v & 0x7F));
  while (v >>= 7) out.insert(out.begin(), static_cast<char>(0x80 | (v & 0x7F)));
  return out;
}

inline std::string be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// 960 ticks a quarter at the default 120 bpm: 1,920 ticks a second, 44,100 / 1,920 frames a tick.
inline constexpr uint32_t kTicksPerSecond = 1920;

struct MidiNote {
  uint32_t tick;
  int key;
  uint32_t length;  // ticks
  int channel = 0;
};

struct MidiTrack {
  std::string name;        // a track-name meta when not empty
  std::string instrument;  // an instrument-name meta when not empty
  std::vector<MidiNote> notes;
  std::string soundRecord;  // our "fenzpatc" record when not empty
};

inline std::string midiTrackChunk(const MidiTrack& t) {
  struct Ev {
    uint32_t tick;
    std::string bytes;
  };
  std::vector<Ev> evs;
  auto meta = [](int type, const std::string& text) {
    return std::string("\xFF", 1) + static_cast<char>(type) + vlq(static_cast<uint32_t>(text.size())) + text;
  };
  if (!t.name.empty()) evs.push_back({0, meta(0x03, t.name)});
  if (!t.instrument.empty()) evs.push_back({0, meta(0x04, t.instrument)});
  if (!t.soundRecord.empty()) {
    const std::string data = std::string("\0\0\0fenzpatc", 11) + t.soundRecord + std::string("\0\xF7", 2);
    evs.push_back({0, std::string("\xF0", 1) + vlq(static_cast<uint32_t>(data.size())) + data});
  }
  for (const MidiNote& n : t.notes) {
    const char ch = static_cast<char>(n.channel & 0x0F);
    evs.push_back({n.tick, std::string{static_cast<char>(0x90 | ch), static_cast<char>(n.key), 100}});
    evs.push_back({n.tick + n.length, std::string{static_cast<char>(0x80 | ch), static_cast<char>(n.key), 0}});
  }
  std::stable_sort(evs.begin(), evs.end(), [](const Ev& a, const Ev& b) { return a.tick < b.tick; });
  std::string body;
  uint32_t at = 0;
  for (const Ev& e : evs) {
    body += vlq(e.tick - at) + e.bytes;
    at = e.tick;
  }
  body += std::string("\x00\xFF\x2F\x00", 4);
  return "MTrk" + be32(static_cast<uint32_t>(body.size())) + body;
}

inline std::string midiFile(const std::vector<MidiTrack>& tracks) {
  std::string f = "MThd" + be32(6);
  f += std::string{0, static_cast<char>(tracks.size() > 1 ? 1 : 0), 0, static_cast<char>(tracks.size())};
  f += std::string{0x03, static_cast<char>(0xC0)};  // 960 ticks a quarter
  for (const MidiTrack& t : tracks) f += midiTrackChunk(t);
  return f;
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A sine of seconds at rate in the format (libsndfile's major type and subtype).
inline bool writeTone(const std::string& path, int format, int rate, double seconds, double hz = 440.0) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 2;
  info.format = format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) return false;
  const auto frames = static_cast<sf_count_t>(seconds * rate);
  std::vector<float> data(static_cast<size_t>(frames) * 2);
  for (sf_count_t i = 0; i < frames; ++i)
    data[static_cast<size_t>(2 * i)] = data[static_cast<size_t>(2 * i + 1)] =
        static_cast<float>(0.3 * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate));
  const bool ok = sf_writef_float(f, data.data(), frames) == frames;
  return sf_close(f) == 0 && ok;
}

// Sets the file's time of change to seconds after the epoch.
inline void setFileTime(const std::string& path, long seconds) {
  const struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

}  // namespace fenz::test
