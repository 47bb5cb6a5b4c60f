/*
 * Plays a rhythm pattern over the held keys. perform advances the step clock by one block, finds
 * the pattern elements that start inside it and passes them to playElement, which works out times,
 * length and velocity. Then playChord sounds the held keys together, or playNotes takes one key
 * from nextKeyFromAlgo, adds the octave, folds the note into the keyboard and transposes it. The
 * state of a run lives on between blocks, and lastKey == -1 means no run is going. Clock and
 * current element must be reset together, because element times are measured on that clock.
 */
#include "engine/perform/AudioArpeggiator.h"

#include <cassert>
#include <cmath>

#include "engine/core/AudioEngine.h"
#include "engine/core/AudioInstrument.h"
#include "engine/perform/ArpParams.h"
#include "engine/perform/ArpRhythms.h"
#include "engine/perform/AudioPerformer.h"
#include "engine/perform/Diatonic.h"

namespace {
// The octaves each octave mode walks through: none, up to +1, +2, +3, down to -1, -1 to +1.
struct OctaveRange {
  int low, high;
};
// Indexed by octaveMode, which updateFromParams clamps to 0..5. Each range includes 0, the octave
// a restart sets, and has low <= high, which the wrapping and the random pick below rely on.
constexpr OctaveRange kOctaveRanges[6] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {-1, 0}, {-1, 1}};

int clampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace

// Clock, key maps and instrument are borrowed, so they must outlive the arpeggiator. topNote is
// inclusive: base note 48 with 25 keys gives 72. A voice count of 0 or less still leaves
// chordLimit at 1.
AudioArpeggiator::AudioArpeggiator(AudioEngine* engine_, AudioPerformer* keys, AudioPerformer* transposer_)
    : engine(engine_),
      instrument(keys->getInstrument()),
      keysPerformer(keys),
      transposer(transposer_),
      time(keys->getInstrument()->getTime()),
      keysMap(&keys->keyMap),
      transposerMap(&transposer_->keyMap),
      baseNote(keys->getBaseNote()),
      topNote(keys->getBaseNote() + keys->getNumKeys() - 1),
      chordLimit(engine_->getMaxVoicesActive() > 0 ? engine_->getMaxVoicesActive() : 1) {
  assert(time && "instrument has a clock");
  assert(transposer && "a transposing performer");
  for (int i = 0; i < kNumPatterns; ++i) {
    const ArpRhythm& r = kArpRhythms[i];
    patterns[i] = std::make_unique<AudioPattern>(r.count, 1.0f);
    for (int s = 0; s < r.count; ++s) {
      AudioPattern::Element& e = patterns[i]->element(s);
      e.position = r.steps[s].position;
      e.time = e.position;
      e.length = r.steps[s].length;
      e.velocity = r.steps[s].velocity;
    }
    // The pattern was built as count steps of length 1, but a rhythm's cycle need not equal its
    // element count. nextElement adds this total at each wrap, so it has to be the rhythm's own.
    patterns[i]->setTotalLength(r.total);
  }
  currentPattern = patterns[0].get();
}

void AudioArpeggiator::setTransposeMode(int mode) {
  transposeMode.store(clampInt(mode, kTransposeOff, kTransposeDiatonic), std::memory_order_relaxed);
}

// ---------------------------------------------------------------- parameters and switching

void AudioArpeggiator::updateFromParams(bool force) {
  // With force, each parameter counts as changed. The switch is handled first, so setOn may still
  // start with the old pattern and tempo; the branches further down then replace them within the
  // same call.
  if (!params || params->getNumParams() < kArpNumParams) return;
  auto changed = [&](int i) { return force || params->param(i).changed; };
  auto value = [&](int i) { return arpClampValue(params->param(i).value); };
  auto step = [&](int i) {
    // The 0.001 keeps a product that lands just under a whole step from being truncated to the
    // step before: with 6 steps, 0.6 * 5 may come out slightly below 3 and must still give 3.
    return static_cast<int>(value(i) * static_cast<float>(kArpParamSpecs[i].steps - 1) + 0.001f);
  };

  if (changed(kArpOn)) setOn(arpSwitchIsOn(params->param(kArpOn).value));
  if (changed(kArpBeat)) {
    time->beatIndex = clampInt(step(kArpBeat), 0, 4);
    time->updateFramesPerStep();
  }
  if (changed(kArpAlgo)) algorithm = clampInt(step(kArpAlgo), kUp, kChrd);
  if (changed(kArpBpm)) {
    // Maps 0..1 to 40..320 bpm, so 0.5 gives 180. Tempo and beat both change the step length in
    // frames, hence the recalculation in either branch.
    time->bpm = value(kArpBpm) * 280.0f + 40.0f;
    time->updateFramesPerStep();
  }
  if (changed(kArpOct)) octaveMode = clampInt(step(kArpOct), 0, 5);
  if (changed(kArpRelLength)) lengthFactor = value(kArpRelLength) * 0.9f + 0.05f;
  if (changed(kArpSwing)) {
    // Runs from 0.5, no swing, to 0.95. effectiveTime and playElement use only the part above 0.5.
    const float s = value(kArpSwing) * 0.45f + 0.5f;
    assert(s > 0.0f && s < 1.0f && "s > 0.0f && s < 1.0f");
    swing = s;
  }
  if (changed(kArpPattern)) {
    patternIndex = clampInt(static_cast<int>(value(kArpPattern) * 9.0f + 0.5f), 0, kNumPatterns - 1);
    // The clock goes back to zero with the new pattern because nextElement(nullptr) stamps the
    // first element at its own position; on the old clock it would lie far in the past. lastKey is
    // kept, so the melody carries on where it was.
    time->stepPosition = 0.0;
    currentPattern = patterns[patternIndex].get();
    current = currentPattern->nextElement(nullptr);
  }
  if (changed(kArpHumanize)) {
    const float h = value(kArpHumanize);
    assert(h >= 0.0f && h <= 1.0f && "h >= 0.0f && h <= 1.0f");
    humanize = h;
  }
  if (changed(kArpTranspose)) setTransposeMode(arpTransposeMode(params->param(kArpTranspose).value));
  // Rounds to 1..4 plays per key. It must not be 0, since playNotes takes the counter modulo
  // repeat.
  if (changed(kArpRepeat)) repeat = static_cast<int>(value(kArpRepeat) * 3.0f + 0.5f) + 1;

  // The program keeps the held (latched) keys in the switch's blob. Written by the player
  // itself, so the switch is not marked changed (that would restart the arpeggio).
  if (keysMap->changed) {
    AudioParam& p = params->param(kArpOn);
    if (p.hasData()) keysMap->copyToBytes(p.getData(), p.getDataLen());
    keysMap->changed = false;
  }
}

void AudioArpeggiator::setOn(bool on_) {
  // Switching either way anchors the clock to the engine's present time. Switching off needs no
  // note cleanup, because queueNote has already queued the end of each note it started.
  on = on_;
  time->sampleRate = engine->getSampleRate();
  time->startTime = engine->getTime();
  time->stepPosition = 0.0;
  time->updateFramesPerStep();
  if (!on) return;
  lastKey = previousKey = -1;
  direction = 1;
  octave = 0;
  repeatCounter = -1;
  fullNote = true;
  currentPattern = patterns[patternIndex].get();
  current = currentPattern->nextElement(nullptr);
  // Notes the keyboard was sounding directly stop; from now on only the arpeggio sounds.
  for (short k = keysMap->lowestKey(); k >= 0; k = keysMap->nextHigherKey(k))
    keysPerformer->finishEventsForKey(time->startTime, k);
}

// The first element again, at its own position: without resetting its time a restarted run would
// wait for the old element time to come round.
void AudioArpeggiator::restartPattern() {
  time->stepPosition = 0.0;
  direction = 1;
  repeatCounter = -1;
  octave = 0;
  currentPattern = patterns[patternIndex].get();
  current = currentPattern->nextElement(nullptr);
}

// ---------------------------------------------------------------- the block

void AudioArpeggiator::perform(unsigned long N) {
  if (!on) return;
  const int mode = getTransposeMode();
  KeyMap* watched = mode != kTransposeOff ? transposerMap : keysMap;
  // The first key after a pause starts the rhythm from its beginning instead of joining a
  // free-running clock. This has to happen before p0 is read, or the first element at position 0
  // would count as past and be skipped. With transposition on, the transposer's keys are the
  // trigger.
  if (lastKey == -1 && watched->keysOn() == 1) restartPattern();

  const double p0 = time->stepPosition;
  time->advance(N);
  const double p1 = time->stepPosition;

  if (watched->keysOn() == 0 || keysMap->keysOn() == 0) {
    // The clock has already advanced, so it runs on through pauses. Clearing lastKey ends the run:
    // the next pick begins with the algorithm's opening key and no glide.
    lastKey = previousKey = -1;
    return;
  }
  if (!current) current = currentPattern->nextElement(nullptr);

  // After a long pause (keys pressed together, so no restart) jump whole pattern cycles at once,
  // keeping the skip below bounded on the render thread.
  const double total = currentPattern->getTotalLength();
  if (total > 0.0 && current->time + total < p0) {
    // With total 4, an element at time 2 and p0 at 103, floor(101 / 4) * 4 = 100 moves it to 102,
    // the same place in the cycle and less than one cycle behind. It is a new pass, so its timing
    // variation must be drawn again.
    current->time += std::floor((p0 - current->time) / total) * total;
    current->humanized = false;
  }
  while (effectiveTime(*current) < p0) current = currentPattern->nextElement(current);
  // The block covers p0 up to but not including p1. An element exactly at p1 is left for the next
  // block, which starts there, so it is neither lost nor played twice.
  for (double t = effectiveTime(*current); t < p1; t = effectiveTime(*current)) {
    playElement(*current, t, p1);
    current = currentPattern->nextElement(current);
  }
}

// An element's start: off-beat elements are delayed by the swing, and each pass of an element
// draws its timing variation once and keeps it, so later looks (in the next block) agree.
double AudioArpeggiator::effectiveTime(AudioPattern::Element& e) {
  const float f = static_cast<float>(e.time - std::floor(e.time));
  // The delay grows with the distance from the beat: with swing 0.6, an element at 1.5 moves by
  // 0.1 * 0.5 to 1.55, while one at 2.0 stays. The 0.001 threshold lets tiny rounding errors count
  // as on the beat.
  const float sw = f >= 0.001f ? (swing - 0.5f) * f : 0.0f;
  float h = 0.0f;
  if (humanize > 0.0f) {
    if (!e.humanized) {
      e.humanizeOffset = humanize * 0.05f * random.unit();
      e.humanized = true;
    }
    h = e.humanizeOffset;
  }
  return e.time + static_cast<double>(sw) + static_cast<double>(h);
}

void AudioArpeggiator::playElement(AudioPattern::Element& e, double t, double p1) {
  const float fps = time->framesPerStep;
  const float dt = static_cast<float>(t - p1);  // negative: the element lies inside this block
  // Converts steps to frames, counting back from startTime, which stands for p1 here. With 6000
  // frames per step, t = 3.5 and p1 = 3.75, the note starts 1500 frames before startTime.
  const long long onTime = time->startTime + static_cast<int64_t>(dt * fps);

  // Humanize varies length and velocity around their nominal values: the -0.2 is scaled with
  // the amount, so the variation is centred (length +/-0.2 steps at full humanize) and vanishes
  // as humanize goes to 0.
  float L = e.length;
  if (humanize > 0.0f) {
    L = L + humanize * (0.4f * random.unit() - 0.2f);
    if (L < 0.1f) L = 0.1f;
  }
  const float f = static_cast<float>(e.time - std::floor(e.time));
  // An off-beat note is shortened by the same amount effectiveTime delayed it, so its nominal end
  // stays put; an on-beat note is stretched towards its delayed neighbour. With swing 0.6 and
  // length 0.5, the note at 1.5 gets 0.45 and the one at 2.0 gets 0.6.
  if (f >= 0.001f) L = L - (swing - 0.5f) * f;
  else L = L + (swing - 0.5f);

  long long offTime = time->startTime + static_cast<int64_t>((lengthFactor * L + dt) * fps);
  const int raster = engine->getEventRaster();
  // Short lengths or a low length factor could put the end on or before the start, so a note lasts
  // at least one event raster.
  if (offTime - onTime < raster) offTime = onTime + raster;

  float V = e.velocity;
  if (humanize > 0.0f) {
    V = e.velocity + humanize * (0.8f * random.unit() - 0.2f);
    if (V < 0.01f) V = 0.01f;
  }

  if (algorithm == kChrd) playChord(onTime, offTime, V);
  else playNotes(onTime, offTime, V);
}

void AudioArpeggiator::queueNote(long long onTime, long long offTime, int note, int glide, float velocity) {
  // The end is bound to the reference returned for the start, and both are queued at once. A note
  // therefore ends on time even if its key is released or the arpeggiator is switched off
  // meanwhile. A glide of -1 means no glide.
  const AudioEventRef ev = engine->putOnEvent(onTime, static_cast<short>(note), static_cast<short>(glide), velocity,
                                              1.0f, 0.5f, instrument);
  engine->putOffEvent(offTime, ev, velocity);
}

void AudioArpeggiator::playNotes(long long onTime, long long offTime, float v) {
  // A reset leaves the counter at -1, so the first call reaches 0 and takes a new key. With repeat
  // 3 the counter runs 0, 1, 2 on one key, then 3 is divisible and becomes 0 with the next key.
  ++repeatCounter;
  int key = lastKey, note = lastNote;
  // A repeat needs a note to repeat: with no run going (keys pressed together after a pause,
  // so the pattern did not restart) take a new key.
  if (lastKey < 0 || repeatCounter % repeat == 0) {
    repeatCounter = 0;
    key = nextKeyFromAlgo();
    // Pedal notes ignore the octave, so they stay put while the line above or below them moves
    // through the octaves.
    note = fold(baseNote + key + (fullNote ? octave * 12 : 0));
    note = doTranspose(note, key);
  }
  float velocity = v * keysPerformer->getKeyVelocity(key);
  if (velocity > 1.0f) velocity = 1.0f;
  if (!fullNote) velocity *= 0.7f;
  queueNote(onTime, offTime, note, lastKey == -1 ? -1 : lastNote, velocity);
  if (repeatCounter == 0) {
    // Only a newly taken key shifts the history. If repeats did so too, previousKey would equal
    // lastKey and the organ algorithms would lose their place in the moving line.
    previousKey = lastKey;
    lastKey = key;
    lastNote = note;
  }
}

void AudioArpeggiator::playChord(long long onTime, long long offTime, float v) {
  // The octave moves once per chord, not per key, so the chord travels through the range as a
  // block.
  octave = lastKey == -1 ? startOctaveLow() : stepOctaveUp(octave);
  const int glide = lastKey == -1 ? -1 : lastNote;
  const short low = keysMap->lowestKey();
  const short high = keysMap->highestKey();
  int played = 0, firstNote = -1;
  auto play = [&](short key) {
    const int note = doTranspose(fold(baseNote + key + octave * 12), key);
    float velocity = v * keysPerformer->getKeyVelocity(key);
    if (velocity > 1.0f) velocity = 1.0f;
    queueNote(onTime, offTime, note, glide, velocity);
    if (firstNote < 0) firstNote = note;
    ++played;
  };
  // The lowest key, then from the top down: a limited chord keeps its bass and its top.
  play(low);
  for (short k = high; k > low && played < chordLimit; k = keysMap->nextLowerKey(k)) play(k);
  // Marks the run as going and keeps the bass as the note that each voice of the next chord glides
  // from. With chordLimit 4 and keys 0, 4, 7, 12, 16, the order is 0, 16, 12, 7, and the note of
  // key 0 is remembered.
  lastKey = previousKey = low;
  lastNote = firstNote;
}

// Moves by whole octaves, so the pitch class is kept: in a range of 48..72, note 79 becomes 67.
// The keyboard needs at least twelve keys for the result to fit both limits.
int AudioArpeggiator::fold(int note) const {
  while (note > topNote) note -= 12;
  while (note < baseNote) note += 12;
  return note;
}

// ---------------------------------------------------------------- octaves

int AudioArpeggiator::startOctaveLow() const { return kOctaveRanges[octaveMode].low; }
int AudioArpeggiator::startOctaveHigh() const { return kOctaveRanges[octaveMode].high; }

int AudioArpeggiator::stepOctaveUp(int o) const {
  const OctaveRange r = kOctaveRanges[octaveMode];
  // The octave may date from a wider mode, so it is clamped before stepping. Octave 3 in the range
  // 0..1 becomes 1 and wraps to 0; in the range 0..0 the result is always 0.
  o = clampInt(o, r.low, r.high);
  return o + 1 > r.high ? r.low : o + 1;
}

int AudioArpeggiator::stepOctaveDown(int o) const {
  const OctaveRange r = kOctaveRanges[octaveMode];
  o = clampInt(o, r.low, r.high);
  return o - 1 < r.low ? r.high : o - 1;
}

int AudioArpeggiator::randomOctave() {
  const OctaveRange r = kOctaveRanges[octaveMode];
  return r.low + random.below(r.high - r.low + 1);
}

// n + 1 steps up from `from` through the held keys, wrapping to the lowest.
int AudioArpeggiator::randomKeyFrom(int from) {
  // From key 7 of 3, 7, 10 the draws 0, 1 and 2 lead to 10, 3 and 7. A full round comes back to
  // the same key, so repeats are possible.
  const int n = random.below(keysMap->keysOn());
  int k = from;
  for (int i = 0; i <= n; ++i) {
    k = keysMap->nextHigherKey(static_cast<short>(k));
    if (k < 0) k = keysMap->lowestKey();
  }
  return k;
}

// ---------------------------------------------------------------- algorithms

int AudioArpeggiator::nextKeyFromAlgo() {
  const KeyMap& m = *keysMap;
  const int L = lastKey, P = previousKey;
  const int count = m.keysOn();
  const int lowest = m.lowestKey(), highest = m.highestKey();
  // Passing -1 through lets calls be nested, as in higher(higher(L)), without searching from a key
  // that does not exist.
  auto higher = [&](int k) { return k < 0 ? -1 : static_cast<int>(m.nextHigherKey(static_cast<short>(k))); };
  auto lower = [&](int k) { return k < 0 ? -1 : static_cast<int>(m.nextLowerKey(static_cast<short>(k))); };
  int newKey = -1;
  fullNote = true;

  switch (algorithm) {
    case kUp:
      if (L == -1) {
        newKey = lowest;
        octave = startOctaveLow();
      } else if ((newKey = higher(L)) < 0) {
        newKey = lowest;
        octave = stepOctaveUp(octave);
      }
      break;

    case kDwn:
      if (L == -1) {
        newKey = highest;
        octave = startOctaveHigh();
      } else if ((newKey = lower(L)) < 0) {
        newKey = highest;
        octave = stepOctaveDown(octave);
      }
      break;

    case kUpDo:
      if (L == -1) {
        newKey = lowest;
        direction = 1;
        octave = startOctaveLow();
      } else if (direction > 0) {
        if ((newKey = higher(L)) < 0) {
          // stepOctaveUp wraps at the top, so a result that is not higher means the range is used
          // up and the line turns. The turn skips the end key: 0, 4, 7 in a single octave gives 0
          // 4 7 4 0 4 7. With one key held there is no neighbour, so the octave moves instead, as
          // in octaves 0 1 2 1 0.
          const int o = stepOctaveUp(octave);
          if (o > octave) {
            newKey = lowest;
            octave = o;
          } else {
            direction = -1;
            if ((newKey = lower(L)) < 0) {
              newKey = L;
              octave = stepOctaveDown(octave);
            }
          }
        }
      } else {
        if ((newKey = lower(L)) < 0) {
          const int o = stepOctaveDown(octave);
          if (o < octave) {
            newKey = highest;
            octave = o;
          } else {
            direction = 1;
            if ((newKey = higher(L)) < 0) {
              newKey = L;
              octave = stepOctaveUp(octave);
            }
          }
        }
      }
      break;

    // Two keys up, one key down. Numbering the held keys from 0, four give 0 2 1 3 and five give 0
    // 2 1 3 2 4 before the octave steps. The zigzag needs four keys; three are spelled out as 0 2
    // 1. direction tells which half of the zigzag comes next.
    case kUp2:
      if (L == -1) {
        newKey = lowest;
        direction = 1;
        octave = startOctaveLow();
      } else if (count == 1) {
        newKey = lowest;
        octave = stepOctaveUp(octave);
        direction = 1;
      } else if (count == 2) {
        if (direction > 0) {
          newKey = highest;
          direction = -1;
        } else {
          newKey = lowest;
          octave = stepOctaveUp(octave);
          direction = 1;
        }
      } else if (count == 3) {
        if (direction > 0 && L == lowest) {
          newKey = highest;
          direction = -1;
        } else if (direction > 0) {
          newKey = lowest;
          octave = stepOctaveUp(octave);
        } else {
          newKey = lower(highest);
          direction = 1;
        }
      } else {
        if (L == highest) {
          newKey = lowest;
          octave = stepOctaveUp(octave);
          direction = 1;
        } else if (direction > 0) {
          if ((newKey = higher(higher(L))) >= 0) {
            direction = -1;
          } else {
            newKey = lowest;
            octave = stepOctaveUp(octave);
            direction = 1;
          }
        } else {
          if ((newKey = lower(L)) < 0) {
            newKey = lowest;
            octave = stepOctaveUp(octave);
          }
          direction = 1;
        }
      }
      break;

    // The mirror image of kUp2: two keys down, one up. Four held keys give 3 1 2 0 and three give
    // 2 0 1, then the octave steps down.
    case kDwn2:
      if (L == -1) {
        newKey = highest;
        direction = -1;
        octave = startOctaveHigh();
      } else if (count == 1) {
        newKey = highest;
        octave = stepOctaveDown(octave);
        direction = -1;
      } else if (count == 2) {
        if (direction < 0) {
          newKey = lowest;
          direction = 1;
        } else {
          newKey = highest;
          octave = stepOctaveDown(octave);
          direction = -1;
        }
      } else if (count == 3) {
        if (direction < 0 && L == highest) {
          newKey = lowest;
          direction = 1;
        } else if (direction < 0) {
          newKey = highest;
          octave = stepOctaveDown(octave);
        } else {
          newKey = higher(lowest);
          direction = -1;
        }
      } else {
        if (L == lowest) {
          newKey = highest;
          octave = stepOctaveDown(octave);
          direction = -1;
        } else if (direction < 0) {
          if ((newKey = lower(lower(L))) >= 0) {
            direction = 1;
          } else {
            newKey = highest;
            octave = stepOctaveDown(octave);
            direction = -1;
          }
        } else {
          if ((newKey = higher(L)) < 0) {
            newKey = highest;
            octave = stepOctaveDown(octave);
          }
          direction = -1;
        }
      }
      break;

    case kOrgU:  // a pedal on the lowest key below a rising line
      // The line continues from previousKey, because lastKey is the pedal in between. previousKey
      // is only set after two picks, so keys 0, 4, 7 give pedal, pedal, 4, pedal, 7, pedal, then 0
      // an octave step up.
      if (L == -1 || P == -1) {
        newKey = lowest;
        octave = startOctaveLow();
        direction = 1;
        fullNote = false;
      } else if (direction > 0) {
        if ((newKey = higher(P)) < 0) {
          newKey = lowest;
          octave = stepOctaveUp(octave);
        }
        direction = -1;
      } else {
        newKey = lowest;
        direction = 1;
        fullNote = false;
      }
      break;

    case kOrgD:  // a pedal on the highest key above a falling line
      if (L == -1 || P == -1) {
        newKey = highest;
        octave = startOctaveHigh();
        direction = -1;
        fullNote = false;
      } else if (direction < 0) {
        if ((newKey = lower(P)) < 0) {
          newKey = highest;
          octave = stepOctaveDown(octave);
        }
        direction = 1;
      } else {
        newKey = highest;
        direction = -1;
        fullNote = false;
      }
      break;

    case kRand:
      newKey = randomKeyFrom(L);
      octave = randomOctave();
      break;

    case kOrgR:  // a pedal on the lowest key and a random line
      if (L == -1 || P == -1) {
        newKey = lowest;
        octave = startOctaveLow();
        direction = 1;
        fullNote = false;
      } else if (direction > 0) {
        newKey = randomKeyFrom(L);
        octave = randomOctave();
        direction = -1;
      } else {
        newKey = lowest;
        direction = 1;
        fullNote = false;
      }
      break;

    default:
      // kChrd ends here; playElement sends it to playChord, so playback does not ask for its next
      // key.
      return -1;
  }
  assert(newKey >= 0 && "newKey >= 0");
  if (newKey < 0) newKey = lowest;
  return newKey;
}

// ---------------------------------------------------------------- transposition

int AudioArpeggiator::doTranspose(int note, int /*key*/) {
  const int mode = getTransposeMode();
  if (mode == kTransposeOff) return note;
  // The transposer's latest key decides. Once that is released lastKey can be -1 while others are
  // still held, and the lowest of those takes over.
  int T = transposer->lastKey;
  if (T < 0) T = transposerMap->lowestKey();
  const int low = keysMap->lowestKey();
  if (T < 0 || low < 0) return note;

  // The shift is the distance from the lowest arpeggio key: with low 0 and T 5, note 52 becomes
  // 57. Folding again is needed because the shift can leave the keyboard.
  const int chromatic = fold(note + T - low);
  if (mode == kTransposeChromatic || note < 0) return chromatic;

  // The scale: the held pitch classes span positions a .. b on the circle of fifths; a span of
  // at most five fifths leaves room for one more below.
  int a = keysMap->getLow5(0);
  const int b = keysMap->getHigh5(0);
  // The circle wraps and % keeps the sign: a = 11 and b = 1 give -10, corrected to a span of 2.
  // Adding 11 modulo 12 then lowers a by one without going negative.
  int span = (b - a) % 12;
  if (span < 0) span += 12;
  if (span <= 5) a = (a + 11) % 12;
  // A note or transposing key outside the scale has no scale degree to move by, so the plain
  // semitone shift is used.
  if (!Diatonic::inScale(a, note % 12) || !Diatonic::inScale(a, T % 12)) return chromatic;
  return fold(Diatonic::transpose(a, note, T, low));
}
