/*
 * Follows a chosen program through the rack, the settings and the two keyboards. choose() makes
 * the two calls of a program choice; the tests then read which keyboard is in play, which
 * performer gets its notes and what was stored. While an arpeggiator program transposes, performer
 * 0 holds the arpeggio's keys and performer 1 takes the playing. Such programs are made on the
 * spot by storeArpProgram, which lets withHeldKeys write the held keys into the program's text.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <algorithm>
#include <cstring>
#include <sstream>

#include "app/main/PerformerScheme.h"
#include "app/support/AppHarness.h"
#include "common/PatchCodec.h"
#include "engine/perform/ArpParams.h"

namespace {

using namespace fenz;
using fenz::test::AppHarness;
using ui::DeviceFamily;

constexpr int kCutoff = 15;  // VcfCutOff, group 0
constexpr int kArpProgram = 200;

// Program text with the arpeggiator's held keys replaced: the switch's blob holds one bit per key.
std::string withHeldKeys(const std::string& text, std::initializer_list<int> keys) {
  // Zeroed first, so a key not listed is not held. Keys 48 and 52 both fall in word 1, bytes 4 to
  // 7, as bits 16 and 20. The words are copied in and out with memcpy because a byte array may not
  // be aligned for a 32-bit access.
  unsigned char blob[kArpKeyBlobLen] = {};
  for (int k : keys) {
    uint32_t word;
    std::memcpy(&word, blob + 4 * (k / 32), 4);
    word |= 1u << (k % 32);
    std::memcpy(blob + 4 * (k / 32), &word, 4);
  }
  const std::string coded = *compressBytesToBase64(blob, sizeof blob);
  std::istringstream in(text);
  std::ostringstream out;
  std::string line;
  // The blob takes two lines: a header with the length of the coded text, then the text itself.
  // Both are replaced together so that the length stays true, and the flag tells the second line
  // from other text.
  bool blobNext = false;
  while (std::getline(in, line)) {
    if (line.rfind("ArpOn\t#data#", 0) == 0) {
      out << "ArpOn\t#data#" << coded.size() << "\n";
      blobNext = true;
    } else if (blobNext && line.rfind("ArpOn\t", 0) == 0) {
      out << "ArpOn\t" << coded << "\n";
      blobNext = false;
    } else {
      // getline drops the line end, so it is put back here.
      out << line << "\n";
    }
  }
  return out.str();
}

// Stores program n as one whose arpeggiator is on, transposes and holds the keys.
void storeArpProgram(AudioRack& rack, int n, std::initializer_list<int> keys, bool transpose = true) {
  // The order matters: the parameters are set first so that the text read back already carries
  // them, the changed text is loaded, and the result is saved into slot n. Program 0 is selected
  // last, so that a test choosing n has to load it from the bank.
  rack.selectProgram(n, 0);
  rack.setParamIdx(kArpOn, 2, 1.0f, 0);
  rack.setParamIdx(kArpTranspose, 2, transpose ? 0.5f : 0.0f, 0);
  ASSERT_EQ(rack.setProgramCoding(withHeldKeys(rack.getCodingInstrument(0), keys), 0), ProgramCodingStatus::kLoaded);
  rack.saveEditsToBank(n, "Arp Test", 0);
  rack.selectProgram(0, 0);
}

class MainPrograms : public testing::Test {
 protected:
  explicit MainPrograms(DeviceFamily family = DeviceFamily::kTablet) : app(family) {
    app.registerAllScreens();
    EXPECT_TRUE(app.start());
  }
  MainViewController& main() { return app.main(); }
  AudioRack& rack() { return app.rack(); }
  void choose(int p) {
    main().setCurrentPrgIdx(p);
    main().selectProgram(p, 0);
  }
  AppHarness app;
};

TEST_F(MainPrograms, AnArpeggiatorProgramPutsTheTransposingKeyboardInPlayAndPressesItsKeys) {
  // Both the header of the blob and its bits go through the real program loader, so the keys
  // checked below come from stored data.
  storeArpProgram(rack(), kArpProgram, {48, 52});
  // Drops the calls made during start-up, so that the selectSound found at the end comes from this
  // choice.
  app.takeCalls();
  choose(kArpProgram);
  EXPECT_EQ(main().keysView(), main().transKeysView());
  EXPECT_EQ(main().dualKeysView(), main().perfKeysView());
  KeyboardView& perf = *main().perfKeysView();
  EXPECT_TRUE(perf.isKeyDown(48));
  EXPECT_TRUE(perf.isKeyDown(52));
  EXPECT_FALSE(perf.isKeyDown(50));
  EXPECT_TRUE(rack().isKeyOn(48, 0)) << "the arpeggio runs at once";
  EXPECT_TRUE(perf.isHold());
  EXPECT_TRUE(main().transKeysView()->isHold());
  EXPECT_EQ(rack().getPerformerMode(0), 0);
  EXPECT_EQ(rack().getPerformerMode(1), 0);
  // The performer scheme while it transposes.
  EXPECT_EQ(main().getPerformerIdxForTimbre(0), 1);
  EXPECT_EQ(main().getPerformerIdxForKeyboardView(main().perfKeysView()), 0);
  EXPECT_EQ(main().getPerformerIdxForKeyboardView(main().transKeysView()), 1);
  EXPECT_EQ(main().getPerformerIdxForSequencer(true), 1) << "the arpeggio plays the tape's track";
  EXPECT_EQ(main().noteRouter()->playingPerformer(), 1);
  const test::CallLog calls = app.takeCalls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "sounds.selectSound 200"), calls.end());
}

TEST_F(MainPrograms, TransposeOffBringsThePerformerKeyboardBackAndReleasesStrayKeys) {
  storeArpProgram(rack(), kArpProgram, {48, 52});
  choose(kArpProgram);
  // The second hook answers whether a MIDI input still holds a note. Here it says yes for 72
  // alone, which makes 70 a stray key.
  main().setMidiHooks(nullptr, [](int note, int) { return note == 72; });
  const int64_t t = app.delegate->mainViewController()->audioManager()->currentSampleTime();
  rack().keyOn(t, 70, 0.5f, 0, kSourceMidi);  // held by nothing any more
  rack().keyOn(t, 72, 0.5f, 0, kSourceMidi);  // a MIDI input still holds it
  // The parameter is set directly on the rack, so the test itself asks the main screen to update
  // its keyboards.
  rack().setParamIdx(kArpTranspose, 2, 0.0f, 0);
  main().updateKeyboards();
  EXPECT_EQ(main().keysView(), main().perfKeysView());
  EXPECT_FALSE(rack().isKeyOn(70, 0));
  EXPECT_TRUE(rack().isKeyOn(72, 0));
  EXPECT_TRUE(rack().isKeyOn(48, 0)) << "the keyboard holds it";
  EXPECT_EQ(main().getPerformerIdxForTimbre(0), 0);
  EXPECT_EQ(main().noteRouter()->playingPerformer(), 0);
}

TEST_F(MainPrograms, TheArpeggiatorGoingOffRestoresThePlayModeAndReleasesHold) {
  // Mode 1 is stored before the program is chosen. Reading 0 below then shows the arpeggiator's
  // override, and reading 1 after it goes off shows that the stored mode is back.
  app.install.settings.setString("Keyboard Mode", "1");
  storeArpProgram(rack(), kArpProgram, {48}, false);
  choose(kArpProgram);
  EXPECT_EQ(rack().getPerformerMode(0), 0) << "the arpeggiator plays in poly mode";
  EXPECT_TRUE(main().perfKeysView()->isHold());
  rack().setParamIdx(kArpOn, 2, 0.0f, 0);
  main().updateKeyboards();
  EXPECT_EQ(rack().getPerformerMode(0), 1);
  EXPECT_EQ(rack().getPerformerMode(1), 1);
  EXPECT_FALSE(main().perfKeysView()->isHold());
  EXPECT_FALSE(main().transKeysView()->isHold());
  EXPECT_EQ(main().getPerformerIdxForSequencer(true), kSequencerPerformer);
  EXPECT_EQ(main().getPerformerIdxForSequencer(false), 0);
}

TEST_F(MainPrograms, CompareOnAnEditedSound) {
  choose(3);
  const float stored = rack().getParamIdx(kCutoff, 0, 0);
  // Picks a value well away from the stored one, so that the two cannot be confused: a stored 0.6
  // gives 0.123, a stored 0.5 gives 0.876.
  const float edited = stored > 0.5f ? 0.123f : 0.876f;
  rack().setParamIdx(kCutoff, 0, edited, 0);
  main().compare(nullptr);
  EXPECT_TRUE(main().inCompare());
  EXPECT_FLOAT_EQ(rack().getParamIdx(kCutoff, 0, 0), stored) << "the stored program sounds";
  EXPECT_TRUE(main().menuButton(MenuRole::kCompare)->property("lit").toBool());
  // The same call toggles: the first one enters compare, this one leaves it.
  main().compare(nullptr);
  EXPECT_FALSE(main().inCompare());
  EXPECT_FLOAT_EQ(rack().getParamIdx(kCutoff, 0, 0), edited) << "the edits come back unchanged";
  EXPECT_FALSE(main().menuButton(MenuRole::kCompare)->property("lit").toBool());
}

TEST_F(MainPrograms, CompareOnAnUneditedSoundNeverBringsBackAnOlderOne) {
  choose(3);
  rack().setParamIdx(kCutoff, 0, 0.123f, 0);
  main().compare(nullptr);
  main().compare(nullptr);  // back on the edits of program 3
  choose(4);
  // Read before compare is touched, as the value that both following calls must leave in place.
  const float fresh = rack().getParamIdx(kCutoff, 0, 0);
  main().compare(nullptr);
  EXPECT_FLOAT_EQ(rack().getParamIdx(kCutoff, 0, 0), fresh);
  // Cleared here so that the search below covers the leaving of compare alone.
  app.takeCalls();
  main().compare(nullptr);
  EXPECT_FLOAT_EQ(rack().getParamIdx(kCutoff, 0, 0), fresh) << "not program 3's edits";
  const test::CallLog calls = app.takeCalls();
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "sounds.selectSound -1"), calls.end())
      << "the kept edits are no program to mark";
}

TEST_F(MainPrograms, ProgramChoicesAreStoredAndTheListGrows) {
  // Starts from an empty list, so the entry found below was added by the choice.
  app.install.settings.setIntegerArray("Initial Timbre Programs", {});
  choose(37);
  EXPECT_EQ(main().currentPrgIdx(), 37);
  EXPECT_EQ(app.install.settings.integerArrayForKey("Initial Timbre Programs", 0, 223), std::vector<int>{37});
  main().setCurrentPrgIdx(224);  // no such program
  EXPECT_EQ(main().currentPrgIdx(), 37);
  // A number out of range must leave the stored list as it was, just as it leaves the current
  // index.
  main().selectProgram(500, 0);
  EXPECT_EQ(app.install.settings.integerArrayForKey("Initial Timbre Programs", 0, 223), std::vector<int>{37});
}

TEST_F(MainPrograms, TheInstrumentChoiceRereadsItsProgramAndStoresItself) {
  storeArpProgram(rack(), kArpProgram, {48, 55});
  app.install.settings.setIntegerArray("Initial Timbre Programs", {kArpProgram});
  choose(kArpProgram);
  // Without this, key 55 could still be down from the choice above, and finding it down later
  // would not prove a new press.
  main().releaseHold();
  main().setCurrentInstrument(0);
  EXPECT_EQ(main().currentPrgIdx(), kArpProgram);
  EXPECT_EQ(app.install.settings.integerForKey("Initial Instrument", 0, 0), 0);
  // The integer read above would also be 0 with nothing stored, so the presence of the value is
  // checked separately.
  EXPECT_TRUE(app.install.settings.hasStoredValue("Initial Instrument"));
  EXPECT_TRUE(main().perfKeysView()->isKeyDown(55)) << "the stored keys are pressed again";
  main().setCurrentInstrument(1);  // there is one instrument
  EXPECT_EQ(main().currentInstrument(), 0);
}

TEST_F(MainPrograms, TheDualKeyboardTogglesAboveTheShownScreen) {
  KeyboardView* dual = main().dualKeysView();
  EXPECT_EQ(dual->parentWidget(), nullptr) << "out of view at start";
  main().showDualKeyboard();
  EXPECT_EQ(dual->parentWidget(), main().view());
  dual->pressKey(50, kSourceScreen);
  EXPECT_TRUE(rack().isKeyOn(50, 1)) << "the second keyboard plays the transposing performer";
  main().showDualKeyboard();
  EXPECT_EQ(dual->parentWidget(), nullptr);
  // Performer 1 is asked in the rack and not in the view, because a note left on there would go on
  // sounding after the keyboard is gone.
  EXPECT_FALSE(rack().isKeyOn(50, 1)) << "taken off the screen it lets go of its keys";
  // A screen switch takes it away too.
  main().showDualKeyboard();
  main().showTapeView(nullptr);
  EXPECT_EQ(dual->parentWidget(), nullptr);
}

}  // namespace
