// Setting up the rack: the shared rack beside the audio manager, instruments, performers, the
// arpeggiator, the wave files and the engine-wide settings.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "common/FenzLog.h"
#include "engine/core/AudioEvent.h"
#include "engine/perform/AudioArpeggiator.h"
#include "engine/perform/AudioPerformer.h"
#include "engine/synth/voice/FZSynthParams.h"
#include "engine/synth/waves/WaveStore.h"
#include "host/audio/AudioManager.h"
#include "host/rack/RackTestKit.h"
#include "platform/audio_output/NullOutput.h"

namespace fenz::test {
namespace {

TEST(RackShared, CreatedAfterTheManagerPlaysThroughItsOutput) {
  // The shared rack belongs to the whole process, so this fails if an earlier test left one
  // behind.
  ASSERT_EQ(AudioRack::sharedRack(), nullptr);
  AudioManagerOptions mo;
  mo.resourceDir = resourceDir();
  AudioManager& manager = AudioManager::create(30.0f, 16, 64, false, mo);
  AudioRack& rack = AudioRack::create(manager, AudioRackOptions{resourceDir()});
  EXPECT_EQ(AudioRack::sharedRack(), &rack);
  EXPECT_EQ(manager.getRack(), &rack);
  EXPECT_EQ(rack.getEngine(), manager.getEngine());

  // The start-up order.
  TempDir folder;
  // The order counts: the number of performers comes first, because initPerformer accepts only
  // indexes below it. The instrument is built before its arpeggiator and its bank, and the program
  // is selected last, from the bank just loaded.
  rack.setCountPerformer(3);
  rack.setMaxVoicesActive(10);
  rack.setMidiThrough(false);
  rack.setSampleLag(0);
  rack.setInstruments(0, 0, 1);
  rack.initPerformer(0, 0, 0, 128);
  rack.initPerformer(1, 0, 0, 128);
  rack.initArpeggiatorForInstrument(0, 0, 1);
  rack.initPerformer(2, 0, 0, 128);
  rack.loadDefaultBank(0, folder.path());
  rack.selectProgram(0, 0);

  NullOutput::Options no;
  // In manual mode the output advances only when the test calls step, so the clock stands still
  // between two steps.
  no.mode = NullOutput::Mode::Manual;
  auto out = std::make_unique<NullOutput>(no);
  // startAudio takes over the output, so a plain pointer is kept for stepping it while the audio
  // runs.
  NullOutput* output = out.get();
  ASSERT_TRUE(manager.startAudio(nullptr, nullptr, std::move(out)));

  std::vector<int16_t> buffer(2 * 300);
  ASSERT_EQ(output->step(300, buffer.data()), 300u);
  rack.seqStartRecord(0, nullptr);
  // No step runs between the start of the recording and this reading, so both see the same time.
  // The 30 steps of 300 frames below then bring the position to at least 9000.
  const int64_t recordStart = manager.currentSampleTime();
  rack.keyOn(manager.currentSampleTime(), 60, 1.0f, 0, kSourceScreen);
  int peak = 0;
  for (int i = 0; i < 30; ++i) {
    ASSERT_EQ(output->step(300, buffer.data()), 300u);
    for (int16_t s : buffer) peak = std::max(peak, std::abs(static_cast<int>(s)));
  }
  EXPECT_GT(peak, 500);
  EXPECT_EQ(rack.seqGetRecPos(), manager.currentSampleTime() - recordStart);  // the manager's clock
  EXPECT_GE(rack.seqGetRecPos(), 30 * 300);
  rack.seqStopRecord();

  manager.stopAudio();
  // The rack goes before the manager whose engine it uses. The manager lives on for a moment to
  // show that it no longer refers to the rack and that its engine has lost the instrument.
  AudioRack::destroy();
  EXPECT_EQ(AudioRack::sharedRack(), nullptr);
  EXPECT_EQ(manager.getRack(), nullptr);
  EXPECT_EQ(manager.getEngine()->getInstrument(0), nullptr);
  AudioManager::destroy();
}

TEST(RackSetup, InstrumentsBuiltTogetherShareOneBank) {
  RackRig rig;
  rig.rack.setInstruments(0, 0, 2);
  AudioInstrument* a = rig.engine.getInstrument(0);
  AudioInstrument* b = rig.engine.getInstrument(1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->getBank(), b->getBank());
  EXPECT_TRUE(a->record && b->record);
  // Saving through instrument 0 and reading through instrument 1 shows the shared bank at work,
  // beyond the equal pointers.
  rig.rack.saveEditsToBank(7, "Shared", 0);
  EXPECT_EQ(rig.rack.getProgramTitle(7, 1), "Shared");

  // This replaces the instrument in slot 1, so b must not be used from here on. Slot 0 is not
  // touched and a stays valid.
  rig.rack.setInstrument(0, 1);  // one of its own
  EXPECT_NE(rig.engine.getInstrument(1)->getBank(), a->getBank());
  rig.rack.setInstrument(3, 1);  // no such kind: nothing happens
  EXPECT_NE(rig.engine.getInstrument(1), nullptr);
}

TEST(RackSetup, TheRackLeavesTheEngineWithNothingOfItsOwn) {
  // The lock and the engine are declared outside the block so that they outlive the rack. The
  // engine can then be asked whether it still points to an instrument that went away with the
  // rack.
  std::mutex lock;
  AudioEngine engine(44100.0f, 2, 256, 64, 8);
  {
    AudioRackHost host;
    host.engine = &engine;
    host.engineLock = &lock;
    AudioRack rack(host, AudioRackOptions{resourceDir()});
    rack.setCountPerformer(2);
    rack.setInstruments(0, 0, 1);
    rack.initPerformer(0, 0, 0, 128);
    rack.initPerformer(1, 0, 0, 128);
    rack.initArpeggiatorForInstrument(0, 0, 1);
    EXPECT_NE(engine.getInstrument(0)->autoPlayer, nullptr);
  }
  EXPECT_EQ(engine.getInstrument(0), nullptr);
}

TEST(RackSetup, PerformerModesAndTheArpeggiatorsTransposition) {
  RackRig rig;
  EXPECT_EQ(rig.rack.getPerformerMode(0), 0);
  rig.rack.setMono(0);
  EXPECT_EQ(rig.rack.getPerformerMode(0), 1);
  rig.rack.setLegato(0);
  EXPECT_EQ(rig.rack.getPerformerMode(0), 2);
  rig.rack.setPoly(0);
  EXPECT_EQ(rig.rack.getPerformerMode(0), 0);
  rig.rack.setMono(7);  // no such performer
  EXPECT_EQ(rig.rack.getPerformer(7), nullptr);

  ASSERT_NE(rig.rack.getArpeggiator(0), nullptr);
  EXPECT_EQ(rig.synth().autoPlayer, rig.rack.getArpeggiator(0));
  rig.rack.setArpeggiatorTransMode(2, 0);
  EXPECT_EQ(rig.rack.getArpeggiatorTransModeForInstrument(0), 2);
  EXPECT_EQ(rig.rack.getArpeggiatorTransModeForInstrument(1), 0);
}

TEST(RackSetup, TheSynthRackIsTheApplications) {
  RackRigOptions o;
  o.setUp.maxVoicesActive = 6;
  o.setUp.midiThrough = true;
  RackRig rig(o);
  AudioRack& rack = rig.rack;
  for (int p : {kKeyboardPerformer, kTransPerformer, kSequencerPerformer}) EXPECT_NE(rack.getPerformer(p), nullptr);
  EXPECT_EQ(rack.getPerformer(3), nullptr);
  EXPECT_EQ(rig.synth().autoPlayer, rack.getArpeggiator(kSynthSlot));
  for (int slot = 0; slot < AudioRack::kNumSequencers; ++slot) EXPECT_NE(rack.getSequencer(slot), nullptr);
  EXPECT_TRUE(rack.midiThrough());
  EXPECT_EQ(rig.engine.getMaxVoicesActive(), 6);
}

TEST(RackSetupDeath, APerformerBeyondTheCountIsAProgrammingError) {
  RackRig rig;
  // The pattern is matched against what the dying child process prints, so it has to follow the
  // wording of the condition in initPerformer. setMono differs: given a number without a
  // performer, it returns and changes nothing.
  EXPECT_DEATH(rig.rack.initPerformer(3, 0, 0, 128), "idx >= 0 && idx < nPerformer");
}

TEST(RackSetup, WaveFilePathsNameTheTwentyResourceFiles) {
  RackRig rig;
  for (int i = 0; i < AudioRack::kNumWaveFiles; ++i) {
    const char* path = AudioRackGetWaveTablePath(i);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(std::string(path), resourceDir() + "/wave_" + std::to_string(i) + ".bin");
    EXPECT_TRUE(std::filesystem::exists(path));
  }
  // The valid indexes are 0 to 19. The numbers just outside on both sides give null, not the path
  // of a file that does not exist.
  EXPECT_EQ(AudioRackGetWaveTablePath(-1), nullptr);
  EXPECT_EQ(AudioRackGetWaveTablePath(20), nullptr);
  // The store holds what the files hold: wave 1 is not silent.
  const float* w = rig.rack.waves().wave(1);
  float peak = 0.0f;
  for (int i = 0; i < kWaveLength; ++i) peak = std::max(peak, std::fabs(w[i]));
  EXPECT_GT(peak, 0.1f);
}

// A take that asks for more voices than there are and presses a key twice, played on the render
// thread: one report gives the engine's and the performer's conditions, each once with its count.
TEST(RackSetup, OneReportForWhatTheRenderThreadMet) {
  RackRigOptions o;
  o.voices = 4;
  RackRig rig(o);
  AudioSequencer* seq = rig.rack.getSequencer(0);
  // Six keys at time 0 on four voices leave two without a voice, hence "2 times". The second press
  // of key 60 is the one double key, and a condition met once is reported without a count.
  for (int k = 60; k < 66; ++k) seq->newKeyOnEvent(rig.takePart(), k, 0.8f, 0);
  seq->newKeyOnEvent(rig.takePart(), 60, 0.8f, 0);
  seq->seqStart();
  rig.render(256);
  seq->seqStop();
  std::vector<std::string> lines;
  const fenz::DiagnosticSink sink = [&](const std::string& line) { lines.push_back(line); };
  rig.rack.reportDiagnostics(sink);
  // The second report must add no lines: what the first one gave out is not given again.
  rig.rack.reportDiagnostics(sink);
  EXPECT_EQ(lines, (std::vector<std::string>{"Voice overflow! (2 times)", "Double KeyOn for key number 60"}));
}

TEST(RackSetup, VoiceLimitsAndMasterTuning) {
  TempDir logDir;
  // The log starts before the limits are set, so that their line can be read back from it.
  FenzLogStart(logDir.path().c_str(), false);
  RackRig rig;
  rig.rack.setMaxVoicesActive(6);
  EXPECT_EQ(rig.engine.getMaxVoicesActive(), 6);
  rig.rack.setMaxVoicesInRelease(3);
  EXPECT_EQ(rig.engine.getMaxVoicesInRelease(), 3);
  EXPECT_NE(FenzLogReadTail().value_or("").find("MaxVoicesInRelease: 3"), std::string::npos);
  FenzLogShutdown();

  rig.rack.setMasterTuning(442.0f);
  EXPECT_FLOAT_EQ(AudioEvent::masterTune440, 442.0f);
  // Note 69 is the A that the master tuning sets, so with a factor of 1 its frequency is the
  // tuning itself.
  EXPECT_FLOAT_EQ(AudioEvent::noteFrequency(69, 1.0f), 442.0f);
  // Not a number, zero, a negative value and one far too large are each refused, and the last
  // accepted tuning of 442 stays.
  rig.rack.setMasterTuning(std::numeric_limits<float>::quiet_NaN());
  rig.rack.setMasterTuning(0.0f);
  rig.rack.setMasterTuning(-440.0f);
  rig.rack.setMasterTuning(1e30f);
  EXPECT_FLOAT_EQ(AudioEvent::masterTune440, 442.0f);
  // The tuning is a static value that outlives this rig, so it is put back for the tests that
  // follow. The checks before it are EXPECTs, which do not leave the test when they fail.
  rig.rack.setMasterTuning(440.0f);
  EXPECT_FLOAT_EQ(AudioEvent::masterTune440, 440.0f);
}

}  // namespace
}  // namespace fenz::test
