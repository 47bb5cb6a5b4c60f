// The sound page in the whole application: reached from the main screen, choosing loads, and
// sounds and banks leave by mail and into the media folder as patch files that load back.
#include <sys/stat.h>

#include "app/device/MainSettings.h"
#include "app/screens/sound/PatchExport.h"
#include "app/screens/sound/PatchListRules.h"
#include "app/screens/sound/SoundTestKit.h"

namespace {

using namespace fenz;
using namespace fenz::test;

using AtStart = SoundScreens;

// On the tablet the sound page is the last view controller as soon as the program has started. The
// phone has not built it by then, so its slot is still null until the menu button is clicked. From
// the click on, both families must behave alike.
TEST_P(AtStart, TheTabletShowsTheSoundPageWithLoadLitAndBothMenusReachTheSoundScreens) {
  if (!phone()) {
    EXPECT_NE(dynamic_cast<SoundViewController*>(main().lastViewController()), nullptr);
    EXPECT_TRUE(main().menuButton(MenuRole::kSound)->property("lit").toBool());
    EXPECT_EQ(main().menuButton(MenuRole::kSound)->text(), "  Load");
  } else {
    EXPECT_EQ(main().screen(ScreenSlot::kSounds), nullptr) << "made when first shown";
    EXPECT_EQ(main().menuButton(MenuRole::kSound)->text(), "  Snd");
  }
  EXPECT_TRUE(main().menuButton(MenuRole::kSound)->isEnabled());
  // The menu button shows the sound page, and selectSound marks its program.
  click(main().menuButton(MenuRole::kSound));
  auto* page = dynamic_cast<SoundViewController*>(main().lastViewController());
  ASSERT_NE(page, nullptr);
  main().selectSound(100);
  EXPECT_EQ(page->soundIdx(), 100);
  main().showITunesView(nullptr);
  EXPECT_NE(dynamic_cast<ITunesPatchViewController*>(main().lastViewController()), nullptr);
  // The patch-file list keeps the Sound button lit, as it is reached as part of the sound screens
  // and has no lit button of its own here.
  EXPECT_TRUE(main().menuButton(MenuRole::kSound)->property("lit").toBool());
}

// A TEST_P suite runs only through an instantiation, which repeats every test of the suite for
// each family; phone() tells them apart inside a test.
INSTANTIATE_TEST_SUITE_P(Families, AtStart, testing::Values(ui::DeviceFamily::kTablet, ui::DeviceFamily::kPhone),
                         familyName);

// Starts each test with the sound page already shown. Exports go through exportVia, which leaves
// no sheet behind, so a test can export several times in a row.
class SoundPage : public SoundScreens {
 protected:
  // The base must run first, because sounds() needs the started program. A null page is a fatal
  // failure here, and googletest then skips the test body, so the tests can use page unchecked.
  void SetUp() override {
    SoundScreens::SetUp();
    page = sounds();
    ASSERT_NE(page, nullptr);
  }
  // The export sheet of the sound page's button, answered with title.
  void exportVia(DigiButton* button, const char* title) {
    click(button);
    ActionSheet* sheet = page->exportSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->parentWidget(), main().view()) << "shown over the main screen";
    answerSheet(sheet, QString::fromUtf8(title));
    // A deferred deletion waits for the event loop, which this helper does not enter. Delivering
    // it by hand lets the closed sheet go now, so the next export starts without one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page->exportSheet(), nullptr);
  }
  // Read from the rack at each call, so after saveEditsToBank it gives the new name, not the one
  // the test began with.
  std::string title(int program) { return rack().getProgramTitle(program, 0); }

  SoundViewController* page = nullptr;
};

TEST_P(SoundPage, TheMainScreenShowsItWithItsExportRow) {
  EXPECT_EQ(main().lastViewController(), page);
  EXPECT_TRUE(main().menuButton(MenuRole::kSound)->isEnabled());
  EXPECT_TRUE(main().menuButton(MenuRole::kSound)->property("lit").toBool());
  // The phone stacks 40 points above the page, 200 of page and 80 of keyboard, 320 in all. The
  // tablet's page starts at x 528 and is 496 wide, so it ends at 1024.
  EXPECT_EQ(page->view()->size(), phone() ? QSize(480, 200) : QSize(496, 200));
  EXPECT_EQ(page->view()->pos(), phone() ? QPoint(0, 40) : QPoint(528, 50));
  // The phone's keyboard stands under it at 80 points.
  if (phone()) {
    EXPECT_EQ(main().keysView()->height(), 80);
  }
  EXPECT_STREQ(page->emailLabel()->digiTitle(), "Export:");
  EXPECT_FALSE(page->emailLabel()->hasFrame());
  for (auto [b, t] : {std::pair{page->emailSoundButton(), "Sound"}, std::pair{page->emailBankButton(), "Bank"},
                      std::pair{page->importButton(), "Import"}}) {
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->digiTitle(), t);
    EXPECT_TRUE(b->dark());
  }
  ASSERT_NE(page->factoryBankSelect(), nullptr);  // every bank can be loaded
  // Every part stands inside the view, in the middle on the tablet's wider panel.
  const QRect inside = page->view()->rect();
  // A widget's geometry is in its parent's coordinates, so only direct children can be compared
  // with the view's own rectangle.
  for (QWidget* w : page->view()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    EXPECT_TRUE(inside.contains(w->geometry())) << w->objectName().toStdString();
  // The tablet's view is 16 points wider than the phone's, 496 against 480, and half of that moves
  // the selector from 12 to 20.
  EXPECT_EQ(page->userBankSelect()->x(), phone() ? 12 : 20);
}

TEST_P(SoundPage, ChoosingAProgramLoadsItAndTheStartMarksTheStoredOne) {
  click(page->userBankSelect()->digiInc());  // User 2
  // A bank holds 32 programs and a row four buttons. User 2 starts at 64, and row 1, column 2 is
  // slot 1 * 4 + 2 = 6, which gives program 70.
  click(page->soundButton(1, 2));            // slot 6: program 70
  EXPECT_EQ(main().currentPrgIdx(), 70);
  EXPECT_EQ(rack().getCodingInstrument(0), rack().getProgramCoding(70, 0)) << "the program is loaded";
  // The choice must also reach the settings, as that is what a page made later opens on.
  EXPECT_EQ(initialProgram(app->install.settings, 0), 70);
  EXPECT_TRUE(page->soundButton(1, 2)->inverse());

  // A program selected elsewhere (a MIDI program change) moves the mark.
  main().setCurrentPrgIdx(150);
  main().selectProgram(150, 0);
  EXPECT_EQ(page->soundIdx(), 150);
  EXPECT_FALSE(page->isUserBank());
  // 150 / 32 is 4 with 22 left over: the bank index counts whole banks from program 0, and 22 is
  // the slot within the bank.
  EXPECT_EQ(page->factoryBankIdx(), 4);

  // A page made afresh opens on the stored choice.
  SoundViewController fresh;
  fresh.setMainViewController(&main());
  fresh.view();
  EXPECT_EQ(fresh.soundIdx(), 150);
  // A page holds 12 sounds, so slot 22 is on page 22 / 12 = 1, the second one.
  EXPECT_EQ(fresh.pageIdx(), (150 % 32) / 12);
}

TEST_P(SoundPage, TheExportSheetOffersMailAndTheMediaFolderAndCancelDoesNothing) {
  click(page->emailSoundButton());
  ActionSheet* sheet = page->exportSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->title(), "Export Sound");
  ASSERT_EQ(sheet->numberOfButtons(), 3);
  EXPECT_EQ(sheet->buttonTitleAtIndex(0), "Email");
  EXPECT_EQ(sheet->buttonTitleAtIndex(1), "Media Folder");
  // Looked up through cancelButtonIndex, so the check holds for whichever place the sheet gives
  // its cancel button.
  EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), "Cancel");
  answerSheet(sheet, "Cancel");
  click(page->emailBankButton());
  ASSERT_NE(page->exportSheet(), nullptr);
  EXPECT_EQ(page->exportSheet()->title(), "Export Bank");
  // Escape must count as Cancel. The two checks after it cover both sheets, since neither way out
  // may leave a file or a message.
  QTest::keyClick(page->exportSheet(), Qt::Key_Escape);
  EXPECT_TRUE(mediaFiles().empty());
  EXPECT_TRUE(mail.sent.empty());
}

TEST_P(SoundPage, ASoundGoesIntoTheMediaFolderAsItIsEditedUnderAFreeName) {
  click(page->soundButton(0, 1));  // program 1
  // The edit changes only the sound being played; program 1 in the bank keeps its stored text, so
  // the two can be told apart.
  rack().setParamIdx(kCutoff, 0, 0.125f, 0);
  const std::string edited = rack().getCodingInstrument(0);
  // Guards the test itself: if the edit changed nothing, exporting the stored sound by mistake
  // would pass as well.
  ASSERT_NE(edited, rack().getProgramCoding(1, 0));
  exportVia(page->emailSoundButton(), "Media Folder");
  exportVia(page->emailSoundButton(), "Media Folder");
  const std::string name = title(1);
  // The second export finds the name taken and adds 1 to the stem instead of overwriting. In the
  // sorted list '.' comes before '1', so the plain name is first.
  EXPECT_EQ(mediaFiles(), (std::vector<std::string>{name + ".fenz", name + "1.fenz"}));
  // The file is the edited sound's text, compressed and encoded, and nothing else.
  for (const std::string& f : mediaFiles()) {
    EXPECT_EQ(readBytes(media(f)), *patch::encodePatch(edited)) << f;
    EXPECT_EQ(decodePatch(readBytes(media(f))), edited) << f;
  }
  struct stat st {};
  ASSERT_EQ(stat(media(name + ".fenz").c_str(), &st), 0);
  // The mask drops the file-type bits and keeps the permissions: the owner may read and write,
  // everyone else may read.
  EXPECT_EQ(st.st_mode & 0777, 0644u) << "the user's to share";
}

TEST_P(SoundPage, ABankExportedTwiceGivesSixtyFourFilesOfItsStoredSounds) {
  click(page->userBankSelect()->digiInc());   // User 2: programs 64 to 95
  rack().setParamIdx(kCutoff, 0, 0.125f, 0);  // an edit is not a stored sound
  exportVia(page->emailBankButton(), "Media Folder");
  exportVia(page->emailBankButton(), "Media Folder");
  const std::vector<std::string> files = mediaFiles();
  // Two exports of 32 programs make 64 files, so no copy overwrote another, not even where two
  // titles give the same file name.
  EXPECT_EQ(files.size(), 64u);
  // Each stored program is there twice, the second time under a numbered name.
  for (int n = 64; n < 96; ++n) {
    const std::string want = rack().getProgramCoding(n, 0);
    int copies = 0;
    // rfind with position 0 matches only at the start, so this is a prefix test that accepts both
    // the plain and the numbered name. The decoded text must match too, as one stem can begin
    // another sound's name.
    for (const std::string& f : files)
      if (f.rfind(patch::nameStem(patch::patchFileName(title(n))), 0) == 0 && decodePatch(readBytes(media(f))) == want)
        ++copies;
    // At least two rather than exactly two, because sounds with the same text and a shared
    // beginning of the name would each count the other's files.
    EXPECT_GE(copies, 2) << n << " " << title(n);
  }
}

TEST_P(SoundPage, AnExportedSoundLoadsBackFromThePatchList) {
  click(page->soundButton(0, 2));  // program 2
  rack().setParamIdx(kCutoff, 0, 0.125f, 0);
  const std::string exported = rack().getCodingInstrument(0);
  exportVia(page->emailSoundButton(), "Media Folder");
  click(page->soundButton(0, 3));  // another sound
  // Makes sure the rack now holds something else; otherwise the load could do nothing and the
  // comparison at the end would still pass.
  ASSERT_NE(rack().getCodingInstrument(0), exported);

  click(page->importButton());
  auto* list = dynamic_cast<ITunesPatchViewController*>(main().lastViewController());
  ASSERT_NE(list, nullptr) << "Import opens the patch-file list";
  EXPECT_TRUE(main().menuButton(MenuRole::kSound)->property("lit").toBool());
  list->selectName(title(2) + ".fenz");
  click(list->loadButton());
  // The click only starts the load, so the event loop has to run until the list is no longer
  // loading, for ten seconds at most.
  ASSERT_TRUE(loaded(list));
  EXPECT_EQ(rack().getCodingInstrument(0), exported);
  EXPECT_FLOAT_EQ(rack().getParamIdx(kCutoff, 0, 0), 0.125f);
  EXPECT_EQ(main().lastViewController(), page) << "the sound page again";
  EXPECT_TRUE(app->alerts.shown.empty());
}

TEST_P(SoundPage, ASoundAndABankByMail) {
  click(page->soundButton(1, 0));  // program 4
  // Stored before the cutoff is changed, so program 4 has the new name while the edit stays out of
  // the bank. The sound's mail must carry the edit and the bank's mail must not.
  rack().saveEditsToBank(4, "Warm Pad", 0);
  rack().setParamIdx(kCutoff, 0, 0.125f, 0);
  const std::string edited = rack().getCodingInstrument(0);
  exportVia(page->emailSoundButton(), "Email");
  ASSERT_EQ(mail.sent.size(), 1u);
  // This refers into mail.sent, and the next export's push_back may move the messages, so m must
  // not be used after the bank is mailed.
  const MailMessage& m = mail.sent[0];
  // The mail of a single sound percent-encodes the title in the subject, the body and the file
  // name: the space becomes %20.
  EXPECT_EQ(m.subject, "Warm%20Pad");
  EXPECT_EQ(m.body, "<HTML><head></head><body><h4>Zive Rozor OREV</h4><p>Sound patch Warm%20Pad</p></body></HTML>");
  EXPECT_TRUE(m.html);
  ASSERT_EQ(m.attachments.size(), 1u);
  EXPECT_EQ(m.attachments[0].fileName, "Warm%20Pad.fenz");
  EXPECT_EQ(m.attachments[0].mimeType, "binary/octet-stream");
  EXPECT_EQ(decodePatch(std::string(m.attachments[0].data.begin(), m.attachments[0].data.end())), edited);

  exportVia(page->emailBankButton(), "Email");
  ASSERT_EQ(mail.sent.size(), 2u);
  const MailMessage& bank = mail.sent[1];
  EXPECT_EQ(bank.subject, "Zive Rozor OREV Bank");
  EXPECT_EQ(bank.body, "<HTML><head></head><body><h4>Zive Rozor OREV Bank</h4></body></HTML>");
  ASSERT_EQ(bank.attachments.size(), 32u);
  // No bank was changed in this test, so the page is on the first one and attachment k is program
  // k, with its stored text.
  for (int k = 0; k < 32; ++k) {
    const MailAttachment& a = bank.attachments[static_cast<size_t>(k)];
    EXPECT_EQ(a.fileName, patch::patchFileName(title(k))) << k;
    EXPECT_EQ(decodePatch(std::string(a.data.begin(), a.data.end())), rack().getProgramCoding(k, 0)) << k;
  }
  EXPECT_EQ(bank.attachments[4].fileName, "Warm Pad.fenz") << "the bank's names as they stand";
  EXPECT_TRUE(mediaFiles().empty());
}

TEST_P(SoundPage, MailThatNoProgramTakesIsSavedAndTheUserToldWhere) {
  mail.answer = {MailOutcome::kSavedAsFile, media("Warm.eml"), "no mail client"};
  exportVia(page->emailSoundButton(), "Email");
  // The alert may come only once the event loop runs, so it is waited for instead of being checked
  // at once.
  ASSERT_TRUE(runEventLoopUntil([&] { return !app->alerts.shown.empty(); }, 5.0));
  EXPECT_TRUE(app->alerts.shown[0].message.contains("Warm.eml")) << app->alerts.shown[0].message.toStdString();
  // Without a way to mail, nothing is sent and nothing said.
  mail.available = false;
  app->alerts.shown.clear();
  exportVia(page->emailSoundButton(), "Email");
  // Still the one message from the first export: the composer was not asked to send again.
  EXPECT_EQ(mail.sent.size(), 1u);
  EXPECT_TRUE(app->alerts.shown.empty());
}

TEST_P(SoundPage, TitlesBecomeSafeFileNamesAndStayUtf8EndToEnd) {
  // Each title is checked in three forms: as stored, as a file in the media folder and as a mail
  // attachment. For "../x" the leading dots go and the slash becomes "_" in the folder but %2F in
  // the mail. The accented letter is two UTF-8 bytes, so mail writes it as %C3%A9. An empty title
  // becomes Untitled in both.
  struct Case {
    const char* title;
    const char* file;
    const char* mailed;
  } cases[] = {
      {kCafe, "Caf\xc3\xa9.fenz", "Caf%C3%A9.fenz"},
      {"", "Untitled.fenz", "Untitled.fenz"},
      {"../x", "_x.fenz", "%2Fx.fenz"},
      {"a/b", "a_b.fenz", "a%2Fb.fenz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Each case starts with an empty folder, so a file left by an earlier case can neither add a
    // number to the name nor appear in the list.
    std::filesystem::remove_all(mediaDir());
    std::filesystem::create_directories(mediaDir());
    mail.sent.clear();
    // Program 32 is slot 0 of the second bank, so after selectSound its title is on button (0, 0).
    // updateController then refreshes the titles.
    rack().saveEditsToBank(32, c.title, 0);
    page->selectSound(32);
    page->updateController();
    EXPECT_EQ(page->soundButton(0, 0)->digiTitleString().toStdString(), c.title) << "shown as stored";
    exportVia(page->emailSoundButton(), "Media Folder");
    EXPECT_EQ(mediaFiles(), std::vector<std::string>{c.file});
    exportVia(page->emailSoundButton(), "Email");
    ASSERT_EQ(mail.sent.size(), 1u);
    EXPECT_EQ(mail.sent[0].attachments[0].fileName, c.mailed);
  }
  // Nothing was ever written outside the media folder.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(mediaDir()).parent_path() / "x.fenz"));
  EXPECT_TRUE(app->alerts.shown.empty());
}

TEST_P(SoundPage, AFolderThatCannotBeWrittenIsLoggedAndTheUserTold) {
  // A file where the media folder should be: nothing can be written into it.
  std::filesystem::remove_all(mediaDir());
  // Creating the folder must fail as well as writing into it, since a regular file already has its
  // name.
  writeBytes(mediaDir(), "not a folder");
  const std::string before = rack().getCodingInstrument(0);
  exportVia(page->emailSoundButton(), "Media Folder");
  // The ": " that ends the date and the line break pin the whole message, so a longer text
  // containing these words would not match.
  EXPECT_NE(log().find(": Cannot save patch\n"), std::string::npos) << log();
  ASSERT_EQ(app->alerts.shown.size(), 1u);
  EXPECT_TRUE(app->alerts.shown[0].message.startsWith("The sound could not be saved into the media folder"))
      << app->alerts.shown[0].message.toStdString();
  exportVia(page->emailBankButton(), "Media Folder");
  // The bank export must try all its sounds and then report once with the count; an alert for each
  // sound would make 33 here.
  ASSERT_EQ(app->alerts.shown.size(), 2u) << "one message for the whole bank";
  EXPECT_TRUE(app->alerts.shown[1].message.startsWith("32 of the bank's 32 sounds"))
      << app->alerts.shown[1].message.toStdString();
  EXPECT_EQ(rack().getCodingInstrument(0), before);
  // The failed exports must also leave the file in the folder's place as it was.
  EXPECT_EQ(readBytes(mediaDir()), "not a folder");
}

// Separate from the AtStart instantiation, because SoundPage is a suite of its own and would not
// run without this.
INSTANTIATE_TEST_SUITE_P(Families, SoundPage, testing::Values(ui::DeviceFamily::kTablet, ui::DeviceFamily::kPhone),
                         familyName);

}  // namespace
