#include "engine/click/AudioClick.h"

#include <cassert>
#include <cmath>

#include "engine/click/ClickParams.h"
#include "engine/core/AudioEngine.h"
#include "engine/core/AudioInstrument.h"

namespace {
constexpr double kNoteLength = 0.9;  // of a beat

// An offset in frames, truncated toward zero. The clock's position carries rounding error, so a
// beat that falls exactly on a frame comes out a hair beside it; truncated, that noise would put
// the note on the next frame (and on the event raster a whole raster step late).
// Within a thousandth of a whole frame the offset is that frame.
long long framesFrom(double offset) {
  const double whole = std::nearbyint(offset);
  if (std::fabs(offset - whole) < 1e-3) return static_cast<long long>(whole);
  return static_cast<long long>(offset);
}
}  // namespace

AudioClick::AudioClick(AudioEngine* engine_, AudioInstrument* clickInstrument)
    : engine(engine_), instrument(clickInstrument), time(clickInstrument->getTime()) {
  assert(engine && time && "a click needs the engine and its instrument's clock");
  // Pattern i: i + 1 beats, the first accented (key 1) except in pattern 0, which never accents.
  for (int i = 0; i < kNumPatterns; ++i) {
    patterns[i] = std::make_unique<AudioPattern>(i + 1, 1.0f);
    for (int k = 0; k <= i; ++k) patterns[i]->element(k).key = (k == 0 && i > 0) ? 1 : 0;
  }
}

AudioClick::~AudioClick() = default;

void AudioClick::restartPattern() { current = patterns[patternIndex]->nextElement(nullptr); }

void AudioClick::setOn(bool on_) {
  on = on_;
  if (!on_) return;
  time->sampleRate = engine->getSampleRate();
  time->startTime = engine->getTime();
  time->stepPosition = 0.0;
  time->updateFramesPerStep();
  restartPattern();
  lastKey = -1;
}

void AudioClick::updateFromParams(bool force) {
  if (!params || params->getNumParams() < kClickNumParams) return;
  const AudioParam& bpm = params->param(kClickBpm);
  if (bpm.changed || force) {
    time->bpm = clickBpm(bpm.value);
    time->updateFramesPerStep();
  }
  const AudioParam& pattern = params->param(kClickPattern);
  if (pattern.changed || force) {
    patternIndex = clickPatternIndex(pattern.value);
    restartPattern();
  }
}

void AudioClick::play(const AudioPattern::Element& e, double t, double p1) {
  // Offsets from the end of the block just advanced (negative: the note falls inside it).
  const double fps = static_cast<double>(time->framesPerStep);
  const long long onTime = time->startTime + framesFrom((t - p1) * fps);
  const long long offTime =
      time->startTime + framesFrom((t + kNoteLength * static_cast<double>(e.length) - p1) * fps);
  const AudioEventRef ev = engine->putOnEvent(onTime, static_cast<short>(e.key), static_cast<short>(lastKey),
                                              e.velocity, 1.0f, 0.5f, instrument);
  engine->putOffEvent(offTime, ev, e.velocity);
  lastKey = e.key;
}

void AudioClick::perform(unsigned long N) {
  if (!on) return;
  if (!current) restartPattern();
  // A clock without a usable step length would queue without end; it stands still instead.
  if (!(time->framesPerStep >= 1.0f) || !std::isfinite(time->framesPerStep)) return;

  AudioPattern& pattern = *patterns[patternIndex];
  const double p0 = time->stepPosition;
  // The position is the frames run since the last change of step length, divided once, on top of
  // the position at that change. Summed one rounded step per block, it drifted from the engine's
  // sample time by a frame every few hundred beats, and beats that fall on a frame landed beside it.
  if (time->framesPerStep != stepFrames || time->stepPosition != lastPosition) {
    stepFrames = time->framesPerStep;
    baseStep = time->stepPosition;
    framesSinceBase = 0;
  }
  framesSinceBase += static_cast<int64_t>(N);
  time->startTime += static_cast<int64_t>(N);
  time->stepPosition = baseStep + static_cast<double>(framesSinceBase) / static_cast<double>(stepFrames);
  lastPosition = time->stepPosition;
  const double p1 = time->stepPosition;

  // A restarted pattern lies far behind a clock that has run for long: move the element on by
  // whole repeats first, then step to the first beat at or after p0.
  const double total = static_cast<double>(pattern.getTotalLength());
  if (current->time + total < p0) current->time += std::floor((p0 - current->time) / total - 1.0) * total;
  while (current->time < p0) current = pattern.nextElement(current);

  while (current->time < p1) {
    play(*current, current->time, p1);
    current = pattern.nextElement(current);
  }
}
