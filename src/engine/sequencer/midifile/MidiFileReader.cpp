/*
 * Parses a standard MIDI file held in memory into a song whose event times are in sample frames.
 * It reads the header, then the track chunks, then converts times, and a failing step ends the
 * read with an empty song and the messages so far. Within a chunk, each channel that sends a
 * message gets its own track, built in a per-chunk state and moved to the song when the chunk
 * ends. Records, the cycle and a controller map come from system-exclusive messages on the way;
 * the map affects only controller messages read after it.
 */
#include "engine/sequencer/midifile/MidiFileReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/sequencer/midifile/MidiBytes.h"

namespace midifile {

namespace {

constexpr int kChannels = 16;
constexpr int kKeys = 128;
constexpr int kPitchBendGroup = 0;
constexpr int kPitchBendParam = 66;  // the synth voice's pitch-bend parameter

const char kEndOfFile[] = "Sequencer::readMIDI unexpected end of file\n";

// One tempo event: its absolute tick and the length of a quarter note from there on.
struct TempoChange {
  int64_t tick;
  uint32_t microseconds;
};

class Reader {
 public:
  Reader(const uint8_t* data, size_t size, const ReadOptions& options)
      : in_(data, size), opt_(options) {}

  // Conversion comes last because it needs the tempo events of the whole file, so event times are
  // ticks until then. The result is moved out of the member, so a Reader is good for one run.
  ReadResult run() {
    if (readHeader() && readChunks() && convertTimes()) result_.ok = true;
    // A failed read keeps its messages but gives no half-built song.
    if (!result_.ok) result_.song = Song{};
    return std::move(result_);
  }

 private:
  // Per track chunk: what each channel has built so far.
  struct ChunkState {
    // Index into tracks, or -1 while the channel has sent nothing. Indices are kept here and
    // below, not pointers, because the vectors move as they grow.
    int channelTrack[kChannels];
    int32_t pending[kChannels][kKeys];  // key on waiting for its key off, by event index
    std::vector<Track> tracks;          // in order of first use
    int64_t tick = 0;
    // 0 until the chunk's first channel message; a data byte met before that has no status to
    // reuse.
    uint8_t runningStatus = 0;
    std::string trackName;
    bool hasTrackName = false;
    std::string instrumentName;
    bool hasInstrumentName = false;
    // The coarse byte of a mapped controller below 32, waiting for its fine byte.
    bool remembered = false;
    int rememberedChannel = 0;
    int rememberedTrack = 0;
    size_t rememberedEvent = 0;
    int64_t rememberedTick = 0;
    int rememberedNumber = 0;
    int rememberedCoarse = 0;

    ChunkState() {
      std::fill(std::begin(channelTrack), std::end(channelTrack), -1);
      for (auto& row : pending) std::fill(std::begin(row), std::end(row), -1);
    }
  };

  // Ends the read: the callers pass the false up to run.
  bool fail(const char* message) {
    if (message) result_.messages.emplace_back(message);
    return false;
  }
  // For faults the read can live with: the message is kept and reading goes on.
  void note(const char* message) { result_.messages.emplace_back(message); }

  // Reads the header and settles how long a tick is. With the top bit of the division clear, it
  // counts ticks per quarter note and the tempo matters. With the bit set, the high byte is a
  // negative time-code rate and the low byte the ticks in one time-code frame, so a tick has a
  // fixed length.
  bool readHeader() {
    char tag[4];
    if (!in_.readBytes(tag, 4) || std::memcmp(tag, "MThd", 4) != 0)
      return fail("Sequencer::readMIDI wrong midi file header\n");
    uint32_t len;
    if (!in_.read32(len)) return fail(kEndOfFile);
    if (len != 6) return fail("Sequencer::readMIDI wrong midi file header chunk size\n");
    uint16_t format, division;
    if (!in_.read16(format)) return fail("Sequencer::readMIDI currently only type 0 midi files are read\n");
    if (!in_.read16(trackCount_))
      return fail("Sequencer::readMIDI currently only midi files with track count 1 are read\n");
    if (!in_.read16(division))
      return fail("Sequencer::readMIDI currently only midi files with time division in ticks per beat are read\n");
    (void)format;  // every format is read the same way

    if (!(division & 0x8000)) {
      if (division == 0) return fail("Sequencer::readMIDI wrong time division\n");
      ticksPerQuarter_ = division;
    } else {
      double fps;
      switch (static_cast<int8_t>(division >> 8)) {
        case -24: fps = 24.0; break;
        case -25: fps = 25.0; break;
        case -29: fps = 29.97; break;
        case -30: fps = 30.0; break;
        default: return fail("Sequencer::readMIDI unknown time code rate\n");
      }
      const int ticksPerTimeCodeFrame = division & 0xFF;
      if (ticksPerTimeCodeFrame == 0) return fail("Sequencer::readMIDI wrong time division\n");
      // For example division 0xE728 holds -25 and 40, which at 44100 Hz gives 44100 / (25 × 40) =
      // 44.1 frames per tick.
      timeCodeFramesPerTick_ = static_cast<double>(opt_.sampleRate) / (fps * ticksPerTimeCodeFrame);
    }
    return true;
  }

  bool readChunks() {
    // Reads as many chunks as the header counts; bytes after them are ignored.
    for (int chunk = 1; chunk <= trackCount_; ++chunk) {
      char tag[4];
      uint32_t len;
      if (!in_.readBytes(tag, 4)) return fail(kEndOfFile);
      if (std::memcmp(tag, "MTrk", 4) != 0) return fail("Sequencer::readMIDI wrong midi track header\n");
      if (!in_.read32(len)) return fail(kEndOfFile);
      ByteReader body = in_.sub(len);  // a length past the end of the file is cut to the end
      if (!readChunk(body, chunk)) return false;
    }
    return true;
  }

  bool readChunk(ByteReader& in, int chunkNumber) {
    ChunkState st;
    while (in.remaining() > 0) {
      uint32_t delta;
      uint8_t status;
      if (!in.readVlq(delta) || !in.read8(status)) return fail(kEndOfFile);
      // The deltas of skipped events are added too, so they still move time on.
      st.tick += delta;

      // System-exclusive and meta events leave runningStatus as it was, so a data byte after them
      // still reuses the last channel status.
      if (status == 0xF0 || status == 0xF7) {
        if (!readSysEx(in)) return false;
        continue;
      }
      if (status == 0xFF) {
        bool end = false;
        if (!readMeta(in, st, end)) return false;
        // What follows the end marker in this chunk is ignored; readChunks has already stepped
        // past the whole chunk.
        if (end) break;
        continue;
      }
      uint8_t first;
      // A byte below 0x80 is already the first data byte: after 90 3C 64, a delta followed by 40
      // 64 is another key on for the same channel.
      if (status < 0x80) {
        if (st.runningStatus == 0) return fail("Sequencer::readMIDI wrong last status\n");
        first = status;
        status = st.runningStatus;
      } else if (status < 0xF0) {
        st.runningStatus = status;
        if (!in.read8(first)) return fail(kEndOfFile);
      } else {
        unknownMessage_ = "Sequencer::readMIDI unknow midi message ";
        unknownMessage_ += static_cast<char>(status);
        unknownMessage_ += '\n';
        return fail(unknownMessage_.c_str());
      }
      if (!readChannelMessage(in, st, status, static_cast<uint8_t>(first & 0x7F))) return false;
    }
    finishChunk(st, chunkNumber);
    return true;
  }

  // Expects 3 bytes, an 8-byte tag, a payload and a closing F7. The caller's tags are tried first,
  // then the cycle and controller-map tags; a message with another tag is stepped over.
  bool readSysEx(ByteReader& in) {
    uint32_t len;
    if (!in.readVlq(len)) return fail(kEndOfFile);
    if (len > in.remaining()) return fail(kEndOfFile);
    // 13 is 3 + 8 plus one payload byte and the F7, the shortest message that can hold a record.
    if (len < 13) {
      in.skip(len);
      return true;
    }
    char tag[kTagLen];
    in.skip(3);
    in.readBytes(tag, kTagLen);
    const size_t rest = len - 11;  // payload and the closing F7

    for (const auto& wanted : opt_.recordTags) {
      if (std::memcmp(wanted.data(), tag, kTagLen) != 0) continue;
      Record r;
      r.tag = wanted;
      r.data.resize(rest - 1);
      in.readBytes(r.data.data(), rest - 1);
      uint8_t last = 0;
      in.read8(last);
      if (last != 0xF7) {
        note(" readMidiFile: 0xf7 not found at end of Fenz sysex\n");
        return true;
      }
      // A repeated tag replaces the earlier record, so a tag appears once in the song.
      auto same = std::find_if(result_.song.records.begin(), result_.song.records.end(),
                               [&](const Record& x) { return x.tag == r.tag; });
      if (same != result_.song.records.end()) *same = std::move(r);
      else result_.song.records.push_back(std::move(r));
      return true;
    }

    if (std::memcmp(tag, "fenzcycl", kTagLen) == 0) {
      // Two little-endian 64-bit locators and the F7. A wrong length here fails the file, while a
      // wrong controller-map length below is only noted.
      if (rest != 17) return fail(" readMidiFile: wrong sysex cycle length\n");
      uint8_t raw[16];
      uint8_t last = 0;
      in.readBytes(raw, 16);
      in.read8(last);
      if (last != 0xF7) return fail(" readMidiFile: 0xf7 not found at end of Fenz sysex\n");
      const int64_t left = loadLe64(raw), right = loadLe64(raw + 8);
      Song& s = result_.song;
      // A locator of -1 passes this test, but a right locator of -1 leaves the cycle off.
      if (left < -1 || left > kMaxFrames || right < -1 || right > kMaxFrames) {
        note("Sequencer::readMIDI cycle locators out of range\n");
        s.cycleLeft = s.cycleRight = -1;
        s.cycleOn = false;
        return true;
      }
      s.cycleLeft = left;
      s.cycleRight = right;
      // A left locator beyond the right one would loop the render thread forever: no cycle.
      s.cycleOn = right >= 0 && left <= right;
      return true;
    }

    if (std::memcmp(tag, "fenzcmap", kTagLen) == 0) {
      // 128 parameter indices, then 128 group indices, 4 bytes each, and the F7.
      if (rest != 1025) {
        note(" wrong len for seq midi mapping in file\n");
        in.skip(rest);
        return true;
      }
      uint8_t raw[1024];
      uint8_t last = 0;
      in.readBytes(raw, sizeof raw);
      in.read8(last);
      if (last != 0xF7) return fail(" readMidiFile: 0xf7 not found at end of Fenz sysex\n");
      readControllerMap(raw);
      return true;
    }

    in.skip(rest);
    return true;
  }

  // Starts from a fresh map, so a later one replaces an earlier one whole. Controller c has its
  // parameter at byte 4c and its group at byte 512 + 4c; for controller 7 these are bytes 28 and
  // 540.
  void readControllerMap(const uint8_t* raw) {
    ControllerMap map;
    bool refused = false;
    for (int c = 0; c < kNumControllers; ++c) {
      const int32_t p = loadLe32(raw + 4 * c);
      const int32_t g = loadLe32(raw + 512 + 4 * c);
      if (p < 0 || g < 0) continue;  // a negative index means the controller writes no parameter
      // The group is checked first because it then indexes groupParamCounts. A refused entry keeps
      // the map's initial value, and one message covers them all.
      const bool inRange = g < static_cast<int32_t>(opt_.groupParamCounts.size()) &&
                           p < opt_.groupParamCounts[static_cast<size_t>(g)];
      if (!inRange) {
        refused = true;
        continue;
      }
      map.param[static_cast<size_t>(c)] = p;
      map.group[static_cast<size_t>(c)] = g;
    }
    if (refused) note(" seq midi mapping entry out of range in file\n");
    result_.song.controllerMap = map;
    result_.song.hasControllerMap = true;
  }

  bool readMeta(ByteReader& in, ChunkState& st, bool& end) {
    uint8_t type;
    uint32_t len;
    if (!in.read8(type) || !in.readVlq(len)) return fail(kEndOfFile);
    // Checked before the switch, so the reads and skips below stay inside the chunk.
    if (len > in.remaining()) return fail(kEndOfFile);
    switch (type) {
      case 0x03:
      case 0x04: {
        std::string text(reinterpret_cast<const char*>(in.cursor()), len);
        text.resize(std::strlen(text.c_str()));  // names are C strings to their users
        in.skip(len);
        if (type == 0x03) {
          st.trackName = std::move(text);
          st.hasTrackName = true;
        } else {
          st.instrumentName = std::move(text);
          st.hasInstrumentName = true;
        }
        return true;
      }
      case 0x2F:
        in.skip(len);
        end = true;
        return true;
      case 0x51: {
        if (len != 3) {
          note("wrong length for  midi file meta tag tempo\n");
          in.skip(len);
          return true;
        }
        uint32_t t = 0;
        in.read24(t);
        if (t == 0) {
          note("wrong value for midi file meta tag tempo\n");
          return true;
        }
        // 500000 microseconds give 60000000 / 500000 = 120 bpm. A later tempo event overwrites
        // this, while tempos_ keeps them all for convertTimes.
        result_.song.bpm = static_cast<float>(60000000.0 / t);
        tempos_.push_back({st.tick, t});
        return true;
      }
      default:
        in.skip(len);
        return true;
    }
  }

  // Makes the channel's track at its first message of whatever kind, so a channel with only
  // program changes still yields a track with an empty part. The reference holds only until
  // another track is made.
  Track& channelTrack(ChunkState& st, int channel) {
    if (st.channelTrack[channel] < 0) {
      st.channelTrack[channel] = static_cast<int>(st.tracks.size());
      st.tracks.emplace_back().hasPart = true;
    }
    return st.tracks[static_cast<size_t>(st.channelTrack[channel])];
  }

  // The count runs over the whole file, not per track, and an event beyond the caller's limit
  // fails the read.
  bool addEvent(Track& track, const Event& e) {
    if (eventCount_ >= opt_.maxEvents) return fail("Event Pool empty\n");
    ++eventCount_;
    track.events.push_back(e);
    return true;
  }

  bool readChannelMessage(ByteReader& in, ChunkState& st, uint8_t status, uint8_t first) {
    const int channel = status & 0x0F;
    const int kind = status & 0xF0;
    Track& track = channelTrack(st, channel);
    uint8_t second = 0;
    // C0 and D0 messages have one data byte; reading a second would swallow the start of the next
    // delta.
    if (kind != 0xC0 && kind != 0xD0) {
      if (!in.read8(second)) return fail(kEndOfFile);
      second &= 0x7F;
    }
    Event e;
    e.time = st.tick;  // ticks until convertTimes
    switch (kind) {
      case 0x90:
        if (second > 0) {
          e.type = kKeyOn;
          e.key = first;
          e.velocity = static_cast<float>(second) / 127.0f;
          // addEvent appends, so the current size is the index this key on will get.
          st.pending[channel][first] = static_cast<int32_t>(track.events.size());
          return addEvent(track, e);
        }
        // A key on with velocity 0 means key off in MIDI.
        [[fallthrough]];
      case 0x80: {
        const int32_t on = st.pending[channel][first];
        // A key off with no key on waiting is dropped.
        if (on < 0) return true;
        const Event& keyOn = track.events[static_cast<size_t>(on)];
        e.type = kKeyOff;
        e.key = keyOn.key;
        // The key off carries its key on's velocity; the one in the message is not used.
        e.velocity = keyOn.velocity;
        e.keyOn = on;
        st.pending[channel][first] = -1;
        return addEvent(track, e);
      }
      case 0xB0:
        return readController(st, track, channel, first, second, e);
      case 0xE0:
        e.type = kPitchBend;
        // Only the coarse byte counts. 0 and 1 both give -1, 64 gives 63 / 126 × 2 - 1 = 0 and 127
        // gives 1, so the centre is exact.
        e.value = second == 0 ? -1.0f : static_cast<float>(second - 1) / 126.0f * 2.0f - 1.0f;
        e.group = kPitchBendGroup;
        e.param = kPitchBendParam;
        return addEvent(track, e);
      default:  // A0 (its second byte is read), C0, D0
        return true;
    }
  }

  // Once the song has a controller map, a controller below 32 becomes an event at once, and a
  // message numbered 32 higher on the same channel and tick refines that event instead of adding
  // another. Without a map each controller message is an event with group and parameter -1.
  bool readController(ChunkState& st, Track& track, int channel, int number, int value, Event& e) {
    const Song& s = result_.song;
    const bool map = s.hasControllerMap;
    if (map && number < 32) {
      e.type = kController;
      e.controller = number;
      e.value = static_cast<float>(value) / 127.0f;
      e.group = s.controllerMap.group[static_cast<size_t>(number)];
      e.param = s.controllerMap.param[static_cast<size_t>(number)];
      st.remembered = true;
      st.rememberedChannel = channel;
      st.rememberedTrack = st.channelTrack[channel];
      st.rememberedEvent = track.events.size();
      st.rememberedTick = st.tick;
      st.rememberedNumber = number;
      st.rememberedCoarse = value;
      return addEvent(track, e);
    }
    const bool fine = map && st.remembered && st.rememberedChannel == channel &&
                      number == st.rememberedNumber + 32 && st.rememberedTick == st.tick;
    // Cleared whether or not it matched, so a coarse value is refined at most once and only by the
    // next controller message.
    st.remembered = false;
    if (fine) {
      Event& coarse = st.tracks[static_cast<size_t>(st.rememberedTrack)].events[st.rememberedEvent];
      // Coarse 64 with fine 0 moves the value from 64 / 127 = 0.504 to 8192 / 16383 = 0.500; 127
      // with 127 gives exactly 1.
      coarse.value = static_cast<float>(st.rememberedCoarse * 128 + value) / 16383.0f;
      return true;
    }
    e.type = kController;
    e.controller = number;
    e.value = static_cast<float>(value) / 127.0f;
    e.group = map ? s.controllerMap.group[static_cast<size_t>(number)] : -1;
    e.param = map ? s.controllerMap.param[static_cast<size_t>(number)] : -1;
    return addEvent(track, e);
  }

  // Names the chunk's tracks and moves them to the song. It waits for the end of the chunk because
  // a name may come after the notes.
  void finishChunk(ChunkState& st, int chunkNumber) {
    std::string name = st.trackName;
    if (!st.hasTrackName) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "Track %d", chunkNumber);
      name = buf;
    }
    std::vector<Track>& tracks = result_.song.tracks;
    // A chunk without channel messages, such as one with only tempo events, still gives a track
    // that carries the names.
    if (st.tracks.empty()) {
      Track t;
      t.name = name;
      t.instrumentName = st.instrumentName;
      t.hasInstrumentName = st.hasInstrumentName;
      tracks.push_back(std::move(t));
      return;
    }
    // Tracks go out in channel order, not in order of first use. When there are several, channel
    // index 9 of "Lead" becomes "Lead (chan 10)".
    const bool several = st.tracks.size() > 1;
    for (int ch = 0; ch < kChannels; ++ch) {
      if (st.channelTrack[ch] < 0) continue;
      Track& t = st.tracks[static_cast<size_t>(st.channelTrack[ch])];
      if (several) {
        t.name = name;
        t.name += " (chan " + std::to_string(ch + 1) + ")";
      } else {
        t.name = name;
      }
      t.instrumentName = st.instrumentName;
      t.hasInstrumentName = st.hasInstrumentName;
      tracks.push_back(std::move(t));
    }
  }

  // Ticks to frames from the absolute tick of each event, through every tempo change before it
  // (those of earlier chunks too, so the tempo track of a format-1 file applies to the others).
  bool convertTimes() {
    // A stretch of constant tempo: its start in ticks and in frames, and the frames per tick from
    // there on.
    struct Segment {
      int64_t tick;
      double frames;
      double framesPerTick;
    };
    const double sr = opt_.sampleRate;
    auto framesPerTick = [&](uint32_t microseconds) {
      // A time-code division fixes the length of a tick, so tempo events change nothing here.
      if (timeCodeFramesPerTick_ > 0.0) return timeCodeFramesPerTick_;
      return sr * microseconds / (1e6 * ticksPerQuarter_);
    };
    // Stable, so of several tempo events on one tick the last one read comes last, and upper_bound
    // below picks that one.
    std::stable_sort(tempos_.begin(), tempos_.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    // Until the first tempo event a quarter note lasts 500000 microseconds. At 44100 Hz and 480
    // ticks per quarter that is 45.9375 frames per tick, so a change to 250000 at tick 960 starts
    // at frame 44100 and goes on with 22.96875.
    std::vector<Segment> segs{{0, 0.0, framesPerTick(500000)}};
    for (const TempoChange& c : tempos_) {
      const Segment& s = segs.back();
      segs.push_back({c.tick, s.frames + static_cast<double>(c.tick - s.tick) * s.framesPerTick,
                      framesPerTick(c.microseconds)});
    }
    for (Track& t : result_.song.tracks) {
      for (Event& e : t.events) {
        // Finds the first segment that starts after the event; the one before it holds the event,
        // and the segment at tick 0 ensures there is one. In the example above, tick 1440 gives
        // 44100 + 480 × 22.96875 = 55125.
        auto it = std::upper_bound(segs.begin(), segs.end(), e.time,
                                   [](int64_t tick, const Segment& s) { return tick < s.tick; });
        const Segment& s = *(it - 1);
        const double frames = s.frames + static_cast<double>(e.time - s.tick) * s.framesPerTick;
        // Written as a negated test so that NaN fails too, before llround gets a value it cannot
        // represent.
        if (!(frames <= static_cast<double>(kMaxFrames)))
          return fail("Sequencer::readMIDI event time out of range\n");
        // Rounded once from the absolute position, so rounding errors do not add up from event to
        // event.
        e.time = std::llround(frames);
      }
    }
    return true;
  }

  ByteReader in_;
  // Held by reference, so the options must outlive the Reader; readMidiFile makes and runs it in
  // one expression.
  const ReadOptions& opt_;
  ReadResult result_;
  uint16_t trackCount_ = 0;
  int ticksPerQuarter_ = 0;
  double timeCodeFramesPerTick_ = 0.0;
  std::vector<TempoChange> tempos_;
  size_t eventCount_ = 0;
  std::string unknownMessage_;
};

}  // namespace

ReadResult readMidiFile(const uint8_t* data, size_t size, const ReadOptions& options) {
  return Reader(data, size, options).run();
}

}  // namespace midifile
