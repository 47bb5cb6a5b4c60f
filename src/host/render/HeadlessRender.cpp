#include "host/render/HeadlessRender.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/AudioEngine.h"
#include "engine/core/AudioInstrument.h"
#include "engine/perform/ArpParams.h"
#include "host/audio/AudioManager.h"
#include "host/rack/AudioRack.h"
#include "host/sequencer/AudioSequencer.h"
#include "platform/audio_output/NullOutput.h"

namespace fenz {
namespace {

constexpr int kSynth = 0;
constexpr int kKeyboardPerformer = 0;
constexpr int kSequencerPerformer = 2;
constexpr int kRenderSlot = 0;  // the tape's take slot: a file played as a take

// A private folder for the rack's default bank, removed when the render ends.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "fenz-render-XXXXXX").string();
    if (mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The manager and rack exist for one render; destroyed in the reverse order of creation.
struct HostSession {
  HostSession(int raster, const std::string& resourceDir) {
    AudioManagerOptions mo;
    mo.resourceDir = resourceDir;
    manager = &AudioManager::create(1.0f, 128, raster, false, mo);
    rack = &AudioRack::create(*manager, AudioRackOptions{resourceDir});
  }
  ~HostSession() {
    manager->stopAudio();
    AudioRack::destroy();
    AudioManager::destroy();
  }
  AudioManager* manager;
  AudioRack* rack;
};

bool validOptions(const HeadlessRenderOptions& o, std::string& error) {
  if (o.eventRaster != 64 && o.eventRaster != 256) error = "the raster must be 64 or 256";
  else if (o.maxVoices < 1 || o.maxVoices > 128) error = "the voice limit must be 1 to 128";
  else if (!(o.tailSeconds >= 0.0 && o.tailSeconds <= 600.0)) error = "the tail must be 0 to 600 seconds";
  else if (o.program < -1 || o.program >= 224) error = "the program must be 0 to 223";
  for (uint32_t n : o.bufferFrames)
    if (n < 1 || n > 4096) error = "buffer sizes must be 1 to 4096 frames";
  return error.empty();
}

}  // namespace

HeadlessRenderOutcome renderMidiFile(const HeadlessRenderOptions& options) {
  HeadlessRenderOutcome outcome;
  if (!validOptions(options, outcome.error)) return outcome;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(options.midiPath, ec)) {
    outcome.error = "no MIDI file at " + options.midiPath;
    return outcome;
  }
  ScratchFolder bankFolder;
  if (bankFolder.path().empty()) {
    outcome.error = "cannot make a temporary folder";
    return outcome;
  }
  if (!options.bankPath.empty()) {
    if (!std::filesystem::is_regular_file(options.bankPath, ec)) {
      outcome.error = "no bank file at " + options.bankPath;
      return outcome;
    }
    std::filesystem::copy_file(options.bankPath, std::filesystem::path(bankFolder.path()) / "DefaultBank0", ec);
    if (ec) {
      outcome.error = "cannot read the bank file " + options.bankPath + ": " + ec.message();
      return outcome;
    }
  }

  HostSession host(options.eventRaster, options.resourceDir);
  AudioRack& rack = *host.rack;
  AudioManager& manager = *host.manager;

  // The application's start-up order, with the synthesizer alone.
  rack.setCountPerformer(3);
  rack.setMaxVoicesActive(options.maxVoices);
  rack.setMidiThrough(false);
  rack.setSampleLag(0);
  rack.setInstruments(0, 0, 1);
  rack.initPerformer(0, kSynth, 0, 128);
  rack.initPerformer(1, kSynth, 0, 128);
  rack.initArpeggiatorForInstrument(kSynth, 0, 1);
  rack.initPerformer(kSequencerPerformer, kSynth, 0, 128);
  rack.initSequencerWithPerformerIdx(kSequencerPerformer);
  rack.loadDefaultBank(kSynth, bankFolder.path());
  if (rack.getProgramCountForInstrument(kSynth) <= 0) {
    outcome.error = "the bank could not be loaded";
    return outcome;
  }

  AudioSequencer* seq = rack.getSequencer(kRenderSlot);
  std::string instrumentName, soundText;
  float bpm = 120.0f;
  SeqTrack* track = seq->loadMidiFile(options.midiPath, &instrumentName, &soundText, &bpm);
  if (!track) {
    outcome.error = "cannot read the MIDI file " + options.midiPath + " (see the messages above)";
    return outcome;
  }

  HeadlessRenderResult result;
  const int program = options.program < 0 ? 0 : options.program;
  if (options.program < 0 && !soundText.empty()) {
    if (rack.setProgramCoding(soundText, kSynth) == ProgramCodingStatus::kLoaded) {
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
  result.programName = rack.getEngine()->getInstrument(kSynth)->program->getName();

  // A take plays through the sequencer's own performer, or through the keyboard's when the
  // arpeggiator should play it.
  const bool arp = arpSwitchIsOn(rack.getParamIdx(kArpOn, 2, kSynth));
  seq->setTrack(track, rack.getPerformer(arp ? kKeyboardPerformer : kSequencerPerformer));

  NullOutput::Options no;
  no.mode = NullOutput::Mode::Manual;
  no.maxStepFrames = 4096;
  auto out = std::make_unique<NullOutput>(no);
  NullOutput* output = out.get();
  if (!manager.startAudio(nullptr, nullptr, std::move(out))) {
    outcome.error = "the null output does not start";
    return outcome;
  }

  const int64_t last = std::max<int64_t>(0, seq->seqGetLastEventPos());
  const int64_t total = last + static_cast<int64_t>(std::llround(options.tailSeconds * 44100.0));
  seq->seqRewind();
  seq->seqStart();

  result.samples.resize(static_cast<size_t>(total) * 2);
  const std::vector<uint32_t> sizes = options.bufferFrames.empty() ? std::vector<uint32_t>{256} : options.bufferFrames;
  int64_t done = 0;
  for (size_t k = 0; done < total; ++k) {
    const uint32_t n = static_cast<uint32_t>(std::min<int64_t>(sizes[k % sizes.size()], total - done));
    if (output->step(n, result.samples.data() + done * 2) != n) {
      outcome.error = "the null output stopped";
      return outcome;
    }
    done += n;
  }
  seq->seqStop();
  rack.reportDiagnostics(streamSink(stderr));
  outcome.result = std::move(result);
  return outcome;
}

uint64_t renderChecksum(const std::vector<int16_t>& samples) {
  uint64_t h = 1469598103934665603ull;
  for (int16_t s : samples) {
    const uint16_t u = static_cast<uint16_t>(s);
    h = (h ^ (u & 0xFFu)) * 1099511628211ull;
    h = (h ^ (u >> 8)) * 1099511628211ull;
  }
  return h;
}

}  // namespace fenz
