#pragma once
// The real-time core: three instrument slots, a fixed pool of note events, a fixed set of
// voices and the sample clock. Other threads queue events under the engine lock; the render
// thread calls calc() once per chunk.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "common/DiagnosticReport.h"
#include "engine/core/AlignedBuffer.h"
#include "engine/core/AudioEvent.h"
#include "engine/core/AudioGenerator.h"
#include "engine/core/AudioVoice.h"
#include "engine/core/Pool.h"

class AudioInstrument;

// Conditions the render thread meets but may not print; counted here and reported by
// AudioEngine::reportDiagnostics from another thread.
struct EngineDiagnostics {
  std::atomic<uint64_t> voiceOverflows{0};      // "Voice overflow!"
  std::atomic<uint64_t> chainMismatches{0};     // "voice last added event is not prev event!"
  std::atomic<uint64_t> eventPoolDrops{0};      // an event refused because the pool was full
  // A key out of range or a stale note reference: the normal wake of voice stealing, so counted
  // (tests read it) but not reported.
  std::atomic<uint64_t> refusedEvents{0};
};

class AudioEngine {
 public:
  static constexpr int kMaxInstruments = 3;
  static constexpr int kNumEvents = 131072;

  AudioEngine(float sampleRate, int channels, int maxBufferLen, int eventRaster, int maxVoices);
  ~AudioEngine();
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;

  AudioInstrument* getInstrument(int idx) const;
  void addInstrument(int idx, AudioInstrument* instrument);

  // Queue events; callers hold the engine lock or run inside calc(). Times are rounded up to the
  // event raster. A null reference comes back when nothing was queued.
  AudioEventRef putOnEvent(long long time, short key, short glideKey, float velocity, float detune, float pan,
                           AudioInstrument* instrument);
  AudioEventRef putOffEvent(long long time, AudioEventRef prev, float velocity);
  AudioEventRef putUpdateEvent(long long time, AudioEventRef prev, short key, float velocity, float detune,
                               float pan);

  // Ends every note of the instrument at once, sounding or still queued: its voices stop without
  // a fade and all its events go back to the pool. For callers that must know the render thread
  // no longer plays the instrument (its sample memory is about to be rewritten). Under the engine
  // lock, never inside calc().
  void endNotesOf(const AudioInstrument* instrument);
  // Drops every note of the instrument that has not started yet (its note-on still waits for a
  // voice): its note-on and the events queued after it go back to the pool. Sounding notes and
  // their queued events are left alone. Under the engine lock, never inside calc().
  void dropQueuedNotesOf(const AudioInstrument* instrument);

  // Renders N frames (a multiple of the raster, at most maxBufferLen). Returns 1 when a note-on of
  // a recording instrument was dispatched in this block.
  int calc(short* out, unsigned long N, float* recOut, int quality);

  long long getTime() const { return time; }
  float getSampleRate() const { return sampleRate; }
  int getChannels() const { return channels; }
  int getEventRaster() const { return eventRaster; }
  int getMaxBufferLen() const { return maxBufferLen; }
  int getMaxVoices() const { return maxVoices; }
  int getMaxVoicesActive() const { return maxVoicesActive; }
  void setMaxVoicesActive(int n) { maxVoicesActive = n; }
  int getMaxVoicesInRelease() const { return maxVoicesInRelease; }
  void setMaxVoicesInRelease(int n) { maxVoicesInRelease = n; }
  SequencerRoot* getSequencer() const { return sequencer; }
  void setSequencer(SequencerRoot* s) { sequencer = s; }

  AudioVoice* getVoice(int i) { return voices[static_cast<size_t>(i)].get(); }
  AudioVoice* getFirstVoice() const { return firstVoice; }
  int countActiveVoices() const;
  const Pool<AudioEvent>& getEventPool() const { return eventPool; }
  int eventsInUse() const { return eventPool.usedCount(); }
  const float* getMixBuffer() const { return mixBuffer.data(); }

  EngineDiagnostics& diagnostics() { return diag; }
  // Reports the conditions met since the last report, one line each with its count ("Voice
  // overflow! (1,234 times)"). Never on the render thread, and from one thread at a time.
  void reportDiagnostics(const fenz::DiagnosticSink& sink);
  void reportDiagnostics(FILE* to) { reportDiagnostics(fenz::streamSink(to)); }

 private:
  AudioEvent* takeEvent();
  AudioEvent* takeFollowing(long long t, AudioEventRef prev, int type);
  long long toRaster(long long t) const;
  bool dispatch(AudioEvent& e, long long end);
  AudioVoice* findFreeVoice();
  void returnEvent(AudioEvent* e);
  void returnChain(AudioEvent* first);
  void linkTail(AudioVoice* v);
  void unlink(AudioVoice* v);
  void cancelAndFree(AudioVoice* v, unsigned long N, int quality);
  static bool isLoaded(const AudioVoice* v);
  void applyVoiceLimits(unsigned long N, int quality);

  float sampleRate;
  int16_t channels;
  long long time = 0;
  Pool<AudioEvent> eventPool;
  int eventRaster;
  AudioInstrument* instruments[kMaxInstruments] = {};
  SequencerRoot* sequencer = nullptr;
  int maxBufferLen;
  std::vector<std::unique_ptr<AudioVoice>> voices;
  int voiceCursor = 0;
  AudioVoice* firstVoice = nullptr;
  AudioVoice* lastVoice = nullptr;
  int maxVoicesActive = 4;
  int maxVoicesInRelease = -1;
  int maxVoices;
  AlignedBuffer mixBuffer;
  AlignedBuffer recordMixBuffer;
  EngineDiagnostics diag;
  struct Reported {
    uint64_t voiceOverflows = 0, chainMismatches = 0, eventPoolDrops = 0;
  } reported;  // counts already written by reportDiagnostics
};
