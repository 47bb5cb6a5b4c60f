/*
 * Plays a MIDI file through a temporary host and hands the samples to a sink block by block.
 * renderMidiFile checks the options and files, builds a HostSession, fills the synthesizer's bank,
 * reads and links the tracks, selects the sound, works out the length and gives each track a
 * performer. Then it steps the null output and passes on each block until that length is reached.
 * Refusals leave through failed(), and the session's destructor takes the host down on every path
 * after its creation.
 */
#include "host/render/HeadlessRender.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "common/FenzLog.h"
#include "engine/bank/BankFile.h"
#include "engine/core/AudioEngine.h"
#include "engine/core/AudioInstrument.h"
#include "engine/core/AudioParam.h"
#include "engine/perform/ArpParams.h"
#include "engine/sequencer/SeqElements.h"
#include "host/audio/AudioManager.h"
#include "host/rack/AudioRack.h"
#include "host/rack/SynthRackSetUp.h"
#include "host/sequencer/AudioSequencer.h"
#include "host/sequencer/MidiFileLoad.h"
#include "host/sequencer/SoundRecord.h"
#include "platform/audio_output/NullOutput.h"

namespace fenz {
namespace {

constexpr int kSynth = kSynthSlot;
constexpr int kRenderSlot = 0;  // the tape's take slot: a file played as a take
// The limit in validOptions, the null output's largest step and the sample block all use this one
// value; if they differed, a step could outgrow the block.
constexpr uint32_t kMaxStepFrames = 4096;
constexpr double kRate = 44100.0;

// The manager and rack exist for one render; destroyed in the reverse order of creation.
struct HostSession {
  HostSession(int raster, const std::string& resourceDir) {
    AudioManagerOptions mo;
    mo.resourceDir = resourceDir;
    manager = &AudioManager::create(1.0f, 128, raster, false, mo);
    rack = &AudioRack::create(*manager, AudioRackOptions{resourceDir});
  }
  // Audio stops before the rack goes, so that no step can reach a rack being destroyed. Early
  // returns come through here too, so stopAudio may run on a manager whose startAudio was not
  // called.
  ~HostSession() {
    manager->stopAudio();
    AudioRack::destroy();
    AudioManager::destroy();
  }
  AudioManager* manager;
  AudioRack* rack;
};

// Expects error to come in empty, since an empty text at the end means valid. The two ranges in
// seconds are tested as "not inside", so NaN, which fails both comparisons, is refused as well.
bool validOptions(const HeadlessRenderOptions& o, std::string& error) {
  if (o.eventRaster != 64 && o.eventRaster != 256)
    error = "the raster must be 64 or 256";
  else if (o.maxVoices < 1 || o.maxVoices > 128)
    error = "the voice limit must be 1 to 128";
  else if (!(o.tailSeconds >= 0.0 && o.tailSeconds <= 600.0))
    error = "the tail must be 0 to 600 seconds";
  else if (o.program < -1 || o.program >= 224)
    error = "the program must be 0 to 223";
  else if (!(o.maxSeconds > 0.0 && o.maxSeconds <= 1e7))
    error = "the length limit must be above 0 seconds";
  else if (o.track < 0 || o.track > 65535)
    error = "the track must be 1 to 65535 (0 for every track)";
  // Outside the chain, so a bad buffer size replaces a message set above. A size of 0 would keep
  // the render loop from advancing.
  for (uint32_t n : o.bufferFrames)
    if (n < 1 || n > kMaxStepFrames) error = "buffer sizes must be 1 to 4096 frames";
  return error.empty();
}

// The reader's line without its prefix and line feed: "wrong midi file header".
std::string readerWords(std::string message) {
  // Each prefix is taken off at most once, in this order, so the second is found where the first
  // ended. A message shorter than a prefix compares unequal and stays whole.
  for (std::string_view prefix : {"Sequencer::readMIDI ", " readMidiFile: ", " "})
    if (message.compare(0, prefix.size(), prefix) == 0) message.erase(0, prefix.size());
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  return message;
}

// What the reader says, by the words that begin its message, and what a person reads instead.
struct PlainWords {
  std::string_view reader;
  std::string_view plain;
};
// The first match wins, so a longer key must stand before a shorter one it begins with: with the
// first two rows swapped, a wrong chunk size would read as "is not a MIDI file".
constexpr PlainWords kPlainMidiFileWords[] = {
    {"wrong midi file header chunk size", "has a damaged header"},
    {"wrong midi file header", "is not a MIDI file"},
    {"unexpected end of file", "ends inside a track"},
    {"currently only", "ends inside its header"},
    {"wrong time division", "has no valid time division"},
    {"unknown time code rate", "has a time code other than 24, 25, 29.97 or 30 frames a second"},
    {"wrong midi track header", "is damaged (a track does not begin where one should)"},
    {"wrong last status", "is damaged (a track has data before its first status byte)"},
    {"unknow midi message", "is damaged (a message no MIDI file holds)"},
    {"0xf7 not found", "is damaged (a system-exclusive record is not closed)"},
    {"wrong sysex cycle length", "is damaged (its loop record has the wrong length)"},
    {"Event Pool empty", "holds more events than the sequencer has room for"},
    {"event time out of range", "has an event too far from the start to play"},
    {"file too large", "is too large for a MIDI file (more than 64 MB)"},
    {"cannot read the file", "cannot be read"},
    {"no midi tracks in file", "holds no track"},
    {"cycle locators out of range", "has a loop outside the song; it plays without the loop"},
    {"wrong len for seq midi mapping", "has a damaged controller map; its controllers set no sound parameter"},
    {"seq midi mapping entry out of range", "names sound parameters that do not exist; those controllers set none"},
    {"wrong length for  midi file meta tag tempo", "has a damaged tempo; it plays at the tempo before it"},
    {"wrong value for midi file meta tag tempo", "has a damaged tempo; it plays at the tempo before it"},
};

std::string openError(const std::string& what, const std::string& path) {
  return "cannot open the " + what + " " + path + ": " + std::strerror(errno);
}

// Fills the synthesizer's bank: the named bank file first, then from the factory bank every
// program it lacks. A bank named on purpose must give at least one program, and the program to
// play must be whole; the factory bank must be there and whole when it is needed at all.
std::string loadBanks(AudioBank& bank, const HeadlessRenderOptions& o, const AudioRack& rack, int program,
                      std::vector<std::string>& warnings) {
  int next = 0;
  if (!o.bankPath.empty()) {
    std::ifstream in(o.bankPath, std::ios::binary);
    if (!in) return openError("bank file", o.bankPath);
    AudioBankLoadReport report;
    const int n = bank.load(in, 0, &report);
    if (!report.headerRead) return "the bank file " + o.bankPath + " is not a bank (no valid header)";
    // Failures from slot n upwards are not among the n programs, so they are not subtracted. With
    // n = 10 and failures 3 and 10, damaged is 1 and 9 programs remain.
    const long damaged =
        std::count_if(report.failedPrograms.begin(), report.failedPrograms.end(), [n](int i) { return i < n; });
    if (n - damaged <= 0) return "the bank file " + o.bankPath + " holds no readable program";
    // Damage to the program to be played ends the render; damage elsewhere is a warning. With no
    // program asked for, this protects program 0, the fallback sound.
    for (int i : report.failedPrograms) {
      if (i == program) return "program " + std::to_string(i) + " of the bank file " + o.bankPath + " is damaged";
      warnings.push_back("program " + std::to_string(i) + " of the bank file " + o.bankPath + " is damaged");
    }
    next = n;
  }
  if (next >= bank.getNumPrograms()) return {};
  const std::string factory = rack.resourceDir() + "/DefaultBank0";
  if (!rack.defaultBankPathForInstrument(kSynth)) return "no factory bank at " + factory;
  std::ifstream in(factory, std::ios::binary);
  if (!in) return openError("factory bank", factory);
  AudioBankLoadReport report;
  // Loading starts at slot next, which keeps the programs of the named bank. The size check below
  // takes n as a slot number counted from 0, not as the number of programs added.
  const int n = bank.load(in, next, &report);
  if (!report.headerRead) return "the factory bank " + factory + " is not a bank (no valid header)";
  if (!report.failedPrograms.empty())
    return "the factory bank " + factory + " is damaged (program " + std::to_string(report.failedPrograms[0]) + ")";
  if (n < bank.getNumPrograms())
    return "the factory bank " + factory + " ends after " + std::to_string(n) + " programs";
  return {};
}

HeadlessRenderOutcome failed(HeadlessRenderFailure kind, std::string error) {
  HeadlessRenderOutcome o;
  o.failure = kind;
  o.error = std::move(error);
  return o;
}

// The tracks linked from the file, in order: from its first track to the sequencer's last.
std::vector<SeqTrack*> tracksFrom(SeqTrack* first) {
  std::vector<SeqTrack*> tracks;
  for (SeqTrack* t = first; t; t = t->next) tracks.push_back(t);
  return tracks;
}

// Fetches parts by index until getPart returns null. The accessors take no lock, so this is called
// before the sequencer starts.
int keyOnsOf(SeqTrack* track) {
  int n = 0;
  for (int p = 0; SeqPart* part = AudioSequencer::getPart(track, p); ++p)
    for (SeqEvent* e = AudioSequencer::getFirstEvent(part); e; e = AudioSequencer::getNextEvent(e))
      n += AudioSequencer::isKeyOnEvent(e) ? 1 : 0;
  return n;
}

}  // namespace

std::string plainMidiFileMessage(const std::string& readerMessage) {
  const std::string words = readerWords(readerMessage);
  for (const PlainWords& w : kPlainMidiFileWords)
    if (words.compare(0, w.reader.size(), w.reader) == 0) return std::string(w.plain);
  return "is damaged (" + words + ")";
}

std::string renderDurationText(int64_t frames) {
  // Half a second is added and the fraction cut off, which rounds to the nearest second: 66,150
  // frames are 1.5 s and give 0:00:02. Negative counts read as 0:00:00.
  const long long seconds = static_cast<long long>(static_cast<double>(std::max<int64_t>(0, frames)) / kRate + 0.5);
  char text[48];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

// Option and file checks come before the host is built, and sink.begin comes after the length is
// known and allowed, so those refusals do not reach the sink. A failure after begin can leave it
// with fewer frames than announced.
HeadlessRenderOutcome renderMidiFile(const HeadlessRenderOptions& options, RenderSink& sink) {
  using F = HeadlessRenderFailure;
  std::string error;
  if (!validOptions(options, error)) return failed(F::Options, error);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(options.midiPath, ec))
    return failed(F::Input, "no MIDI file at " + options.midiPath);
  // A trial open that puts the system's reason, such as missing permission, into the message. The
  // reader gets the path, so the descriptor is closed at once.
  if (const int fd = ::open(options.midiPath.c_str(), O_RDONLY | O_CLOEXEC); fd < 0)
    return failed(F::Input, "cannot open " + options.midiPath + ": " + std::strerror(errno));
  else
    ::close(fd);
  if (!options.bankPath.empty() && !std::filesystem::is_regular_file(options.bankPath, ec))
    return failed(F::Input, "no bank file at " + options.bankPath);

  HostSession host(options.eventRaster, options.resourceDir);
  AudioRack& rack = *host.rack;
  AudioManager& manager = *host.manager;

  // A wave that could not be read would play as silence.
  if (const std::string& waves = rack.waveLoadErrors(); !waves.empty()) {
    const size_t lines = static_cast<size_t>(std::count(waves.begin(), waves.end(), '\n'));
    std::string first = waves.substr(0, waves.find('\n'));
    if (lines > 1) first += " (and " + std::to_string(lines - 1) + " more)";
    return failed(F::Input, first);
  }

  // The application's rack, with the synthesizer alone.
  SynthRackSetUp setUp;
  setUp.maxVoicesActive = options.maxVoices;
  setUp.sequencerInstrument = kSynthSlot;
  setUp.trackPerformers = AudioRack::kMaxPerformers - kFirstTrackPerformer;
  setUpSynthRack(rack, setUp);
  // The banks are read straight into the instrument (no user folder, so nothing is left behind
  // when the render ends early or the process dies).
  AudioInstrument* synth = rack.getEngine()->getInstrument(kSynth);
  if (!synth || !synth->getBank() || rack.getProgramCountForInstrument(kSynth) <= 0)
    return failed(F::Input, "the synthesizer has no bank");
  HeadlessRenderResult result;
  const int program = options.program < 0 ? 0 : options.program;
  error = loadBanks(*synth->getBank(), options, rack, program, result.warnings);
  if (!error.empty()) return failed(F::Input, error);

  AudioSequencer* seq = rack.getSequencer(kRenderSlot);
  MidiFileLoad load = seq->readMidiFile(options.midiPath);
  if (!load.ok()) {
    // The last message is taken as the reason. If file_size fails below, it returns the largest
    // value, so the reason is left unchanged.
    std::string reason = load.messages.empty() ? "cannot be read" : plainMidiFileMessage(load.messages.back());
    // The reader cannot tell a file cut inside its 14-byte header from one cut inside a track.
    if (reason == "ends inside a track" && std::filesystem::file_size(options.midiPath, ec) < 14)
      reason = "ends inside its header";
    return failed(F::Input, options.midiPath + " " + reason);
  }
  for (const std::string& m : load.messages)
    result.warnings.push_back(options.midiPath + " " + plainMidiFileMessage(m));
  std::string instrumentName, soundRecord;
  float bpm = 120.0f;
  SeqTrack* first = seq->linkMidiFile(load, &instrumentName, &soundRecord, &bpm);
  const std::vector<SeqTrack*> tracks = tracksFrom(first);
  if (tracks.empty()) return failed(F::Input, options.midiPath + " holds no track");
  result.trackCount = static_cast<int>(tracks.size());
  if (options.track > result.trackCount)
    return failed(F::Input, options.midiPath + " has " + std::to_string(result.trackCount) +
                                (result.trackCount == 1 ? " track" : " tracks") + ", no track " +
                                std::to_string(options.track));

  // A program named by the caller wins over the file's sound. Otherwise that sound is tried, and
  // program 0 steps in when it is absent or, with a warning, unusable.
  if (options.program < 0 && !soundRecord.empty()) {
    const std::optional<std::string> text = programTextFromSoundRecord(soundRecord);
    if (text && rack.setProgramCoding(*text, kSynth) == ProgramCodingStatus::kLoaded) {
      result.soundSource = "MIDI file";
    } else {
      result.warnings.push_back("the sound inside the MIDI file cannot be read; playing program 0");
      rack.selectProgram(program, kSynth);
      result.soundSource = "program " + std::to_string(program);
    }
  } else {
    rack.selectProgram(program, kSynth);
    result.soundSource = "program " + std::to_string(program);
  }
  result.programName = synth->program->getName();

  // Only the chosen track plays when one is named.
  int64_t last = 0;
  for (size_t i = 0; i < tracks.size(); ++i) {
    const bool plays = options.track == 0 || options.track == static_cast<int>(i) + 1;
    if (!plays) {
      // Skipping the totals below keeps a long muted track from lengthening the render or adding
      // to the note count.
      seq->setTrack(tracks[i], true);
      continue;
    }
    result.notes += keyOnsOf(tracks[i]);
    last = std::max(last, AudioSequencer::seqGetLastEventPos(tracks[i]));
  }

  // The length is known before anything renders: refuse what would pass the limit.
  const int64_t total = last + static_cast<int64_t>(std::llround(options.tailSeconds * kRate));
  const int64_t limit = static_cast<int64_t>(std::llround(options.maxSeconds * kRate));
  if (total > limit)
    return failed(F::TooLong, "the render would last " + renderDurationText(total) + ", longer than the limit of " +
                                  renderDurationText(limit));
  error = sink.begin(total);
  if (!error.empty()) return failed(F::Output, error);

  // A take plays through the sequencer's own performer, or through the keyboard's when the
  // arpeggiator should play it. Every further track with events gets a track performer of its
  // own, in turn, so two tracks on one key never end each other's notes.
  const bool arp = arpSwitchIsOn(rack.getParamIdx(kArpOn, 2, kSynth));
  std::vector<AudioPerformer*> performers{rack.getPerformer(arp ? kKeyboardPerformer : kSequencerPerformer)};
  if (!arp)
    for (int p = kFirstTrackPerformer; AudioPerformer* perf = rack.getPerformer(p); ++p) performers.push_back(perf);
  size_t nextPerformer = 0;
  // A track without events takes performer 0 and uses up no turn. With three performers, an empty
  // track and four busy ones get 0, then 0, 1, 2, 0. Muted tracks that hold events take a turn
  // too.
  for (SeqTrack* t : tracks) {
    const bool busy = AudioSequencer::hasEvents(t);
    seq->setTrack(t, performers[busy ? nextPerformer++ % performers.size() : 0]);
  }

  NullOutput::Options no;
  no.mode = NullOutput::Mode::Manual;
  no.maxStepFrames = kMaxStepFrames;
  auto out = std::make_unique<NullOutput>(no);
  // The unique_ptr moves into the manager below, so this plain pointer is kept for stepping. Its
  // last use is in the loop, before host is destroyed.
  NullOutput* output = out.get();
  if (!manager.startAudio(nullptr, nullptr, std::move(out))) return failed(F::Output, "the null output does not start");

  seq->seqRewind();
  seq->seqStart();
  std::vector<int16_t> block(2 * kMaxStepFrames);  // the one buffer, whatever the length
  const std::vector<uint32_t> sizes = options.bufferFrames.empty() ? std::vector<uint32_t>{256} : options.bufferFrames;
  int64_t done = 0;
  // k cycles through the sizes and the last block is cut to what remains: 1,000 frames at 256 go
  // out as 256, 256, 256 and 232. Every size is at least 1, so done grows each round; a total of 0
  // skips the loop.
  for (size_t k = 0; done < total; ++k) {
    const uint32_t n = static_cast<uint32_t>(std::min<int64_t>(sizes[k % sizes.size()], total - done));
    if (output->step(n, block.data()) != n) return failed(F::Output, "the null output stopped");
    error = sink.write(block.data(), n);
    if (!error.empty()) return failed(F::Output, error);
    done += n;
  }
  seq->seqStop();
  rack.reportDiagnostics([&result](const std::string& line) {
    FenzLog("%s", line.c_str());
    result.diagnostics.push_back(line);
  });
  result.frameCount = done;
  HeadlessRenderOutcome outcome;
  outcome.result = std::move(result);
  return outcome;
}

// The samples are moved in after a successful render; after a failure the blocks collected so far
// go away with the sink.
HeadlessRenderOutcome renderMidiFile(const HeadlessRenderOptions& options) {
  CollectingSink sink;
  HeadlessRenderOutcome outcome = renderMidiFile(options, sink);
  if (outcome.result) outcome.result->samples = std::move(sink.samples);
  return outcome;
}

uint64_t renderChecksum(const std::vector<int16_t>& samples) {
  uint64_t h = 1469598103934665603ull;
  // Each sample goes in low byte first by shifts, so the value does not depend on the machine's
  // byte order. The cast keeps the bits of negative samples: -2 is 0xFFFE and feeds 0xFE, then
  // 0xFF.
  for (int16_t s : samples) {
    const uint16_t u = static_cast<uint16_t>(s);
    h = (h ^ (u & 0xFFu)) * 1099511628211ull;
    h = (h ^ (u >> 8)) * 1099511628211ull;
  }
  return h;
}

}  // namespace fenz
