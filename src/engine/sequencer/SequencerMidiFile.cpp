// The sequencer's side of MIDI files: copying its first playable track out to the writer, and
// turning what the reader parsed into tracks from the pools.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/sequencer/SeqPools.h"
#include "engine/sequencer/Sequencer.h"
#include "engine/sequencer/midifile/MidiFileReader.h"
#include "engine/sequencer/midifile/MidiFileWriter.h"

// Copies the cycle, the records and one track's events into a plain song for the writer. When no
// unmuted track has a part, the song still holds the cycle, the records and one track with only
// its instrument name.
midifile::Song Sequencer::songForWriting(const char* name, const SequencerMidiSysEx* records, int recordCount,
                                         float bpm) const {
  midifile::Song song;
  song.bpm = bpm;
  // Takes cycleActive rather than the flag, so locators the wrong way round are written as no
  // cycle.
  song.cycleOn = cycleActive();
  song.cycleLeft = cycleLeft;
  song.cycleRight = cycleRight;
  for (int i = 0; i < recordCount; ++i) {
    midifile::Record r;
    std::memcpy(r.tag.data(), records[i].tag, midifile::kTagLen);
    r.data = records[i].data;
    song.records.push_back(std::move(r));
  }

  midifile::Track& out = song.tracks.emplace_back();
  out.instrumentName = name ? name : "";
  out.hasInstrumentName = true;

  const SeqTrack* track = firstTrack;
  while (track && (track->muted || !track->firstPart)) track = track->next;
  if (!track) return song;

  // Every part's events at their song positions, as one time-ordered track; equal times keep
  // part order and then event order.
  for (const SeqPart* p = track->firstPart; p; p = p->next) {
    for (const SeqEvent* e = p->firstEvent; e; e = e->next) {
      // An unknown type is reported and left out; the rest of the track is still written.
      if (e->type < kSeqKeyOn || e->type > kSeqController) {
        std::fprintf(stderr, "Sequencer::writeMIDI unknown event type %d\n", e->type);
        continue;
      }
      midifile::Event m;
      // Event times count from the start of their part: an event at 200 in a part at 1000 goes out
      // at 1200.
      m.time = p->start + e->time;
      m.type = e->type;
      m.key = e->key;
      m.velocity = e->velocity;
      m.controller = e->controller;
      m.group = e->group;
      m.param = e->param;
      m.value = e->value;
      out.events.push_back(m);
    }
  }
  // Parts may overlap, so appending one after another does not give time order by itself.
  std::stable_sort(out.events.begin(), out.events.end(),
                   [](const midifile::Event& a, const midifile::Event& b) { return a.time < b.time; });
  return song;
}

std::vector<uint8_t> Sequencer::midiFileBytes(float sampleRate, const char* name, const SequencerMidiSysEx* records,
                                              int recordCount, float bpm) const {
  return midifile::writeMidiFile(songForWriting(name, records, recordCount, bpm), sampleRate, kMaxMidiFileBytes);
}

bool Sequencer::writeMIDI(std::ostream& out, float sampleRate, const char* name, const SequencerMidiSysEx* records,
                          int recordCount, float bpm) const {
  const std::vector<uint8_t> bytes = midiFileBytes(sampleRate, name, records, recordCount, bpm);
  if (bytes.empty()) return false;  // too large to be read back
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.flush();
  return static_cast<bool>(out);
}

// Walks the chain itself, since these tracks are in no sequencer that deleteTrack could unlink
// them from. next is read before the track goes back to the pool, and the list is emptied so a
// second call does nothing.
void Sequencer::releaseTracks(SeqTrackList& list) {
  SeqTrack* t = list.first;
  while (t) {
    SeqTrack* next = t->next;
    while (SeqPart* p = t->firstPart) deletePart(p);
    SeqPools::put(t);
    t = next;
  }
  list = SeqTrackList{};
}

// When a pool runs out, everything made so far goes back and out ends empty, so a false result
// leaves the caller nothing to release. This works because each element is linked in before the
// next one is taken, where releaseTracks can find it.
bool Sequencer::buildTracks(const midifile::Song& song, SeqTrackList& out) {
  out = SeqTrackList{};
  // The current track's pool events by source index, so that a key off can find its key on.
  std::vector<SeqEvent*> made;
  auto failWith = [&](const char* message) {
    std::fputs(message, stderr);
    releaseTracks(out);
    return false;
  };
  for (const midifile::Track& src : song.tracks) {
    SeqTrack* t = SeqPools::takeTrack();
    if (!t) return failWith("Track Pool empty\n");
    t->previous = out.last;
    if (out.last) out.last->next = t; else out.first = t;
    out.last = t;
    t->trackName = src.name;
    t->instrumentName = src.instrumentName;
    if (!src.hasPart) continue;

    SeqPart* part = newPart(t, 0);
    if (!part) return failWith("Part Pool empty\n");
    made.assign(src.events.size(), nullptr);
    for (size_t i = 0; i < src.events.size(); ++i) {
      const midifile::Event& m = src.events[i];
      SeqEvent* e = SeqPools::takeEvent();
      if (!e) return failWith("Event Pool empty\n");
      made[i] = e;
      e->type = m.type;
      e->key = m.key;
      e->velocity = m.velocity;
      e->controller = m.controller;
      e->group = m.group;
      e->param = m.param;
      e->value = m.value;
      e->noteHead = e;
      // Only events earlier in the track have been made by now; an index outside that range leaves
      // the key off unlinked and its own head.
      if (m.type == kSeqKeyOff && m.keyOn >= 0 && static_cast<size_t>(m.keyOn) < i) {
        SeqEvent* on = made[static_cast<size_t>(m.keyOn)];
        e->linkedPrevious = on;
        e->noteHead = on->noteHead;
        on->linkedNext = e;
      }
      part->addEvent(e, m.time);
    }
  }
  return true;
}

// Joins the whole chain on after the last track without visiting the tracks between its ends. The
// caller's list is emptied, so a releaseTracks on it afterwards cannot take adopted tracks away.
SeqTrack* Sequencer::adoptTracks(SeqTrackList& list) {
  SeqTrack* first = list.first;
  if (!first) return nullptr;
  first->previous = lastTrack;
  if (lastTrack) lastTrack->next = first; else firstTrack = first;
  lastTrack = list.last;
  list = SeqTrackList{};
  return first;
}

void Sequencer::setCycleFromFile(const midifile::Song& song) {
  cycleLeft = song.cycleLeft;
  cycleRight = song.cycleRight;
  cycleOn = song.cycleOn && song.cycleLeft <= song.cycleRight;
}

// Parses and builds before it touches the cycle, the records or the track list, so each early null
// return leaves them as they were.
SeqTrack* Sequencer::readMIDI(const uint8_t* bytes, size_t size, float sampleRate, SequencerMidiSysEx* records,
                              int recordCount, float* bpm) {
  midifile::ReadOptions options;
  options.sampleRate = sampleRate;
  for (int i = 0; i < recordCount; ++i) {
    std::array<char, midifile::kTagLen> tag;
    std::memcpy(tag.data(), records[i].tag, midifile::kTagLen);
    options.recordTags.push_back(tag);
  }
  // With a capacity of 1000 and 990 in use, the parse fails at the 11th event. Another thread may
  // take events in the meantime, so buildTracks still checks each one.
  const int freeEvents = SeqPools::eventCapacity() - SeqPools::eventsInUse();
  options.maxEvents = freeEvents > 0 ? static_cast<size_t>(freeEvents) : 0;

  midifile::ReadResult result = midifile::readMidiFile(bytes, size, options);
  for (const std::string& m : result.messages) std::fputs(m.c_str(), stderr);
  if (!result.ok) return nullptr;
  if (result.song.tracks.empty()) {
    std::fputs("Sequencer::readMIDI no midi tracks in file\n", stderr);
    return nullptr;
  }

  SeqTrackList list;
  if (!buildTracks(result.song, list)) return nullptr;

  setCycleFromFile(result.song);
  for (int i = 0; i < recordCount; ++i) {
    // A record the file lacks keeps its old data and has found false.
    records[i].found = false;
    for (const midifile::Record& r : result.song.records) {
      if (!r.hasTag(records[i].tag)) continue;
      records[i].data = r.data;
      records[i].found = true;
    }
  }
  if (bpm) *bpm = result.song.bpm;
  return adoptTracks(list);
}

SeqTrack* Sequencer::readMIDI(std::istream& in, float sampleRate, SequencerMidiSysEx* records, int recordCount,
                              float* bpm) {
  std::vector<uint8_t> bytes;
  char buf[65536];
  // The last read usually comes up short and fails, but gcount still tells how many bytes arrived.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    bytes.insert(bytes.end(), buf, buf + in.gcount());
    // Tested after each buffer, so an endless stream is given up at most one buffer past the
    // limit.
    if (bytes.size() > kMaxMidiFileBytes) {
      std::fputs("Sequencer::readMIDI file too large\n", stderr);
      return nullptr;
    }
  }
  return readMIDI(bytes.data(), bytes.size(), sampleRate, records, recordCount, bpm);
}
