/*
 * Builds an engine with a tape player and a click, then fills the buffers an audio output asks
 * for. Each request enters at renderAudio, which times playCallback; that hands out frames left
 * from the last request, renders whole rasters through the engine and the tape, and mixes the
 * previews on top. The main thread and the render thread meet in one lock, held for a chunk at a
 * time rather than for a whole buffer. The order is construct, start, stop: the render context
 * must be filled before the output can call back, and the output must be gone before the objects
 * it renders with.
 */
#include "host/audio/AudioManager.h"

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "common/FenzLog.h"
#include "engine/click/AudioClick.h"
#include "engine/click/ClickParams.h"
#include "engine/core/AudioEngine.h"
#include "engine/sampler/SamplingInstrument.h"
#include "engine/sampler/SamplingParams.h"
#include "host/audio/RenderChunk.h"

namespace {

std::mutex gEngineLock;
std::atomic<AudioManager*> gShared{nullptr};

constexpr int kTapeVoices = 3;
constexpr int kClickVoices = 2;
constexpr float kTapeRelease = 0.45f;
constexpr int kClickBufferFrames = 48000;

// Seconds of tape as a frame count: the product truncated toward zero, kept to a sane range.
int64_t tapeFrames(float seconds) {
  // The negated test also turns NaN into 0. The product is taken in double because a float holds
  // whole numbers exactly only up to 16,777,216, while the longest tape, 3,600 s at 44,100 Hz, has
  // 158,760,000 frames.
  if (!(seconds > 0.0f)) return 0;
  if (seconds > AudioManager::kMaxTapeSeconds) seconds = AudioManager::kMaxTapeSeconds;
  return static_cast<int64_t>(static_cast<double>(seconds) * fenz::kStreamSampleRate);
}

void setUpClock(AudioTime& t) {
  t.bpm = 120.0f;
  t.sampleRate = static_cast<float>(fenz::kStreamSampleRate);
  // Has to agree with the two values above: at 120 bpm a beat lasts 0.5 s, which is 22,050 frames
  // at 44,100 Hz, so one step is one beat.
  t.framesPerStep = 22050.0f;
}

}  // namespace

// ---------------------------------------------------------------- the shared objects

AudioManager& AudioManager::create(float tapeSeconds, int maxVoices, int eventRaster, bool loadControl,
                                   const Options& options) {
  assert(gShared.load() == nullptr && "the audio manager is created once");
  auto* m = new AudioManager(tapeSeconds, maxVoices, eventRaster, loadControl, options);
  // The release store pairs with the acquire load in sharedManager: a thread that sees the pointer
  // also sees the finished manager behind it.
  gShared.store(m, std::memory_order_release);
  return *m;
}

void AudioManager::destroy() {
  // The pointer is emptied before the destructor runs, so sharedManager already returns null
  // during the teardown. Without a manager this deletes null, which does nothing.
  delete gShared.exchange(nullptr, std::memory_order_acq_rel);
}

AudioManager* AudioManager::sharedManager() {
  return gShared.load(std::memory_order_acquire);
}

std::mutex& AudioManager::getLock() {
  return gEngineLock;
}

// ---------------------------------------------------------------- set-up

AudioManager::AudioManager(float tapeSeconds, int maxVoices, int eventRaster, bool loadControl, const Options& options)
    : governor_(options.governorClock) {
  // Every event must fall on a block boundary: the raster divides the largest block.
  assert(eventRaster >= 8 && eventRaster <= kMaxBlock && kMaxBlock % eventRaster == 0 && eventRaster % 8 == 0 &&
         "the event raster divides 256");
  FenzLog("START Init Audio Manager:");
  FenzLog("...max rec secs:        %.2f", static_cast<double>(tapeSeconds));
  FenzLog("...max voices:          %d", maxVoices);
  FenzLog("...cntrl/event raster:  %d", eventRaster);

  aqData.engine = nullptr;
  format_ = fenz::kDefaultStreamFormat;
  initAudioSession();

  const int64_t maxSamples = tapeFrames(tapeSeconds);
  const float rate = static_cast<float>(format_.sampleRate);
  engine_ = std::make_unique<AudioEngine>(rate, fenz::kStreamChannels, kMaxBlock, eventRaster, maxVoices);
  aqData.engine = engine_.get();
  aqData.loadControl = loadControl;
  preview_ = std::make_unique<fenz::PreviewPlayer>();

  // The tape player: its sample 0 is the tape.
  setUpClock(playbackTime_);
  playbackInstrument_ = std::make_unique<SamplingInstrument>(kTapeVoices, rate, fenz::kStreamChannels, kMaxBlock,
                                                             nullptr, &playbackTime_);
  // The engine gets a plain pointer; the instrument stays owned by this manager. The tape is built
  // afterwards because it takes references to both the engine and this instrument.
  engine_->addInstrument(kPlaybackInstrumentIdx, playbackInstrument_.get());
  tape_ = std::make_unique<AudioTape>(maxSamples, *engine_, *playbackInstrument_, gEngineLock);
  aqData.tape = tape_.get();
  playbackInstrument_->getProgram()->group(0).param(sampler::kRelease).set(kTapeRelease);

  // The click and its metronome; sample 0 the plain click, sample 1 the accent.
  setUpClock(clickTime_);
  clickInstrument_ = std::make_unique<SamplingInstrument>(kClickVoices, rate, fenz::kStreamChannels, kMaxBlock,
                                                          AudioClickInitParams, &clickTime_);
  engine_->addInstrument(kClickInstrumentIdx, clickInstrument_.get());
  click_ = std::make_unique<AudioClick>(engine_.get(), clickInstrument_.get());
  clickInstrument_->autoPlayer = click_.get();
  const std::string dir = options.resourceDir.empty() ? std::string(".") : options.resourceDir;
  loadClickSample(0, dir + "/Click0.wav");
  loadClickSample(1, dir + "/Click1.wav");
  clickInstrument_->getProgram()->group(0).param(sampler::kRelease).set(0.0f);

  FenzLog("END Init Audio Manager");
}

void AudioManager::loadClickSample(int slot, const std::string& file) {
  // The trailing () zeroes the buffer, so whatever the file does not fill is silence. At most
  // 12,000 of its 48,000 frames are read, and the sample ends at the count loadFile returns. The
  // sample merely points into clickSamples_, which must keep the memory for as long as the
  // instrument may play it.
  clickSamples_[slot].reset(new float[kClickBufferFrames * fenz::kStreamChannels]());
  const int frames = loadFile(file, clickSamples_[slot].get(), kClickSampleFrames);
  Sample& s = clickInstrument_->samples[slot];
  s.data = clickSamples_[slot].get();
  s.channels = fenz::kStreamChannels;
  s.length = frames;
  s.start = 0;
  s.end = frames;
}

AudioManager::~AudioManager() {
  // The output goes first because its callback reaches the engine, the tape and the previews. The
  // wait for a background save comes last, while the tape still exists.
  stopAudio();
  if (output_) output_->close();
  output_.reset();
  if (tape_) tape_->waitForFinishingSave();
}

void AudioManager::setRack(AudioRack* rack) {
  aqData.rack = rack;
}

int AudioManager::getEventRaster() const {
  return engine_->getEventRaster();
}

// ---------------------------------------------------------------- output

void AudioManager::initAudioSession() {
  debug();
}

void AudioManager::debug() {
  if (!output_ || !output_->isOpen()) return;  // nothing to report before an output opens
  const fenz::AudioOutputInfo info = output_->info();
  FenzLog("Sample Rate: %1.2f Hz\n", info.deviceSampleRate);
  FenzLog("Output Latency: %1.2f msec\n", info.latencySeconds * 1000.0);
  FenzLog("IO Buffer: %1.2f samps\n", static_cast<double>(info.deviceBufferFrames));
  FenzLog("Channels: %d\n", info.channels);
}

// Runs before the output is opened or started, since apart from the sample clock these fields are
// plain values that the callback reads without a lock. A non-zero eventRaster is also what tells
// playCallback that it may render.
void AudioManager::prepareRenderContext(AudioLoopWork hook, void* hookContext) {
  aqData.format = &format_;
  aqData.sampleLag = 0;
  aqData.loopWork = hook;
  aqData.loopWorkContext = hookContext;
  aqData.auSampleTime.store(0, std::memory_order_release);
  aqData.hangOver = 0;
  aqData.eventRaster = static_cast<uint32_t>(engine_->getEventRaster());
  aqData.hangOverBuffer.reset(new int16_t[aqData.eventRaster * fenz::kStreamChannels]());
}

bool AudioManager::startAudio(AudioLoopWork hook, void* hookContext, const fenz::AudioOutputSettings& settings) {
  // The output stays set after stopAudio, and also when its start fails, so a second startAudio is
  // refused; restartAudio is the way to resume or to try again.
  if (output_) {
    FenzLog("startAudio: audio output already started");
    return false;
  }
  prepareRenderContext(hook, hookContext);
  // Falls back to a paced silent output, with its log line, when no device opens.
  output_ = fenz::openAudioOutput(settings, *this);
  return restartAudio();
}

bool AudioManager::startAudio(AudioLoopWork hook, void* hookContext, std::unique_ptr<fenz::AudioOutput> output) {
  if (output_) {
    FenzLog("startAudio: audio output already started");
    return false;
  }
  if (!output) {
    FenzLog("AudioComponentInstanceNew fails!");
    return false;
  }
  prepareRenderContext(hook, hookContext);
  std::string error;
  if (!output->open(*this, &error)) {
    FenzLog("AudioComponentInstanceNew fails!");
    FenzLog("%s", error.c_str());
    return false;
  }
  // Kept only once it has opened. After a failed open output_ is still null, so startAudio can be
  // called again with another output.
  output_ = std::move(output);
  return restartAudio();
}

bool AudioManager::restartAudio() {
  if (!output_) return false;
  debug();
  std::string error;
  if (!output_->start(&error)) {
    FenzLog("Audio output does not start: %s", error.c_str());
    return false;
  }
  return true;
}

void AudioManager::stopAudio() {
  if (output_) output_->stop();
}

// ---------------------------------------------------------------- the render callback

namespace {
int64_t monotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}
}  // namespace

// Measures elapsed time, so waiting for the engine lock counts as well. A callback for 512 frames
// at 44,100 Hz is late when it takes more than about 11.6 ms.
void AudioManager::renderAudio(int16_t* out, uint32_t frames) {
  const int64_t start = monotonicNs();
  playCallback(out, frames);
  const int64_t took = monotonicNs() - start;
  callbacks_.fetch_add(1, std::memory_order_relaxed);
  const double lasts = static_cast<double>(frames) * 1e9 / static_cast<double>(format_.sampleRate);
  if (static_cast<double>(took) > lasts) lateCallbacks_.fetch_add(1, std::memory_order_relaxed);
  if (took > longestCallbackNs_.load(std::memory_order_relaxed))
    longestCallbackNs_.store(took, std::memory_order_relaxed);  // written by the render thread only
}

// The three values are loaded one after another, so a callback finishing in between can show in
// one and not in another.
AudioManager::CallbackStats AudioManager::callbackStats() const {
  CallbackStats s;
  s.callbacks = callbacks_.load(std::memory_order_relaxed);
  s.late = lateCallbacks_.load(std::memory_order_relaxed);
  s.longestSeconds = static_cast<double>(longestCallbackNs_.load(std::memory_order_relaxed)) / 1e9;
  return s;
}

int AudioManager::playCallback(int16_t* out, uint32_t frames) {
  AqData& d = aqData;
  AudioEngine& engine = *d.engine;
  int quality = LoadGovernor::kNormalQuality;

  if (d.loadControl) {
    const LoadGovernor::Action a = governor_.tick();
    quality = LoadGovernor::quality(a);
    if (a != LoadGovernor::Action::None) {
      // The rack sets the same limit from the main thread, under the lock.
      std::lock_guard<std::mutex> g(gEngineLock);
      engine.setMaxVoicesActive(governor_.voiceLimitAfter(a, engine.getMaxVoicesActive()));
    }
  }

  if (d.loopWork) d.loopWork(d.loopWorkContext);

  // The raster is a divisor further down, so zero has to leave here.
  const uint32_t raster = d.eventRaster;
  if (raster == 0) {  // not started: nothing to render with
    std::memset(out, 0, frames * fenz::kStreamChannels * sizeof(int16_t));
    return 0;
  }
  int16_t* const hangOverBuffer = d.hangOverBuffer.get();
  constexpr size_t kFrameBytes = fenz::kStreamChannels * sizeof(int16_t);
  int16_t* const buffer = out;
  const uint32_t bufferFrames = frames;

  // What was rendered ahead for the last buffer goes out first.
  if (d.hangOver > 0 && frames > 0) {
    const uint32_t n = d.hangOver < frames ? d.hangOver : frames;
    // Waiting frames sit at the end of the buffer, so the read position follows from their number.
    // With a raster of 64 and 40 waiting, the copy starts at frame 24; if the output asks for 30,
    // then 10 stay and the next copy starts at frame 54.
    std::memcpy(out, hangOverBuffer + static_cast<size_t>(raster - d.hangOver) * fenz::kStreamChannels,
                n * kFrameBytes);
    out += static_cast<size_t>(n) * fenz::kStreamChannels;
    frames -= n;
    d.hangOver -= n;
  }

  while (frames > 0) {
    // The loop relies on two properties of a chunk. One rendered straight into out must not exceed
    // frames, or the unsigned subtraction below would wrap. One rendered into the hang-over buffer
    // must be exactly one raster, as that is all the buffer holds and the read position above
    // counts back from its end.
    const RenderChunk chunk = chooseRenderChunk(frames, raster);
    const uint32_t NN = chunk.frames;
    assert(NN % raster == 0 && "NN % aqData->eventRaster == 0");
    int16_t* target = chunk.intoHangOver ? hangOverBuffer : out;
    {
      // The recording's bookkeeping runs inside the same lock as the render, so arming and
      // disarming (which take it) always fall between two chunks.
      std::lock_guard<std::mutex> g(gEngineLock);
      float* record = d.tape->recordTarget(NN);
      const int noteOn = engine.calc(target, NN, record, quality);
      d.tape->recorded(NN, noteOn != 0);
    }
    // A plain load and store is enough with a single writer. The clock counts rendered frames, so
    // it can run ahead of those handed out: a first buffer of 100 frames at raster 64 leaves it at
    // 128, with 28 waiting.
    d.auSampleTime.store(d.auSampleTime.load(std::memory_order_relaxed) + NN, std::memory_order_release);

    if (chunk.intoHangOver) {
      // With 36 frames still wanted and a raster of 64, the first 36 go out now and the last 28
      // wait for the next callback.
      std::memcpy(out, hangOverBuffer, frames * kFrameBytes);
      d.hangOver = NN - frames;
      frames = 0;
    } else {
      out += static_cast<size_t>(NN) * fenz::kStreamChannels;
      frames -= NN;
    }
  }

  // The previews go on top of the whole buffer once the engine, its master chains included, has
  // rendered every frame of it; outside the engine lock.
  preview_->mixInto(buffer, bufferFrames);
  return 0;
}

// ---------------------------------------------------------------- click

void AudioManager::startClick() {
  {
    // The lock keeps the switch from falling inside a chunk being rendered. It is released before
    // inClick_ is set, as that flag is not read by the render callback.
    std::lock_guard<std::mutex> g(gEngineLock);
    click_->setOn(true);
  }
  inClick_ = true;
}

void AudioManager::stopClick() {
  {
    std::lock_guard<std::mutex> g(gEngineLock);
    click_->setOn(false);
  }
  inClick_ = false;
}

void AudioManager::setClickMode(int mode) {
  // Values outside the range are clamped: -1 becomes 0 and 5 becomes 2.
  clickMode_ = mode < 0 ? 0 : (mode > 2 ? 2 : mode);
  switch (clickMode_) {
    case 0:
      if (inClick_) stopClick();
      break;
    case 1:
      if (!inClick_) startClick();
      break;
    default:
      // Choosing mode 2 can stop a click but does not start one here: a click running outside a
      // recording ends, and one running during a recording goes on.
      if (inClick_ && !isRecording()) stopClick();
      break;
  }
}
