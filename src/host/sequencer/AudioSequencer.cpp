/*
 * Wraps one Sequencer for callers outside the engine: transport, track and part editing, event
 * creation and MIDI files. Public methods that change the sequencer take engineLock first, while
 * the accessors on handles take no lock. seqStart installs the sequencer in the engine, and the
 * destructor takes it out before the tracks go. The first front end makes the pools for the whole
 * process, and a creating call can return null. A MIDI file is read without the lock and linked in
 * a second step under it.
 */
#include "host/sequencer/AudioSequencer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/FenzLog.h"
#include "common/FenzText.h"
#include "engine/core/AudioEngine.h"
#include "engine/core/AudioInstrument.h"
#include "engine/sequencer/SeqPools.h"
#include "engine/sequencer/Sequencer.h"
#include "engine/sequencer/midifile/MidiFileReader.h"
#include "host/sequencer/MidiFileLoad.h"
#include "host/sequencer/SequencerDump.h"

namespace {

using Guard = std::lock_guard<std::mutex>;

// Whether a front end has made the pools yet; the first one does, once for the process.
std::mutex poolInitMutex;
bool poolsMade = false;

// Positions and locators are kept within the range a MIDI file may hold, so that no position
// arithmetic on the render thread can overflow.
int64_t clampFrames(int64_t v) {
  return v < -midifile::kMaxFrames ? -midifile::kMaxFrames : (v > midifile::kMaxFrames ? midifile::kMaxFrames : v);
}

// Values from callers into their range; NaN becomes 0, which lies in every range used here.
float clampTo(float v, float lo, float hi) {
  if (std::isnan(v)) return 0.0f;
  return v < lo ? lo : (v > hi ? hi : v);
}

// The first position after keyOnTime that lies a whole number of rasters from pos, or pos itself
// when it already falls after the key on.
int64_t afterKeyOn(int64_t pos, int64_t keyOnTime, int64_t raster) {
  if (pos > keyOnTime) return pos;
  if (raster < 1) raster = 1;
  // The + 1 puts the result strictly after the key on. With pos 100, keyOnTime 250 and raster 64
  // it adds (150 / 64 + 1) * 64 = 192 and returns 292; with pos equal to keyOnTime it adds one
  // raster.
  return pos + ((keyOnTime - pos) / raster + 1) * raster;
}

// Writes bytes to a new file beside path and renames it over path: the old file stays whole until
// the new one is complete.
bool replaceFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  // The temporary file lies beside path because rename cannot cross file systems. mkostemp writes
  // the real name over the X's, so tmp names the file from then on.
  std::string tmp = path + ".tmp-XXXXXX";
  const int fd = mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat st {};
  // mkostemp creates the file with mode 0600, so the permissions of the file being replaced are
  // copied, or 0644 is set for a new one.
  fchmod(fd, stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
  const uint8_t* p = bytes.data();
  size_t left = bytes.size();
  bool ok = true;
  while (ok && left > 0) {
    const ssize_t w = write(fd, p, left);
    if (w < 0 && errno == EINTR) continue;
    // A return of 0 sets no errno, so it is reported as a full disk. Treating it as an error also
    // keeps the loop from spinning.
    if (w <= 0) {
      error = std::strerror(w < 0 ? errno : ENOSPC);
      ok = false;
      break;
    }
    p += w;
    left -= static_cast<size_t>(w);
  }
  // The bytes must reach the disk before the rename, or a crash could leave path naming an
  // incomplete file.
  if (ok && fsync(fd) != 0) {
    error = std::strerror(errno);
    ok = false;
  }
  if (close(fd) != 0 && ok) {
    error = std::strerror(errno);
    ok = false;
  }
  if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
    error = std::strerror(errno);
    ok = false;
  }
  if (!ok) unlink(tmp.c_str());
  return ok;
}

}  // namespace

// ---- set-up -------------------------------------------------------------------------------------

AudioSequencer::AudioSequencer(AudioEngine* engine_, std::mutex& engineLock_, PhysicalMemoryProbe probe)
    : engine(engine_), engineLock(engineLock_), sequencer(std::make_unique<Sequencer>()) {
  if (engine) sequencer->cycleMinFrames = engine->getEventRaster();
  makePoolsOnce(probe);
}

// Detaches the sequencer before its tracks go, and only if the engine still holds this one, since
// another front end's seqStart may have installed its own. Each deleteTrack has to move firstTrack
// on for the loop to end.
AudioSequencer::~AudioSequencer() {
  Guard g(engineLock);
  if (engine && engine->getSequencer() == sequencer.get()) engine->setSequencer(nullptr);
  while (SeqTrack* t = sequencer->firstTrack) sequencer->deleteTrack(t);
}

void AudioSequencer::makePoolsOnce(PhysicalMemoryProbe probe) {
  Guard g(poolInitMutex);
  if (poolsMade) return;
  // Set before the attempt, so a later front end does not try again after a failure. Without a
  // probe the sizes are chosen for 0.
  poolsMade = true;
  const SequencerPoolSizes s = sequencerPoolSizes(probe ? probe() : 0);
  if (Sequencer::initPools(s.tracks, s.parts, s.events))
    FenzLog("Sequencer Pool: tracks %d parts %d events %d", s.tracks, s.parts, s.events);
}

SequencerPoolSizes AudioSequencer::poolSizes() {
  return {SeqPools::trackCapacity(), SeqPools::partCapacity(), SeqPools::eventCapacity()};
}

// ---- transport ----------------------------------------------------------------------------------

void AudioSequencer::seqStart() {
  // Installing and starting share one lock, so no other holder of it finds this sequencer
  // installed but not started. It replaces whichever was there, and seqStop leaves it installed.
  Guard g(engineLock);
  engine->setSequencer(sequencer.get());
  sequencer->start(engine->getTime());
}

void AudioSequencer::seqStop() {
  Guard g(engineLock);
  sequencer->stop();
}

bool AudioSequencer::seqInPlay() const {
  Guard g(engineLock);
  return sequencer->state == Sequencer::kPlaying;
}

int64_t AudioSequencer::seqGetPos() const {
  Guard g(engineLock);
  return sequencer->position;
}

void AudioSequencer::seqSetPos(int64_t pos) {
  Guard g(engineLock);
  sequencer->position = clampFrames(pos);
}

void AudioSequencer::seqSetNewPos(int64_t pos) {
  // Unlike seqSetPos, this moves startPosition by the same distance, which needs the old position:
  // with start 1,000 and position 5,000, a jump to 9,000 puts the start at 5,000. Keys are
  // released because the jump may pass over the key offs of sounding notes.
  pos = clampFrames(pos);
  Guard g(engineLock);
  sequencer->startPosition += pos - sequencer->position;
  sequencer->position = pos;
  sequencer->allKeysOff();
}

void AudioSequencer::seqRewind() {
  Guard g(engineLock);
  Sequencer& s = *sequencer;
  // Goes back in two stages: from 5,000 after a start at 1,000, the first call gives 1,000 and the
  // next gives 0.
  s.position = s.position == s.startPosition ? 0 : s.startPosition;
}

void AudioSequencer::seqSetCycle(bool on) {
  Guard g(engineLock);
  sequencer->cycleOn = on;
}

void AudioSequencer::seqSetCycleLeft(int64_t left, int64_t right) {
  Guard g(engineLock);
  sequencer->cycleLeft = clampFrames(left);
  sequencer->cycleRight = clampFrames(right);
}

bool AudioSequencer::seqInCycle() const {
  return sequencer->cycleActive();
}
bool AudioSequencer::seqCycleIsOn() const {
  return sequencer->cycleOn;
}
int64_t AudioSequencer::getCycleLeft() const {
  return sequencer->cycleLeft;
}
int64_t AudioSequencer::getCycleRight() const {
  return sequencer->cycleRight;
}

void AudioSequencer::setVolume(float volume) {
  // NaN leaves the volume as it was and a negative value gives 0. There is no upper limit, so
  // values above 1 are kept.
  if (std::isnan(volume)) return;
  Guard g(engineLock);
  sequencer->velocityScale = volume > 0.0f ? volume : 0.0f;
}

void AudioSequencer::setMidiOut(SequencerMidiOut* out) {
  Guard g(engineLock);
  sequencer->midiOut = out;
}

SequencerMidiOut* AudioSequencer::getMidiOut() const {
  return sequencer->midiOut;
}

std::vector<std::string> AudioSequencer::debugLines() const {
  return sequencerDumpLines(*sequencer);
}

void AudioSequencer::debug() const {
  for (const std::string& line : debugLines()) FenzLog("%s", line.c_str());
}

// ---- tracks and parts ---------------------------------------------------------------------------

bool AudioSequencer::ownsTrack(const SeqTrack* track) const {
  // Compares addresses without reading through track, so deleteTrack can turn away a handle of
  // another sequencer. Takes no lock itself, because deleteTrack already holds it.
  for (const SeqTrack* t = sequencer->firstTrack; t; t = t->next)
    if (t == track) return true;
  return false;
}

SeqTrack* AudioSequencer::newTrack(AudioPerformer* performer) {
  Guard g(engineLock);
  SeqTrack* t = sequencer->newTrack();
  if (t) t->performer = performer;
  return t;
}

void AudioSequencer::deleteTrack(SeqTrack* track) {
  Guard g(engineLock);
  if (track && ownsTrack(track)) sequencer->deleteTrack(track);
}

void AudioSequencer::deleteAllTracks() {
  Guard g(engineLock);
  while (SeqTrack* t = sequencer->firstTrack) sequencer->deleteTrack(t);
}

void AudioSequencer::soloTrack(SeqTrack* track) {
  Guard g(engineLock);
  // A null track unmutes all of them. Mutes set through setTrack are overwritten either way.
  for (SeqTrack* t = sequencer->firstTrack; t; t = t->next) t->muted = track && t != track;
}

SeqTrack* AudioSequencer::getTrack(int index) const {
  if (index < 0) return nullptr;
  SeqTrack* t = sequencer->firstTrack;
  while (t && index-- > 0) t = t->next;
  return t;
}

int AudioSequencer::getCountTracks() const {
  int n = 0;
  for (const SeqTrack* t = sequencer->firstTrack; t; t = t->next) ++n;
  return n;
}

SeqPart* AudioSequencer::newPart(SeqTrack* track, int64_t pos) {
  if (!track) return nullptr;
  Guard g(engineLock);
  return Sequencer::newPart(track, clampFrames(pos));
}

void AudioSequencer::deletePart(SeqPart* part) {
  if (!part) return;
  Guard g(engineLock);
  Sequencer::deletePart(part);
}

void AudioSequencer::removePart(SeqPart* part, SeqTrack* track) {
  if (!part || !track) return;
  Guard g(engineLock);
  // Unlinking from a track the part does not lie in would tangle that track's list, so a mismatch
  // is ignored. Unlike deletePart this only unlinks, and addPart can place the part again.
  if (part->track == track) track->unlinkPart(part);
}

void AudioSequencer::addPart(SeqPart* part, SeqTrack* track, int64_t pos) {
  if (!part || !track) return;
  Guard g(engineLock);
  // A part lies in one track only: linking it twice would tangle both lists.
  if (part->track) part->track->unlinkPart(part);
  track->linkPart(part, clampFrames(pos));
}

void AudioSequencer::setTrack(SeqTrack* track, bool muted) {
  if (!track) return;
  Guard g(engineLock);
  track->muted = muted;
}

void AudioSequencer::setTrack(SeqTrack* track, AudioPerformer* performer) {
  if (!track) return;
  Guard g(engineLock);
  track->performer = performer;
}

// ---- events -------------------------------------------------------------------------------------

SeqEvent* AudioSequencer::addKeyOn(SeqPart* part, int key, float velocity, int64_t pos) {
  // Takes no lock, like addKeyOff and addControl: the public methods hold it, and one thread must
  // not lock a std::mutex twice. A key outside 0 to 127 is refused, while velocity and position
  // are clamped.
  if (!part || key < 0 || key > 127) return nullptr;
  SeqEvent* e = Sequencer::newEvent();
  if (!e) return nullptr;
  e->type = kSeqKeyOn;
  e->key = key;
  e->velocity = clampTo(velocity, 0.0f, 1.0f);
  e->noteHead = e;
  part->addEvent(e, clampFrames(pos));
  return e;
}

SeqEvent* AudioSequencer::addKeyOff(SeqEvent* on, int64_t pos) {
  // A second key off would leave the first one pointing at a key on that no longer knows it.
  if (!on || on->type != kSeqKeyOn || !on->part || on->linkedNext) return nullptr;
  // A key off at or before its key on is moved behind it in raster steps, so the note has a length
  // above 0.
  pos = afterKeyOn(clampFrames(pos), on->time, engine->getEventRaster());
  SeqEvent* e = Sequencer::newEvent();
  if (!e) return nullptr;
  e->type = kSeqKeyOff;
  e->key = on->key;
  e->velocity = on->velocity;
  // The pair is linked once newEvent has succeeded, so a failed call leaves the key on free for
  // another try.
  e->linkedPrevious = on;
  e->noteHead = on->noteHead ? on->noteHead : on;
  on->linkedNext = e;
  on->part->addEvent(e, pos);
  return e;
}

SeqEvent* AudioSequencer::addControl(SeqPart* part, int type, int controller, float value, int64_t pos, int group,
                                     int param) {
  if (!part) return nullptr;
  SeqEvent* e = Sequencer::newEvent();
  if (!e) return nullptr;
  e->type = type;
  e->controller = controller;
  // A bend runs from -1 to 1 and other values from 0 to 1, so NaN becomes the middle of a bend but
  // the bottom of a controller.
  e->value = type == kSeqPitchBend ? clampTo(value, -1.0f, 1.0f) : clampTo(value, 0.0f, 1.0f);
  e->group = group;
  e->param = param;
  e->noteHead = e;
  part->addEvent(e, clampFrames(pos));
  return e;
}

SeqEvent* AudioSequencer::newKeyOnEvent(SeqPart* part, int key, float velocity, int64_t pos) {
  Guard g(engineLock);
  return addKeyOn(part, key, velocity, pos);
}

SeqEvent* AudioSequencer::newKeyOffEvent(SeqEvent* keyOn, int64_t pos) {
  Guard g(engineLock);
  return addKeyOff(keyOn, pos);
}

SeqEvent* AudioSequencer::newKeyOnOffEvents(SeqPart* part, int key, float velocity, int64_t pos, int64_t duration) {
  Guard g(engineLock);
  SeqEvent* on = addKeyOn(part, key, velocity, pos);
  if (!on) return nullptr;
  // A duration of 0 or less is accepted, because addKeyOff moves the key off behind the key on:
  // with a raster of 64, a key on at 1,000 and duration 0 gets its key off at 1,064.
  const int64_t offPos = clampFrames(on->time + clampFrames(duration));
  if (!addKeyOff(on, offPos)) {
    // A key on without its key off would hold the note until the sequencer stops.
    Sequencer::deleteEventAndLinks(on);
    return nullptr;
  }
  return on;
}

SeqEvent* AudioSequencer::newPitchBendEvent(SeqPart* part, float value, int64_t pos, int group, int param) {
  Guard g(engineLock);
  return addControl(part, kSeqPitchBend, 0, value, pos, group, param);
}

SeqEvent* AudioSequencer::newControllerEvent(SeqPart* part, int controller, float value, int64_t pos, int group,
                                             int param) {
  Guard g(engineLock);
  return addControl(part, kSeqController, controller, value, pos, group, param);
}

void AudioSequencer::deleteEventAndLinks(SeqEvent* event) {
  if (!event) return;
  Guard g(engineLock);
  Sequencer::deleteEventAndLinks(event);
}

int64_t AudioSequencer::seqGetFirstEventPos() const {
  int64_t first = -1;
  for (SeqTrack* t = sequencer->firstTrack; t; t = t->next) {
    // An empty track answers -1, which would win the comparison below as if it were a position.
    // The -1 is left to mean that no track has events.
    if (!hasEvents(t)) continue;
    const int64_t p = seqGetFirstEventPos(t);
    if (first < 0 || p < first) first = p;
  }
  return first;
}

int64_t AudioSequencer::seqGetLastEventPos() const {
  bool any = false;
  int64_t last = 0;
  for (SeqTrack* t = sequencer->firstTrack; t; t = t->next) {
    const int64_t p = seqGetLastEventPos(t);
    if (!any || p > last) last = p;
    any = true;
  }
  return last;
}

// ---- accessors on handles -----------------------------------------------------------------------

SeqPart* AudioSequencer::getPart(SeqTrack* track, int index) {
  // The accessors from here to isKeyOffEvent accept null and answer null, 0 or false, so loops can
  // chain them without tests.
  if (!track || index < 0) return nullptr;
  SeqPart* p = track->firstPart;
  while (p && index-- > 0) p = p->next;
  return p;
}

SeqEvent* AudioSequencer::getFirstEvent(SeqPart* part) {
  return part ? part->firstEvent : nullptr;
}
SeqEvent* AudioSequencer::getLastEvent(SeqPart* part) {
  return part ? part->lastEvent : nullptr;
}
SeqEvent* AudioSequencer::getNextEvent(SeqEvent* event) {
  return event ? event->next : nullptr;
}
SeqEvent* AudioSequencer::getPrevEvent(SeqEvent* event) {
  return event ? event->previous : nullptr;
}
SeqEvent* AudioSequencer::getNextLinkedEvent(SeqEvent* event) {
  return event ? event->linkedNext : nullptr;
}
int64_t AudioSequencer::getEventSampleTime(SeqEvent* event) {
  return event ? event->time : 0;
}
int AudioSequencer::getEventKeyNumber(SeqEvent* event) {
  return event ? event->key : 0;
}
bool AudioSequencer::isKeyOnEvent(SeqEvent* event) {
  return event && event->type == kSeqKeyOn;
}
bool AudioSequencer::isKeyOffEvent(SeqEvent* event) {
  return event && event->type == kSeqKeyOff;
}

bool AudioSequencer::hasEvents(SeqTrack* track) {
  if (!track) return false;
  for (const SeqPart* p = track->firstPart; p; p = p->next)
    if (p->firstEvent) return true;
  return false;
}

const std::string& AudioSequencer::getTrackName(SeqTrack* track) {
  // Static, so the reference returned for a null track outlives the call. For a real track it
  // refers to the track's own string.
  static const std::string kNone;
  return track ? track->trackName : kNone;
}

const std::string& AudioSequencer::getInstrumentName(SeqTrack* track) {
  static const std::string kNone;
  return track ? track->instrumentName : kNone;
}

int64_t AudioSequencer::seqGetFirstEventPos(SeqTrack* track) {
  int64_t first = -1;
  if (!track) return first;
  for (const SeqPart* p = track->firstPart; p; p = p->next)
    if (p->firstEvent && (first < 0 || p->firstEvent->time < first)) first = p->firstEvent->time;
  return first;
}

int64_t AudioSequencer::seqGetLastEventPos(SeqTrack* track) {
  int64_t last = 0;
  if (!track) return last;
  // Without the flag, a last event before position 0 would lose to the initial 0. A track without
  // events also answers 0, so use hasEvents to tell the two apart.
  bool any = false;
  for (const SeqPart* p = track->firstPart; p; p = p->next) {
    if (!p->lastEvent) continue;
    if (!any || p->lastEvent->time > last) last = p->lastEvent->time;
    any = true;
  }
  return last;
}

// ---- MIDI files ---------------------------------------------------------------------------------

bool AudioSequencer::saveMidiFile(const std::string& path, const std::string& instrumentName, const char* soundText,
                                  float bpm) {
  // Each failure is logged and returns false. The bytes are complete in memory before replaceFile
  // runs, so an existing file then stays as it was.
  SequencerMidiSysEx sound;
  // An empty soundText still writes a record; null leaves it out by passing a count of 0.
  const bool withSound = soundText != nullptr;
  if (withSound) {
    if (std::strlen(soundText) >= Sequencer::kMaxMidiFileBytes) {
      FenzLog("Error saving MIDI file %s: the sound is too large", FenzPrintable(path).c_str());
      return false;
    }
    sound = soundRecord(soundText);
  }
  const std::vector<uint8_t> bytes =
      sequencer->midiFileBytes(engine->getSampleRate(), instrumentName.c_str(), &sound, withSound ? 1 : 0, bpm);
  if (bytes.empty()) {
    FenzLog("Error saving MIDI file %s: the take is too large to be read back", FenzPrintable(path).c_str());
    return false;
  }
  std::string error;
  if (!replaceFile(path, bytes, error)) {
    FenzLog("Error saving MIDI file %s: %s", FenzPrintable(path).c_str(), error.c_str());
    return false;
  }
  return true;
}

// Links nothing into the sequencer, so a long read does not hold up others waiting for the lock.
// shape lists the parameter count of each group, so groups of 5 and 12 give {5, 12}; without an
// instrument 0 or its program, the reader's default counts are used.
MidiFileLoad AudioSequencer::readMidiFile(const std::string& path) const {
  // The instrument's shape is made with it and never changes, so it is read without the lock.
  std::vector<int> shape;
  if (AudioInstrument* synth = engine->getInstrument(0)) {
    if (const AudioProgram* program = synth->getProgram()) {
      for (int g = 0; g < program->getNumParamGroups(); ++g) shape.push_back(program->group(g).getNumParams());
    }
  }
  if (shape.empty()) shape = midifile::ReadOptions{}.groupParamCounts;
  return MidiFileLoad::read(path, engine->getSampleRate(), shape);
}

// Tracks and cycle go in under one lock, so no other holder of it finds the new tracks with the
// old cycle. A failed load leaves the outputs alone. instrumentName and soundText are written when
// the file holds them, so the caller sets their defaults.
SeqTrack* AudioSequencer::linkMidiFile(MidiFileLoad& load, std::string* instrumentName, std::string* soundText,
                                       float* bpm) {
  if (!load.ok()) return nullptr;
  SeqTrack* first = nullptr;
  {
    Guard g(engineLock);
    first = sequencer->adoptTracks(load.tracks);
    sequencer->setCycleFromFile(load.song);
  }
  if (soundText && load.soundText) *soundText = *load.soundText;
  if (instrumentName && load.instrumentName) *instrumentName = *load.instrumentName;
  if (bpm) *bpm = load.song.bpm;
  return first;
}

SeqTrack* AudioSequencer::loadMidiFile(const std::string& path, std::string* instrumentName, std::string* soundText,
                                       float* bpm) {
  MidiFileLoad load = readMidiFile(path);
  // Printed whether or not the load succeeded, so warnings about a playable file appear too.
  // linkMidiFile turns a failed load into null.
  for (const std::string& m : load.messages) std::fputs(m.c_str(), stderr);
  return linkMidiFile(load, instrumentName, soundText, bpm);
}
