// The media library in the whole application, on both families: shown from the main screen with
// the folder listed, a file opened from outside shown selected, previews of audio (heard in the
// output) and MIDI (with the file's sound, put back on the interface clock's timers), the track
// sheet, loading into the tape, deleting and renaming in place; and its pictures.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <filesystem>

#include "app/support/AppHarness.h"
#include "engine/sequencer/SeqElements.h"
#include "host/sequencer/AudioSequencer.h"
#include "host/sequencer/SoundRecord.h"
#include "media/library/MediaViewController.h"
#include "media/support/MediaTestKit.h"
#include "media/support/WindowShots.h"
#include "ui/lists/MediaListView.h"
#include "ui/support/FakeUiClock.h"
#include "ui/views/MainView.h"

namespace {

using namespace fenz;
using fenz::media::ChoiceSheet;
using fenz::test::AppHarness;
using fenz::test::MidiNote;
using fenz::test::MidiTrack;
using ui::DeviceFamily;

// Runs the media screen inside a whole application from AppHarness, once per device family. The
// MediaLibrary fixture registers the screen with a RecordingTape, so a test reads in tapeCalls
// what the screen asked of the tape. A test writes its files into mediaDir() before show() lists
// them, or calls loadFileList() afterwards. Audio moves on only when the test steps the output,
// and the MIDI preview tests move time with a FakeUiClock.
constexpr int kCutoff = 15;  // group 0: the filter's cutoff

// What the tape was handed.
struct RecordingTape final : media::MediaTape {
  // Keeps a reference, not a copy: the calls land in the fixture's vector, where the test can read
  // and clear them while the screen owns the tape.
  explicit RecordingTape(std::vector<std::string>& calls) : calls_(calls) {}
  void loadAudioFile(const std::string& path) override {
    // Only the file name is kept, so expectations do not depend on where the media folder lies.
    calls_.push_back("audio " + std::filesystem::path(path).filename().string());
  }
  void loadMidiTrack(SeqTrack* track) override { calls_.push_back("midi " + AudioSequencer::getTrackName(track)); }
  void stopPlayback() override { calls_.push_back("stop"); }
  std::vector<std::string>& calls_;
};

class MediaLibrary : public testing::TestWithParam<DeviceFamily> {
 protected:
  // The media screen is registered after the built-in ones, so that its slot gets the factory with
  // the recording tape, and before start(), so that the application starts with it.
  void SetUp() override {
    app = std::make_unique<AppHarness>(GetParam());
    registerBuiltScreens();
    registerScreen(ScreenSlot::kMedia, [this](MainViewController& m) -> BaseViewController* {
      return new MediaViewController(m, std::make_unique<RecordingTape>(tapeCalls));
    });
    ASSERT_TRUE(app->start());
    std::filesystem::create_directories(mediaDir());
  }
  void TearDown() override {
    app.reset();
    clock.reset();  // after every timer of the screen went with it
  }

  MainViewController& main() { return app->main(); }
  AudioRack& rack() { return app->rack(); }
  std::string mediaDir() const { return app->install.folders.mediaDir; }
  std::string file(const std::string& name) const { return mediaDir() + "/" + name; }
  bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }
  bool phone() const { return GetParam() == DeviceFamily::kPhone; }

  MediaViewController& show() {
    main().showMediaView(nullptr);
    auto* m = dynamic_cast<MediaViewController*>(main().screen(ScreenSlot::kMedia));
    EXPECT_NE(m, nullptr);
    return *m;
  }
  std::vector<std::string> names(const MediaViewController& m) const {
    std::vector<std::string> out;
    for (const auto& r : m.fileList()) out.push_back(r->name());
    return out;
  }
  QString playTitle(const MediaViewController& m) const { return m.playButton()->text(); }
  void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5)); }
  // The qualified call runs the base class's selectName directly, whatever MediaViewController may
  // define under that name.
  void select(MediaViewController& m, const std::string& name) { m.MediaListController::selectName(name); }

  // A program text of the current sound with the cutoff at v, the sound itself kept.
  std::string soundWithCutoff(float v) {
    // The program coding is read before the cutoff changes and put back afterwards, so making a
    // file's sound leaves the rack as it was; tests can take cutoff() as the sound of before.
    const std::string before = rack().getCodingInstrument(0);
    rack().setParamIdx(kCutoff, 0, v, 0);
    const std::string text = rack().getCodingInstrument(0);
    rack().setProgramCoding(before, 0);
    return *soundRecordFromProgramText(text);
  }
  float cutoff() { return rack().getParamIdx(kCutoff, 0, 0); }

  // Pictures for people to look at.
  void shoot(const std::string& state) {
    test::shootWindow(main().view(), "media-" + state + "-" + (phone() ? "phone" : "tablet"));
  }

  std::unique_ptr<test::FakeUiClock> clock;  // declared first: it outlives the screen's timers
  std::unique_ptr<AppHarness> app;
  // The screen's tape refers to this vector. It is declared after app and would be destroyed
  // before it, but TearDown resets app while the vector is still alive.
  std::vector<std::string> tapeCalls;
};

TEST_P(MediaLibrary, ShownFromTheMenuWithTheFolderListed) {
  ASSERT_TRUE(test::writeTone(file("Night Drive.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 12.5));
  test::writeBytes(file("Arp Idea.mid"), test::midiFile({{"Lead", "", {{0, 60, 960}, {4800, 64, 960}}, ""}}));
  std::filesystem::copy_file(FENZ_AUDIO_FIXTURE_DIR "/preview.flac", file("Bells.flac"));
  test::writeBytes(file("Warm Pad.fenz"), "AAAA");
  // Fixed times make the date order certain: written one after another, the files could share a
  // timestamp. Arp Idea is the newest, then Bells, 500 s after Night Drive.
  test::setFileTime(file("Night Drive.wav"), 1700000000);
  test::setFileTime(file("Arp Idea.mid"), 1700090000);
  test::setFileTime(file("Bells.flac"), 1700000500);

  MediaViewController& m = show();
  EXPECT_EQ(main().lastViewController(), &m);
  QWidget* v = m.view();
  if (phone()) {
    EXPECT_EQ(v->geometry(), QRect(0, 40, 480, 280));
    EXPECT_EQ(main().keysView()->parentWidget(), nullptr) << "the media screen has no keyboard";
  } else {
    EXPECT_EQ(v->geometry(), QRect(528, 50, 496, 200));
    EXPECT_FALSE(qobject_cast<MainView*>(v)->backImage().isNull()) << "back_media-iPad";
  }
  EXPECT_TRUE(main().menuButton(MenuRole::kTape)->property("lit").toBool());

  // By name, with the date and the length of each row, the first selected.
  EXPECT_EQ(names(m), (std::vector<std::string>{"Arp Idea.mid", "Bells.flac", "Night Drive.wav"}));
  auto* list = qobject_cast<MediaListView*>(m.listView());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->info2Views().size(), 3u);
  EXPECT_EQ(list->info2Views()[0]->text(), "3.0 sec");
  EXPECT_EQ(list->info2Views()[1]->text(), "0.6 sec");
  EXPECT_EQ(list->info2Views()[2]->text(), "12.5 sec");
  const auto date = std::chrono::system_clock::from_time_t(1700090000);
  // The expected text comes from the same formatter and the default locale, so the check holds in
  // any time zone and language.
  EXPECT_EQ(list->info1Views()[0]->text().toStdString(), ui::mediaListDateText(date, QLocale()));
  EXPECT_EQ(m.getSelectedName(), "Arp Idea.mid");
  EXPECT_EQ(playTitle(m), "Play");
  shoot("list");

  // The sort button steps through its four modes, the selected file staying selected.
  select(m, "Bells.flac");
  // Names is the mode at the start, so the first click gives dates and the fourth comes back to
  // names. Dates run newest first and lengths longest first (12.5, 3.0, 0.6 s). By type the MIDI
  // file leads, and the two audio files stay as the length sort left them.
  const std::pair<const char*, std::vector<std::string>> sorts[] = {
      {"Sorted Dates", {"Arp Idea.mid", "Bells.flac", "Night Drive.wav"}},
      {"Sorted Lengths", {"Night Drive.wav", "Arp Idea.mid", "Bells.flac"}},
      {"Sorted Types", {"Arp Idea.mid", "Night Drive.wav", "Bells.flac"}},
      {"Sorted Names", {"Arp Idea.mid", "Bells.flac", "Night Drive.wav"}},
  };
  for (const auto& [title, order] : sorts) {
    click(m.sortButton());
    EXPECT_EQ(qobject_cast<DigiButton*>(m.sortButton())->digiTitleString().toStdString(), title);
    EXPECT_EQ(names(m), order) << title;
    // Bells.flac moves from row 1 to row 2 and back as the order changes, so the selection has to
    // follow the file and not the row number.
    EXPECT_EQ(m.getSelectedName(), "Bells.flac");
  }
}

TEST_P(MediaLibrary, AFileOpenedFromOutsideIsShownSelected) {
  // Two-digit numbers make the name order equal the number order, so Take 20.wav is row 20. At 25
  // pixels a row the 24 rows take 600 pixels, more than the phone's 280 pixel view can show.
  for (int i = 0; i < 24; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Take %02d.wav", i);
    ASSERT_TRUE(test::writeTone(file(name), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 0.1));
  }
  MediaViewController& m = show();
  main().selectName("Take 20.wav");
  EXPECT_EQ(m.getSelectedName(), "Take 20.wav");
  // Its row is in view.
  const int offset = m.scrollView()->verticalScrollBar()->value();
  // Row 20 spans 500 to 525 in list coordinates; the two checks ask that the whole row lies
  // between the scroll offset and the lower edge of the viewport.
  const int top = 20 * 25;
  EXPECT_GE(top, offset);
  EXPECT_LE(top + 25, offset + m.scrollView()->viewport()->height());
  // A row already in view does not move the list.
  main().selectName("Take 19.wav");
  EXPECT_EQ(m.scrollView()->verticalScrollBar()->value(), offset);

  // A name that is not listed (a copy that failed) selects nothing, so nothing else is renamed.
  main().selectName("Take 99.wav");
  EXPECT_EQ(m.getSelectedName(), std::nullopt);
  m.rename(nullptr);
  // The screen may have no rename button, so a null one passes; where there is one, it must not be
  // disabled as it would be during a rename.
  EXPECT_TRUE(m.renameButton() == nullptr || m.renameButton()->isEnabled()) << "no rename began";
  EXPECT_FALSE(m.renameFile("Take 99.wav"));
}

TEST_P(MediaLibrary, AnAudioPreviewIsHeardInTheOutputToItsEnd) {
  std::filesystem::copy_file(FENZ_AUDIO_FIXTURE_DIR "/preview.flac", file("Bells.flac"));
  MediaViewController& m = show();
  PreviewPlayer& player = main().audioManager()->previewPlayer();
  click(m.playButton());
  ASSERT_TRUE(m.isPlayingAudio());
  EXPECT_EQ(playTitle(m), "Stop");
  shoot("playing");

  // The engine is silent, so what leaves is the file itself, frame for frame.
  std::vector<int16_t> heard;
  // The event loop lets the player read the file while the condition steps the output. Both must
  // move, or the preview never ends; after 10 s the wait gives up.
  const bool ended = test::runEventLoopUntil(
      [&] {
        if (!m.isPlayingAudio()) return true;
        // A block is taken only when the reader is at least 512 frames ahead or has read
        // everything. With 1024 frames mixed, for example, 1536 must have been read. Stepping
        // sooner would cause underruns, and the gaps would spoil the comparison with the file.
        if (player.allRead() || player.framesRead() >= player.framesMixed() + 512) {
          std::vector<int16_t> buf(512 * 2);
          app->output->step(512, buf.data());
          heard.insert(heard.end(), buf.begin(), buf.end());
        }
        return false;
      },
      10.0);
  ASSERT_TRUE(ended);
  EXPECT_EQ(playTitle(m), "Play");
  EXPECT_EQ(player.underruns(), 0u);
  SF_INFO info{};
  SNDFILE* f = sf_open(FENZ_AUDIO_FIXTURE_DIR "/preview.flac", SFM_READ, &info);
  ASSERT_NE(f, nullptr);
  // Room for two samples a frame: sf_readf_short writes one sample per channel, so the fixture
  // must not have more than two channels.
  std::vector<int16_t> written(static_cast<size_t>(info.frames) * 2);
  sf_readf_short(f, written.data(), info.frames);
  sf_close(f);
  // The output leaves in blocks of 512 frames, so more may be heard than the file holds.
  // std::equal with three iterators does not check the end of heard, so a shorter result has to
  // stop here.
  ASSERT_GE(heard.size(), written.size());
  EXPECT_TRUE(std::equal(written.begin(), written.end(), heard.begin()));

  // Play again, then Play stops it.
  click(m.playButton());
  EXPECT_TRUE(m.isPlayingAudio());
  click(m.playButton());
  EXPECT_FALSE(m.isPlayingAudio());
  EXPECT_FALSE(player.isPlaying());
  EXPECT_EQ(playTitle(m), "Play");
}

TEST_P(MediaLibrary, AMidiPreviewPlaysWithItsSoundAndGivesTheSoundBack) {
  clock = std::make_unique<test::FakeUiClock>();
  // Read before any preview starts; each later stage must come back to this value.
  const float before = cutoff();
  // Notes from 0.5 s to 2.5 s: the preview lasts 2 s of events and 2 s more.
  test::writeBytes(file("Sketch.mid"),
                   test::midiFile({{"Lead", "", {{960, 60, 960}, {3840, 67, 960}}, soundWithCutoff(0.123f)}}));
  MediaViewController& m = show();
  AudioSequencer* preview = rack().getSequencer(MediaViewController::kPreviewSlot);

  click(m.playButton());
  ASSERT_TRUE(m.isPlayingMidi());
  EXPECT_EQ(tapeCalls, std::vector<std::string>{"stop"}) << "the tape gives the engine's sequencer up first";
  EXPECT_TRUE(preview->seqInPlay());
  EXPECT_EQ(playTitle(m), "Stop");
  EXPECT_FLOAT_EQ(cutoff(), 0.123f) << "the file's own sound";
  app->render(4096);
  // The preview lasts 4 s, so it still plays at 3.9 s and is over at 4.1 s.
  clock->advance(3.9);
  EXPECT_TRUE(m.isPlayingMidi());
  clock->advance(0.2);
  EXPECT_FALSE(m.isPlayingMidi());
  EXPECT_FALSE(preview->seqInPlay());
  EXPECT_EQ(playTitle(m), "Play");
  EXPECT_FLOAT_EQ(cutoff(), before) << "the sound of before is back at the end";

  // Stopped by hand, the file's sound stays a second while the last notes release.
  click(m.playButton());
  EXPECT_FLOAT_EQ(cutoff(), 0.123f);
  click(m.playButton());
  EXPECT_FALSE(m.isPlayingMidi());
  // The wait is one second from the stop: the file's sound is still there at 0.9 s and gone at 1.1
  // s.
  clock->advance(0.9);
  EXPECT_FLOAT_EQ(cutoff(), 0.123f);
  clock->advance(0.2);
  EXPECT_FLOAT_EQ(cutoff(), before);

  // A preview started while the sound waits to come back gives it back first: the sound of before
  // is never lost to a file's.
  click(m.playButton());
  // No time passes between these clicks, so the third comes while the file's cutoff of 0.123 is
  // still set. Were that taken as the sound to restore, the last check would find 0.123.
  click(m.playButton());
  click(m.playButton());
  EXPECT_TRUE(m.isPlayingMidi());
  // Ten seconds cover the 4 s preview that the third click started, including its return of the
  // sound.
  clock->advance(10.0);
  EXPECT_FLOAT_EQ(cutoff(), before);
}

TEST_P(MediaLibrary, TheTrackSheetChoosesWhatPlaysAndWhatIsLoaded) {
  clock = std::make_unique<test::FakeUiClock>();
  // Conductor has no notes and is not offered, so four tracks give three buttons, and button 1 is
  // Lead although Lead is the third track of the file.
  test::writeBytes(file("Band.mid"), test::midiFile({
                                         {"Conductor", "", {}, ""},
                                         {"Bass", "Synth Bass", {{0, 40, 960, 0}}, ""},
                                         {"Lead", "", {{480, 72, 960, 1}}, ""},
                                         {"", "", {{0, 50, 960, 2}}, ""},
                                     }));
  MediaViewController& m = show();
  click(m.playButton());
  ChoiceSheet* sheet = m.trackSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->title(), "Select Track from MIDI File");
  ASSERT_EQ(sheet->buttonTitles().size(), 3);
  EXPECT_EQ(sheet->buttonTitles()[0], "Bass (Synth Bass)");
  EXPECT_EQ(sheet->buttonTitles()[1], "Lead");
  EXPECT_TRUE(sheet->buttonTitles()[2].startsWith("Track ")) << sheet->buttonTitles()[2].toStdString();
  EXPECT_FALSE(m.isPlayingMidi()) << "nothing plays before a track is chosen";
  shoot("tracksheet");
  click(sheet->button(1));
  ASSERT_TRUE(m.isPlayingMidi());
  AudioSequencer* preview = rack().getSequencer(MediaViewController::kPreviewSlot);
  for (int i = 0; i < preview->getCountTracks(); ++i) {
    SeqTrack* t = preview->getTrack(i);
    if (AudioSequencer::hasEvents(t)) {
      // The other tracks stay in the sequencer and are muted, so the chosen one is heard alone.
      // Tracks without events are skipped, since their mute state changes nothing.
      EXPECT_EQ(t->muted, AudioSequencer::getTrackName(t) != "Lead") << i;
    }
  }
  click(m.playButton());

  // Loaded, the chosen track of the spare slot goes to the tape; put away, nothing does.
  tapeCalls.clear();
  AudioSequencer* spare = rack().getSequencer(MediaViewController::kLoadSlot);
  click(m.loadButton());
  ASSERT_NE(m.trackSheet(), nullptr);
  m.trackSheet()->dismiss();
  EXPECT_TRUE(tapeCalls.empty());
  click(m.loadButton());
  ASSERT_NE(m.trackSheet(), nullptr);
  click(m.trackSheet()->button(1));
  EXPECT_EQ(tapeCalls, std::vector<std::string>{"midi Lead"});
  // The slot must still hold the sequencer seen before loading: the screen only hands the track
  // over, and any exchange of sequencers is left to the tape.
  EXPECT_EQ(rack().getSequencer(MediaViewController::kLoadSlot), spare) << "the tape swaps, not the library";
}

TEST_P(MediaLibrary, LoadHandsTheFileToTheTapeButNotWhileATakeRecords) {
  ASSERT_TRUE(test::writeTone(file("Take.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 0.5));
  test::writeBytes(file("Riff.mid"), test::midiFile({{"Riff", "", {{0, 60, 960}}, ""}}));
  test::writeBytes(file("Silent.mid"), test::midiFile({{"Nothing", "", {}, ""}}));
  MediaViewController& m = show();
  AudioSequencer* take = rack().getSequencer(MediaViewController::kTakeSlot);

  select(m, "Silent.mid");
  click(m.loadButton());
  EXPECT_TRUE(tapeCalls.empty()) << "a file without notes is never the tape's take";
  EXPECT_EQ(rack().getSequencer(MediaViewController::kLoadSlot)->getCountTracks(), 0);

  // While a take records, neither Load nor Play touches the tape or the sequencers.
  AudioManager& audio = *main().audioManager();
  // The count is taken before recording starts, so the check below shows whether a refused Play
  // loaded its file into the preview slot.
  const int previewTracks = rack().getSequencer(MediaViewController::kPreviewSlot)->getCountTracks();
  audio.startRecord();
  for (const char* name : {"Take.wav", "Riff.mid"}) {
    select(m, name);
    click(m.loadButton());
    click(m.playButton());
    EXPECT_FALSE(m.isPlayingAudio() || m.isPlayingMidi()) << name;
  }
  // Not even a stop may reach the tape, although starting a MIDI preview otherwise sends one.
  EXPECT_TRUE(tapeCalls.empty());
  EXPECT_EQ(rack().getSequencer(MediaViewController::kTakeSlot), take);
  EXPECT_EQ(rack().getSequencer(MediaViewController::kLoadSlot)->getCountTracks(), 0);
  EXPECT_EQ(rack().getSequencer(MediaViewController::kPreviewSlot)->getCountTracks(), previewTracks);
  audio.stopRecord();

  select(m, "Take.wav");
  click(m.loadButton());
  select(m, "Riff.mid");
  click(m.loadButton());
  // The same two files are accepted once recording has stopped, in the order they were loaded.
  // Riff.mid has a single track with notes and goes over without a track sheet.
  EXPECT_EQ(tapeCalls, (std::vector<std::string>{"audio Take.wav", "midi Riff"}));
}

TEST_P(MediaLibrary, DeleteAsksFirst) {
  ASSERT_TRUE(test::writeTone(file("Keep.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 0.2));
  ASSERT_TRUE(test::writeTone(file("Old Take.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 0.2));
  MediaViewController& m = show();
  select(m, "Old Take.wav");
  click(m.deleteButton());
  ActionSheet* sheet = m.deleteSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->title(), "Do you really want to delete Old Take.wav ?");
  ASSERT_EQ(sheet->numberOfButtons(), 2);
  EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->destructiveButtonIndex()), "Delete");
  EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), "Cancel");
  shoot("delete");
  click(sheet->button(sheet->cancelButtonIndex()));
  EXPECT_TRUE(exists("Old Take.wav"));
  click(m.deleteButton());
  // The sheet is asked for anew, since the first one has given its answer and its pointer must not
  // be used again.
  click(m.deleteSheet()->button(m.deleteSheet()->destructiveButtonIndex()));
  EXPECT_FALSE(exists("Old Take.wav"));
  EXPECT_EQ(names(m), std::vector<std::string>{"Keep.wav"});
}

TEST_P(MediaLibrary, RenameInPlace) {
  struct Case {
    const char* typed;
    const char* selected;  // the name afterwards
    std::vector<std::string> files;
  };
  // The files column is sorted by name because it is compared both with the folder and with the
  // list. A refused name leaves Take.wav in place and selected.
  const Case cases[] = {
      {"Night Drive", "Night Drive.wav", {"Night Drive.wav", "Other.wav"}},
      {"../Take", "Take.wav", {"Other.wav", "Take.wav"}},
      {".Take", "Take.wav", {"Other.wav", "Take.wav"}},
      {"Other", "Take.wav", {"Other.wav", "Take.wav"}},  // never over another file
      {"Take", "Take.wav", {"Other.wav", "Take.wav"}},
  };
  MediaViewController& m = show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each case starts from the same two files, as the first one leaves Night Drive.wav behind.
    // The screen is already showing, so loadFileList() has to read the folder again.
    for (const auto& e : std::filesystem::directory_iterator(mediaDir())) std::filesystem::remove(e.path());
    ASSERT_TRUE(test::writeTone(file("Take.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 0.2));
    ASSERT_TRUE(test::writeTone(file("Other.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 0.3));
    m.loadFileList();
    select(m, "Take.wav");
    click(m.renameButton());
    EXPECT_FALSE(m.loadButton()->isEnabled()) << "the other buttons wait for the name";
    // Other.wav sorts before Take.wav, which puts the file being renamed in row 1.
    QLineEdit* field = m.listView()->nameViews()[1];
    ASSERT_TRUE(field->isEnabled());
    if (std::string(c.typed) == "Night Drive") shoot("rename");
    field->setText(QString::fromUtf8(c.typed));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(m.loadButton()->isEnabled());
    EXPECT_FALSE(m.listView()->nameViews()[0]->isEnabled() || m.listView()->nameViews()[1]->isEnabled());
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(mediaDir())) files.push_back(e.path().filename());
    // A directory iterator gives its entries in no particular order.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, c.files);
    EXPECT_EQ(m.getSelectedName(), c.selected);
    // Night Drive.wav belongs above Other.wav, so a successful rename also has to move the row to
    // its sorted place.
    EXPECT_EQ(names(m), c.files);
  }
}

TEST_P(MediaLibrary, AnEmptyNameIsNeverReturnedAndATouchElsewhereEndsTheRename) {
  ASSERT_TRUE(test::writeTone(file("Take.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 0.2));
  ASSERT_TRUE(test::writeTone(file("Zed.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 0.2));
  MediaViewController& m = show();
  ASSERT_TRUE(m.renameFile("Take.wav"));
  QLineEdit* field = m.listView()->nameViews()[0];
  field->clear();
  QTest::keyClick(field, Qt::Key_Return);
  // Load stays disabled as long as the rename is open, which makes it the sign that Return did not
  // end it.
  EXPECT_FALSE(m.loadButton()->isEnabled()) << "the field takes no Return without a name";
  // Touching the other row ends the rename; nothing is renamed.
  QTest::mouseClick(m.listView(), Qt::LeftButton, {}, QPoint(40, 25 + 12));
  EXPECT_TRUE(m.loadButton()->isEnabled());
  EXPECT_TRUE(exists("Take.wav"));
  EXPECT_EQ(names(m), (std::vector<std::string>{"Take.wav", "Zed.wav"}));
}

TEST_P(MediaLibrary, TheProgramEndsWhileANameIsTyped) {
  ASSERT_TRUE(test::writeTone(file("Take.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 0.2));
  MediaViewController& m = show();
  ASSERT_TRUE(m.renameFile("Take.wav"));
  m.listView()->nameViews()[0]->setText("Half typed");
  // The screen's view goes with the field still open (as when the window closes): the field's end
  // of editing must not read the list that is going, and nothing is renamed.
  delete m.view();
  QCoreApplication::processEvents();
  // Without its view the screen reports no list view, while the file list it keeps can still be
  // read.
  EXPECT_EQ(m.listView(), nullptr);
  EXPECT_EQ(names(m), std::vector<std::string>{"Take.wav"});
  EXPECT_TRUE(exists("Take.wav"));
}

// Runs every test of the fixture twice; GetParam() hands the family to the harness. The generator
// names the runs, as in BothFamilies/MediaLibrary.DeleteAsksFirst/Phone.
INSTANTIATE_TEST_SUITE_P(BothFamilies, MediaLibrary, testing::Values(DeviceFamily::kPhone, DeviceFamily::kTablet),
                         [](const auto& info) { return info.param == DeviceFamily::kPhone ? "Phone" : "Tablet"; });

}  // namespace
