// The patch-file list in the whole application, over a real media folder: what it lists, sorting,
// loading (a damaged file changes nothing and says so once), renaming in place (the extension
// kept, never over another file, "/" refused) and deleting one file or all of them.
#include <fcntl.h>
#include <sys/stat.h>

#include <QLineEdit>

#include "app/screens/sound/PatchExport.h"
#include "app/screens/sound/SoundTestKit.h"
#include "ui/kvz/TextFieldDelegate.h"
#include "ui/views/MainView.h"

namespace {

using namespace fenz;
using namespace fenz::test;

// Fixture for the list tests: files are written into the media folder first, then list() shows the
// page over them, since the rows are those found when the list is shown.
class PatchList : public SoundScreens {
 protected:
  // A patch file of the stored program n, dated age seconds before a fixed moment.
  void patchOf(int n, const std::string& name, int age = 0) {
    writeBytes(media(name), *patch::encodePatch(rack().getProgramCoding(n, 0)));
    // The first entry, the access time, is left alone and the second sets the modification time:
    // age 30 gives 1699999970, so a larger age is an older file.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {1700000000 - age, 0}};
    // This has to follow the write, which would set the modification time to now.
    utimensat(AT_FDCWD, media(name).c_str(), times, 0);
  }
  // The list as shown, freshly read.
  ITunesPatchViewController* list() {
    ITunesPatchViewController* l = patches();
    EXPECT_NE(l, nullptr);
    return l;
  }
  // Names in the order the list holds them, so a comparison checks the sorting as well as the
  // contents.
  std::vector<std::string> rows(ITunesPatchViewController* l) {
    std::vector<std::string> out;
    for (const auto& r : l->fileList()) out.push_back(r->name());
    return out;
  }
  // The name field of the selected row. A row must be selected, because the index is used as it
  // comes.
  QLineEdit* field(ITunesPatchViewController* l) {
    return l->listView()->nameViews()[static_cast<size_t>(l->listView()->selIdx())];
  }
  // Renames the selected row as a user does: Rename, type, Return.
  void renameTo(ITunesPatchViewController* l, const QString& typed) {
    // A failed ASSERT in here leaves this helper alone; the calling test goes on.
    click(l->renameButton());
    ASSERT_TRUE(l->isRenaming());
    QLineEdit* f = field(l);
    ASSERT_TRUE(f->isEnabled());
    // Empties the field first, so the typed text replaces the old name instead of being added to
    // it.
    f->selectAll();
    QTest::keyClick(f, Qt::Key_Backspace);
    for (const QChar c : typed) {
      // The character travels as the event's text with no key code, so letters such as é arrive
      // like the plain ones.
      QTest::sendKeyEvent(QTest::Press, f, Qt::Key_unknown, QString(c), Qt::NoModifier);
      QTest::sendKeyEvent(QTest::Release, f, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    // Return, as the field's delegate hears it (an empty field's Return key does nothing).
    fenz::ui::textFieldDelegate(f)->textFieldShouldReturn(f);
    // Objects given to deleteLater are destroyed here and now, instead of waiting for an event
    // loop to come round.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_P(PatchList, ListsThePatchFilesOfTheFolderWithTheirDates) {
  patchOf(0, "Bass.fenz", 10);
  patchOf(1, "Lead.fenz", 20);
  writeBytes(media("take.wav"), "RIFF");
  writeBytes(media(".write-a1b2c3"), "half");  // a write in progress
  writeBytes(media("old.fenz.bak"), "x");
  // A folder with the right extension: the name alone must not be enough to be listed.
  std::filesystem::create_directories(media("Folder.fenz"));
  std::filesystem::create_directories(media("sub"));
  writeBytes(media("sub/Inner.fenz"), *patch::encodePatch("x"));
  // A named pipe also has the right name, but opening one to read waits until somebody writes to
  // it.
  mkfifo(media("Pipe.fenz").c_str(), 0644);

  ITunesPatchViewController* l = list();
  EXPECT_EQ(main().lastViewController(), l);
  EXPECT_TRUE(main().menuButton(MenuRole::kSound)->property("lit").toBool());
  if (phone()) {
    EXPECT_EQ(main().keysView()->parentWidget(), nullptr) << "no keyboard under the list";
  }
  EXPECT_EQ(rows(l), (std::vector<std::string>{"Bass.fenz", "Lead.fenz"}));
  for (const auto& r : l->fileList()) {
    EXPECT_FALSE(r->info1().empty()) << "its date";
    EXPECT_EQ(r->info2(), "") << "no length";
  }
  EXPECT_EQ(l->getSelectedName(), "Bass.fenz");
  // The list stands on its ground, the size of the picture drawn for it.
  auto* well = l->view()->findChild<MainView*>("listWell");
  ASSERT_NE(well, nullptr);
  EXPECT_FALSE(well->backImage().isNull());
  EXPECT_EQ(well->size(), well->backImage().size().toSize());
  EXPECT_EQ(l->view()->size(), phone() ? QSize(480, 280) : QSize(496, 200));

  // A file saved meanwhile shows the next time the list is shown.
  patchOf(2, "New.fenz");
  // Showing the list again is what reads the folder again; the new file is not expected to appear
  // by itself.
  l = list();
  EXPECT_EQ(rows(l), (std::vector<std::string>{"Bass.fenz", "Lead.fenz", "New.fenz"}));
}

TEST_P(PatchList, SortsByNameOrDateOnlyAndKeepsTheSelection) {
  patchOf(0, "b.fenz", 30);
  patchOf(1, "a.fenz", 10);
  patchOf(2, "C.fenz", 20);
  ITunesPatchViewController* l = list();
  auto title = [&] { return qobject_cast<DigiButton*>(l->sortButton())->digiTitleString().toStdString(); };
  EXPECT_EQ(title(), "Sorted Names");
  // Capital letters come before small ones in byte order, so C stands ahead of a and b.
  EXPECT_EQ(rows(l), (std::vector<std::string>{"C.fenz", "a.fenz", "b.fenz"}));  // case-sensitive
  l->selectName("b.fenz");
  click(l->sortButton());
  EXPECT_EQ(title(), "Sorted Dates");
  // The ages are 10, 20 and 30 seconds for a, C and b, an order that differs from the one by name.
  EXPECT_EQ(rows(l), (std::vector<std::string>{"a.fenz", "C.fenz", "b.fenz"}));  // newest first
  EXPECT_EQ(l->getSelectedName(), "b.fenz");
  // A second click comes back to names: there are two orders and no third one.
  click(l->sortButton());
  EXPECT_EQ(title(), "Sorted Names");
}

TEST_P(PatchList, LoadingTurnsHoldOffAndShowsTheSoundPage) {
  patchOf(70, "Seventy.fenz");
  // Hold is switched on beforehand so that the check after loading can see it go off.
  main().keysView()->setHold(true);
  ITunesPatchViewController* l = list();
  click(l->loadButton());
  ASSERT_TRUE(loaded(l));
  // The edited sound must have the same coding as stored program 70, the one the file was made
  // from.
  EXPECT_EQ(rack().getCodingInstrument(0), rack().getProgramCoding(70, 0));
  EXPECT_FALSE(main().keysView()->isHold());
  EXPECT_NE(dynamic_cast<SoundViewController*>(main().lastViewController()), nullptr);
  if (!phone()) {
    EXPECT_TRUE(main().mainView()->backImage().path(1).endsWith("back_main-iPad.png")) << "the main view as well";
  }
  EXPECT_TRUE(app->alerts.shown.empty());
}

// The four files fail in different ways: an encoding cut after 40 characters, plain text, no bytes
// at all, and a proper encoding whose text is not a program.
TEST_P(PatchList, ADamagedFileChangesNothingAndSaysSoOnce) {
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"Torn.fenz", patch::encodePatch(rack().getProgramCoding(5, 0))->substr(0, 40)},
      {"Text.fenz", "this is no sound at all"},
      {"Empty.fenz", ""},
      {"Words.fenz", *patch::encodePatch("not a program")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(media(c.name), c.bytes);
    // An unsaved edit is put on the sound first, so falling back to the stored program would show
    // up as a change too.
    rack().setParamIdx(kCutoff, 0, 0.375f, 0);
    const std::string before = rack().getCodingInstrument(0);
    // Alerts add up over the cases; clearing them makes the count of one belong to this file.
    app->alerts.shown.clear();
    ITunesPatchViewController* l = list();
    l->selectName(c.name);
    click(l->loadButton());
    ASSERT_TRUE(loaded(l));
    EXPECT_EQ(rack().getCodingInstrument(0), before);
    ASSERT_EQ(app->alerts.shown.size(), 1u);
    EXPECT_TRUE(app->alerts.shown[0].message.startsWith(QString("\u201C%1\u201D").arg(c.name)))
        << app->alerts.shown[0].message.toStdString();
    EXPECT_TRUE(app->alerts.shown[0].message.endsWith("The sound is unchanged."));
    EXPECT_EQ(main().lastViewController(), l) << "the list stays";
    // The next case then starts without this file in the folder.
    std::filesystem::remove(media(c.name));
  }
}

TEST_P(PatchList, ARenameKeepsTheExtensionAndTheNewNameIsSelected) {
  patchOf(3, "Lead.fenz");
  patchOf(4, "Other.fenz");
  const std::string lead = readBytes(media("Lead.fenz"));
  ITunesPatchViewController* l = list();
  l->selectName("Lead.fenz");
  click(l->renameButton());
  for (QAbstractButton* b : {l->loadButton(), l->renameButton(), l->deleteButton(), l->sortButton()})
    EXPECT_FALSE(b->isEnabled()) << "the edit buttons wait for the name";
  EXPECT_EQ(l->oldName(), "Lead.fenz");
  // Ending the edit without Return gives the rename up: the buttons come back and both files keep
  // their names.
  fenz::ui::textFieldDelegate(field(l))->textFieldDidEndEditing(field(l));  // left without Return
  EXPECT_TRUE(l->loadButton()->isEnabled());
  EXPECT_EQ(mediaFiles(), (std::vector<std::string>{"Lead.fenz", "Other.fenz"}));

  // The cases form a chain on one file: Lead becomes Bass, Bass becomes Deep, and Deep becomes
  // Café. The typed .txt gives way to .fenz.
  struct Case {
    const char* typed;
    const char* becomes;
  } cases[] = {{"Bass", "Bass.fenz"}, {"Deep.txt", "Deep.fenz"}, {"Caf\u00e9", "Caf\xc3\xa9.fenz"}};
  std::string now = "Lead.fenz";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    l->selectName(now);
    renameTo(l, QString::fromUtf8(c.typed));
    EXPECT_FALSE(l->isRenaming());
    EXPECT_TRUE(l->loadButton()->isEnabled());
    EXPECT_EQ(mediaFiles(), (std::vector<std::string>{c.becomes, "Other.fenz"}));
    // The same bytes under the new name show that the file was moved and its contents left alone.
    EXPECT_EQ(readBytes(media(c.becomes)), lead);
    EXPECT_EQ(l->getSelectedName(), c.becomes);
    // The next case has to select the file by the name it has just been given.
    now = c.becomes;
  }
  EXPECT_TRUE(app->alerts.shown.empty());
}

// Two kinds of failure: a name already taken, and a name with a slash, which could lead out of the
// folder or into another one.
TEST_P(PatchList, ARenameOntoATakenNameOrWithASlashFailsAndKeepsBothFiles) {
  patchOf(3, "Lead.fenz");
  patchOf(4, "Other.fenz");
  const std::string lead = readBytes(media("Lead.fenz"));
  const std::string other = readBytes(media("Other.fenz"));
  ITunesPatchViewController* l = list();
  struct Case {
    const char* typed;
    const char* logged;
  } cases[] = {
      {"Other", "/Other.fenz can not be renamed because:File exists\n"},
      {"../Lead", "/../Lead can not be renamed because:a name cannot hold \u201C/\u201D\n"},
      {"sub/x", "/sub/x can not be renamed because:a name cannot hold \u201C/\u201D\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    app->alerts.shown.clear();
    l->selectName("Lead.fenz");
    renameTo(l, c.typed);
    // A search and not a comparison, since the log may hold other lines; the three messages
    // differ, so one case cannot match another's.
    EXPECT_NE(log().find(mediaDir() + c.logged), std::string::npos) << log();
    EXPECT_EQ(mediaFiles(), (std::vector<std::string>{"Lead.fenz", "Other.fenz"}));
    EXPECT_EQ(readBytes(media("Lead.fenz")), lead);
    EXPECT_EQ(readBytes(media("Other.fenz")), other);
    EXPECT_EQ(l->getSelectedName(), "Lead.fenz") << "a failure never selects another file";
    ASSERT_EQ(app->alerts.shown.size(), 1u);
    EXPECT_TRUE(l->loadButton()->isEnabled());
  }
  // This is where "../Lead" would have put the file, one folder above the media folder.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(mediaDir()).parent_path() / "Lead.fenz"));
  // The file still selected is the one a Delete then asks about.
  click(l->deleteButton());
  ASSERT_NE(l->deleteActionSheet(), nullptr);
  EXPECT_EQ(l->deleteActionSheet()->title(), "Do you really want to delete Lead.fenz ?");
  answerSheet(l->deleteActionSheet(), "Cancel");
}

TEST_P(PatchList, DeleteAsksAndRemovesTheFileOrEveryPatchFile) {
  patchOf(0, "A.fenz");
  patchOf(1, "B.fenz");
  patchOf(2, "C.fenz");
  writeBytes(media("take.wav"), "RIFF");
  std::filesystem::create_directories(media("sub"));
  writeBytes(media("sub/Inner.fenz"), "x");
  ITunesPatchViewController* l = list();
  l->selectName("B.fenz");
  click(l->deleteButton());
  ActionSheet* sheet = l->deleteActionSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->parentWidget(), main().view());
  EXPECT_EQ(sheet->title(), "Do you really want to delete B.fenz ?");
  EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->destructiveButtonIndex()), "Delete B.fenz");
  EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->firstOtherButtonIndex()), "Delete All Files");
  EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), "Cancel");

  answerSheet(sheet, "Cancel");
  EXPECT_EQ(l->deleteActionSheet(), nullptr);
  // The three patches and take.wav; the file inside sub is not counted.
  EXPECT_EQ(mediaFiles().size(), 4u);

  // Cancel has done away with the first sheet, so the question must be asked anew.
  click(l->deleteButton());
  answerSheet(l->deleteActionSheet(), "Delete B.fenz");
  EXPECT_EQ(mediaFiles(), (std::vector<std::string>{"A.fenz", "C.fenz", "take.wav"}));
  EXPECT_EQ(rows(l), (std::vector<std::string>{"A.fenz", "C.fenz"}));

  click(l->deleteButton());
  answerSheet(l->deleteActionSheet(), "Delete All Files");
  // "All" means the patch files directly in this folder: the recording stays, and so does the
  // patch in the sub folder.
  EXPECT_EQ(mediaFiles(), std::vector<std::string>{"take.wav"});
  EXPECT_TRUE(std::filesystem::exists(media("sub/Inner.fenz")));
  EXPECT_TRUE(rows(l).empty());
  // With nothing left, the buttons do nothing.
  l->deleteFile(nullptr);
  // The actions are called directly with a null sender, and with no row selected they must open no
  // sheet and start no rename or load.
  l->rename(nullptr);
  l->load(nullptr);
  EXPECT_EQ(l->deleteActionSheet(), nullptr);
  EXPECT_FALSE(l->isRenaming());
  EXPECT_FALSE(l->isLoading());
}

TEST_P(PatchList, AFileRemovedMeanwhileIsLoggedAndTheListReadAgain) {
  patchOf(0, "A.fenz");
  patchOf(1, "Gone.fenz");
  ITunesPatchViewController* l = list();
  l->selectName("Gone.fenz");
  click(l->deleteButton());
  // The file goes between the question and the answer, so the removal itself fails with "No such
  // file or directory".
  std::filesystem::remove(media("Gone.fenz"));
  answerSheet(l->deleteActionSheet(), "Delete Gone.fenz");
  EXPECT_NE(log().find(media("Gone.fenz") + " can not be removed because:No such file or directory\n"),
            std::string::npos)
      << log();
  // The list is read again although the removal failed, so the row of the vanished file is gone.
  EXPECT_EQ(rows(l), std::vector<std::string>{"A.fenz"});
  ASSERT_EQ(app->alerts.shown.size(), 1u);
  EXPECT_EQ(mediaFiles(), std::vector<std::string>{"A.fenz"});
}

// Runs the tests above once as a tablet and once as a phone; phone() picks the expectations that
// differ.
INSTANTIATE_TEST_SUITE_P(Families, PatchList, testing::Values(ui::DeviceFamily::kTablet, ui::DeviceFamily::kPhone),
                         familyName);

}  // namespace
