#pragma once
// The instrument rack: the one way the interface, the MIDI handlers and the tape reach the
// engine's instruments and performers. It builds the synthesizer (engine slot 0) with its
// performers and arpeggiator, keeps the four sequencer slots, plays keys with their MIDI echo and
// their recording into a MIDI take, and reads and writes parameters, programs, program texts and
// the default bank by address (parameter, group, instrument slot 0..2).
//
// Creation: start-up creates the audio manager, then the shared rack (create), in that order;
// destroy ends it once audio output has stopped, before the manager goes. Tests make their own.
//
// Threads: key operations come from the main thread and the MIDI receive thread, parameter
// setters also from the render thread's loop-work hook (outside the engine lock). Every change of
// engine state is made under the engine lock, held only around the change: MIDI echo and the
// calls into the sequencer front end (which locks for itself) happen outside it. Set-up
// (instruments, performers, arpeggiator, sequencers, the default bank) runs before output starts.
//
// Every address is checked: an instrument slot outside 0..2 or without an instrument, a group or
// parameter outside the program, a program number outside the bank, a performer index outside the
// made performers, are ignored (getters answer 0, empty or null).

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "common/DiagnosticReport.h"
#include "engine/core/AudioParam.h"
#include "host/rack/AudioParamRef.h"
#include "host/rack/AudioRackHost.h"

class AudioArpeggiator;
class AudioEngine;
class AudioInstrument;
class AudioPerformer;
class AudioSequencer;
class MidiOut;
class WaveStore;
struct AudioTime;
struct SeqEvent;
struct SeqPart;
namespace fenz {
class TakeControlQueue;
}

// Event sources of the key and MIDI-aware parameter calls.
enum AudioRackSource { kSourceScreen = 0, kSourceMidi = 1, kSourceReplay = 2 };

// The MIDI echo rule: on-screen events always, MIDI input only with MIDI through, internal replay
// (and any other source) never.
constexpr bool AudioRackEchoes(int source, bool midiThrough) {
  return source == kSourceScreen || (source == kSourceMidi && midiThrough);
}

// What setProgramCoding did.
enum class ProgramCodingStatus {
  kLoaded,        // the sound was replaced by the text's program
  kNoInstrument,  // no instrument (or no bank) in that slot; nothing changed
  kUnreadable,    // the text is not a whole program; nothing changed
};

struct AudioRackOptions {
  // The folder of the application's resources: the wave files and the factory bank
  // "DefaultBank%d". The FENZ_RESOURCE_DIR environment variable overrides it when set.
  std::string resourceDir;
};

class AudioRack {
 public:
  static constexpr int kMaxInstruments = 3;
  static constexpr int kNumSequencers = 4;
  static constexpr int kMaxPerformers = 16;
  static constexpr int kNumWaveFiles = 20;
  static constexpr int kKeyMapKeys = 128;
  static constexpr int kMaxProgramNameBytes = 120;

  // ---- the shared rack
  // Builds the shared rack on host's engine, lock and clock. Once, after the audio manager.
  static AudioRack& create(const AudioRackHost& host, const AudioRackOptions& options = {});
  // The same on the shared audio manager, which is told of the rack (setRack).
  static AudioRack& create(AudioManager& manager, const AudioRackOptions& options = {});
  // Ends the shared rack: after audio output stopped, before the manager ends.
  static void destroy();
  static AudioRack* sharedRack();

  AudioRack(const AudioRackHost& host, const AudioRackOptions& options = {});
  ~AudioRack();
  AudioRack(const AudioRack&) = delete;
  AudioRack& operator=(const AudioRack&) = delete;

  // ---- wiring (plain accessors, no lock)
  void setEngine(AudioEngine* engine) { host_.engine = engine; }
  AudioEngine* getEngine() const { return host_.engine; }
  void setSampleLag(int lag) { sampleLag_.store(lag, std::memory_order_relaxed); }
  int getSampleLag() const { return sampleLag_.load(std::memory_order_relaxed); }
  MidiOut* midiOut() { return midiOut_.get(); }
  bool midiThrough() const { return midiThrough_.load(std::memory_order_relaxed); }
  void setMidiThrough(bool on) { midiThrough_.store(on, std::memory_order_relaxed); }
  void initMidi() {}
  const std::string& resourceDir() const { return resourceDir_; }

  // ---- instruments (set-up, before output starts)
  // count synthesizer instruments into slots first, first + 1, ..., sharing the first one's bank.
  // kind must be 0.
  void setInstruments(int kind, int first, int count);
  // One synthesizer into the slot with a bank of its own; any kind other than 0 does nothing.
  void setInstrument(int kind, int slot);
  // Fills the process's table of the wave files' paths (once; later calls keep it).
  void initWaveTablePaths();
  const WaveStore& waves() const { return *waves_; }
  // Why wave files could not be used when the rack was built, one line each ("wave file <path>:
  // <reason>\n"); empty when all twenty were read. A wave that failed plays silence.
  const std::string& waveLoadErrors() const { return waveLoadErrors_; }

  // ---- performers (p: instrument × 2 keyboard, × 2 + 1 transposing, 2 the sequencer's)
  void setCountPerformer(int n);  // up to kMaxPerformers
  // A new performer p on the instrument in the slot; asserts p < the performer count.
  void initPerformer(int p, int slot, int baseNote, int numKeys);
  AudioPerformer* getPerformer(int p) const;
  int getPerformerMode(int p) const;  // 0 poly, 1 mono, 2 legato; 0 for no performer
  void setPoly(int p);
  void setMono(int p);
  void setLegato(int p);

  // What the render thread met since the last report, the engine's and every performer's, one
  // line each with its count. Called by a main-thread timer and by the renderer at its end; never
  // on the render thread.
  void reportDiagnostics(const fenz::DiagnosticSink& sink);

  // ---- arpeggiator
  void initArpeggiatorForInstrument(int slot, int p, int t);
  int getArpeggiatorTransModeForInstrument(int slot) const;
  void setArpeggiatorTransMode(int mode, int slot);
  AudioArpeggiator* getArpeggiator(int slot) const;

  // ---- sequencer slots (0 the tape's take and the recording target, 1 the spare, 2 lengths,
  // 3 previews)
  // Four front ends on the engine, each playing to MIDI out, each with one track for performer p
  // holding one empty part at 0. Set-up, once.
  void initSequencerWithPerformerIdx(int p);
  AudioSequencer* getSequencer(int slot) const;
  // Stores a plain reference (the tape and media screens swap slots); the rack keeps owning the
  // four it made.
  void setSequencer(AudioSequencer* sequencer, int slot);

  // ---- keys (time: engine sample time; the performer hears time + the sample lag)
  void keyOn(int64_t time, uint16_t key, float velocity, int p, int source);
  void keyOff(int64_t time, uint16_t key, int p, int source);
  void allKeysOff(int64_t time, int p, int source);
  bool isKeyOn(uint16_t key, int p) const;

  // ---- MIDI take
  // Records performer p's keys (and every controller and bend) into part of sequencer slot 0.
  void seqStartRecord(int p, SeqPart* part);
  // Ends every recorded note still held at the current time.
  void seqStopRecord();
  bool seqInRecord() const { return inSeqRecording_.load(std::memory_order_acquire); }
  int64_t seqGetRecPos() const;

  // ---- engine-wide settings (under the lock)
  void setMaxVoicesActive(int n);
  void setMaxVoicesInRelease(int n);
  void setMasterTuning(float hz);  // a finite frequency above 0 and at most 10 kHz; else ignored

  // ---- parameters by address
  float getParamIdx(int p, int g, int i) const;
  // value := v (clamped into 0..1; NaN ignored), changed flag set, the instrument edited.
  void setParamIdx(int p, int g, float v, int i);
  // The same, then the controller echoed to MIDI out (by the echo rule) and recorded into a
  // running take (whatever the source).
  void setParamIdxMidiCC(int p, int g, float v, int i, int controller, int source);
  // The same as a pitch bend of 2v − 1, echoed only when send is set.
  void setParamIdxMidiPitchBend(int p, int g, float v, int i, bool send, int source);
  // One step up or down of a discrete parameter with more than one step (asserted).
  void incStepParamIdx(int p, int g, int i);
  void decStepParamIdx(int p, int g, int i);
  // The value in the stored program the instrument last loaded.
  float getLastLoadedParamIdx(int p, int g, int i) const;
  // Where a parameter reference (see AudioParamRef.h) of instrument i points, if anywhere.
  std::optional<AudioParamRef> decodeParamRef(float value, int i) const;
  // Whether (p, g) names a parameter of instrument i's sound: a stored pair (the knobs' settings)
  // is checked here before a control is bound to it.
  bool hasParamIdx(int p, int g, int i) const { return editParam(p, g, i) != nullptr; }

  // ---- metadata (fixed at set-up; no lock)
  AudioParamDisplayFunction getDisplayFunctionParamIdx(int p, int g, int i) const;
  int getStepsParamIdx(int p, int g, int i) const;
  bool isDiscreteParamIdx(int p, int g, int i) const;
  const char* getNameParamIdx(int p, int g, int i) const;
  const char* getDisplayNameParamIdx(int p, int g, int i) const;
  float getDefaultValueParamIdx(int p, int g, int i) const;

  // ---- programs
  void selectProgram(int n, int i);
  std::string getProgramTitle(int n, int i) const;
  int getProgramCountForInstrument(int i) const;
  // Stores the edit program as program n named name (its first 120 bytes, whole UTF-8
  // characters); the instrument is no longer edited. The bank file follows with saveDefaultBank.
  void saveEditsToBank(int n, std::string_view name, int i);
  // The A/B compare: keep the sound as it is, and later restore exactly that sound. A restore
  // without a kept sound does nothing.
  void keepEditsForInstrument(int i);
  void restoreEditsForInstrument(int i);
  bool isInEditForInstrument(int i) const;
  // out[k] := bit k of the blob of parameter (p, g): of the kept sound, or of stored program n.
  void getLastEditsKeyMap(unsigned char out[kKeyMapKeys], int p, int g, int i) const;
  void getKeyMap(unsigned char out[kKeyMapKeys], int p, int g, int n, int i) const;

  // ---- program coding text (the bank header and one program)
  std::string getCodingInstrument(int i) const;
  std::string getProgramCoding(int n, int i) const;
  // Reads the text into a scratch program away from the engine lock; only a program read whole
  // replaces the sound (and the kept sound of the A/B compare). Parameters the text does not name
  // take their defaults.
  ProgramCodingStatus setProgramCoding(std::string_view text, int i);

  // ---- the default bank "DefaultBank%d"
  // The user's bank from folder, and from the factory bank the programs the user's file lacks.
  void loadDefaultBank(int i, const std::string& folder);
  // The whole bank into the user's file (written beside it and renamed over it); false on failure.
  bool saveDefaultBank(int i, const std::string& folder);
  // folder/DefaultBank<i>; the factory bank is copied there first when the file is missing.
  std::string userBankPathForInstrument(int i, const std::string& folder) const;
  // The factory bank among the resources, when there is one.
  std::optional<std::string> defaultBankPathForInstrument(int i) const;

 private:
  AudioInstrument* instrumentAt(int i) const;
  AudioParam* paramAt(AudioProgram* program, int p, int g) const;
  const AudioParam* paramAt(const AudioProgram* program, int p, int g) const;
  AudioParam* editParam(int p, int g, int i) const;
  std::unique_ptr<AudioInstrument> buildSynth(AudioTime* time) const;
  void stepParam(int p, int g, int i, int direction);
  void recordController(int64_t t, int controller, float v, int g, int p);
  void recordPitchBend(int64_t t, float bend, int g, int p);
  std::unique_ptr<AudioProgram> scratchFor(const AudioInstrument& inst) const;
  std::mutex& lock() const { return *host_.engineLock; }

  AudioRackHost host_;
  std::string resourceDir_;
  std::unique_ptr<WaveStore> waves_;  // outlives the instruments that read it
  std::string waveLoadErrors_;

  std::unique_ptr<AudioTime> times_[kMaxInstruments];
  std::unique_ptr<AudioInstrument> instruments_[kMaxInstruments];
  std::unique_ptr<AudioArpeggiator> arpeggiators_[kMaxInstruments];
  std::unique_ptr<std::unique_ptr<AudioPerformer>[]> performers_;
  int nPerformer_ = 0;

  std::unique_ptr<AudioSequencer> ownedSequencers_[kNumSequencers];
  std::atomic<AudioSequencer*> sequencers_[kNumSequencers] = {};

  // Key operations of several threads run one at a time, so that a key's recorded note (its user
  // data) always matches what the performer holds. Never taken on the render thread; taken
  // before, never while holding, the engine lock.
  mutable std::mutex keyMutex_;
  std::atomic<bool> inSeqRecording_{false};  // set last, cleared first
  std::atomic<int> seqRecPerfIndx_{-1};
  std::atomic<SeqPart*> seqRecPartHandle_{nullptr};
  std::atomic<int64_t> seqRecStartSampleTime_{0};
  // Counts takes, so that a controller change queued by the render thread lands only in its own.
  std::atomic<uint32_t> seqRecTake_{0};
  // Controller changes of the render thread on their way into the take (see TakeControlQueue).
  std::unique_ptr<fenz::TakeControlQueue> takeControls_;

  std::atomic<int> sampleLag_{0};
  std::unique_ptr<MidiOut> midiOut_;
  std::atomic<bool> midiThrough_{false};

  bool kept_[kMaxInstruments] = {};  // the compare buffer holds the sound to restore (under the lock)
};

// The path of wave file i (0..19) for the wave store; the table is filled on the first call when
// no rack filled it before. Null outside 0..19.
const char* AudioRackGetWaveTablePath(int i);
