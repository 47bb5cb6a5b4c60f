// The save page on the whole application: the real rack, the main screen, and the user's bank file
// in the temporary private folder of a fresh install. Names are typed into the field and saved
// with Return, as a user does; both families' forms.
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/screens/browser/SaveViewController.h"
#include "app/support/AppHarness.h"
#include "engine/perform/ArpParams.h"

namespace {

using fenz::test::AppHarness;
using fenz::ui::DeviceFamily;

constexpr int kCutoff = 15;  // VcfCutOff, group 0
const char kCafe[] = "Caf\xc3\xa9";

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class SavePage : public testing::TestWithParam<DeviceFamily> {
 protected:
  void SetUp() override {
    harness = std::make_unique<AppHarness>(GetParam());
    ASSERT_TRUE(harness->start());
    page = std::make_unique<SaveViewController>();
    page->setMainViewController(&harness->main());
    page->view();
  }
  void TearDown() override {
    page.reset();
    harness.reset();
  }

  AudioRack& rack() { return harness->rack(); }
  float arp() { return rack().getParamIdx(kArpOn, kArpGroup, 0); }
  void setArp(float v) { rack().setParamIdx(kArpOn, kArpGroup, v, 0); }
  std::string bankPath() { return harness->main().privateDir() + "/DefaultBank0"; }
  DigiField* field() { return page->digiField(); }
  void click(QAbstractButton* b) {
    ASSERT_TRUE(b);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
  }
  // Replaces the field's text by typing.
  void type(const QString& name) {
    field()->selectAll();
    QTest::keyClick(field(), Qt::Key_Backspace);
    // Each character as a key with its text, as a keyboard layout with é on a key sends it.
    for (const QChar c : name) {
      QTest::sendKeyEvent(QTest::Press, field(), Qt::Key_unknown, QString(c), Qt::NoModifier);
      QTest::sendKeyEvent(QTest::Release, field(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
  void pressReturn() { QTest::keyClick(field(), Qt::Key_Return); }

  std::unique_ptr<AppHarness> harness;
  std::unique_ptr<SaveViewController> page;
};

TEST_P(SavePage, OpensOnAUserProgramAndProposesItsPresentTitle) {
  struct Case {
    int current, marked;
  };
  for (const Case c : {Case{0, 32}, Case{223, 32}, Case{70, 70}, Case{127, 127}, Case{150, 32}}) {
    harness->main().setCurrentPrgIdx(c.current);
    page->reload();
    EXPECT_EQ(page->soundIdx(), c.marked) << c.current;
    EXPECT_TRUE(page->isUserBank());
    EXPECT_EQ(page->getBankIdx(), c.marked / 32);
    EXPECT_EQ(page->pageIdx(), (c.marked % 32) / 12);
    const int slot = c.marked % 32 % 12;
    EXPECT_TRUE(page->soundButton(slot / 4, slot % 4)->inverse()) << c.current;
  }
  harness->main().setCurrentPrgIdx(0);
  page->reload();
  EXPECT_EQ(page->factoryBankSelect(), nullptr);  // nothing saves over a factory program
  EXPECT_EQ(page->userBankSelect()->digiLabel()->digiTitle(), std::string("User 1"));
  click(page->saveButton());
  EXPECT_EQ(field()->text().toStdString(), rack().getProgramTitle(32, 0));
  EXPECT_FALSE(field()->text().isEmpty());
  // A proposed name (a patch link's) goes before the title.
  page->setDefaultName("Linked Sound");
  click(page->saveButton());
  EXPECT_EQ(field()->text(), "Linked Sound");
}

TEST_P(SavePage, ANameSavesIntoTheMarkedSlotWithTheArpeggiatorBackOnAndRewritesTheBankFile) {
  const std::string before = readFile(bankPath());
  ASSERT_FALSE(before.empty());
  rack().setParamIdx(kCutoff, 0, 0.125f, 0);
  setArp(1.0f);
  click(page->userBankSelect()->digiInc());  // User 2
  click(page->soundButton(1, 2));            // slot 6: program 70
  ASSERT_EQ(page->soundIdx(), 70);
  click(page->saveButton());
  EXPECT_EQ(arp(), 0.0f);  // off while the name is typed
  EXPECT_TRUE(page->isEditing());
  type("Night Bass");
  pressReturn();

  EXPECT_EQ(arp(), 1.0f);
  EXPECT_EQ(rack().getProgramTitle(70, 0), "Night Bass");
  EXPECT_EQ(harness->main().currentPrgIdx(), 70);
  EXPECT_STREQ(page->soundButton(1, 2)->digiTitle(), "Night Bass");
  EXPECT_TRUE(field()->text().isEmpty());
  EXPECT_FALSE(page->isEditing());

  // The file on disk holds it: loading the bank again brings it back, with its sound.
  EXPECT_NE(readFile(bankPath()).find("ProgramName\tNight Bass\n"), std::string::npos);
  rack().saveEditsToBank(70, "Not On Disk", 0);
  rack().loadDefaultBank(0, harness->main().privateDir());
  EXPECT_EQ(rack().getProgramTitle(70, 0), "Night Bass");
  rack().selectProgram(70, 0);
  EXPECT_EQ(arp(), 1.0f);
  EXPECT_FLOAT_EQ(rack().getParamIdx(kCutoff, 0, 0), 0.125f);
}

TEST_P(SavePage, SavePressedTwiceBeforeReturnStillSavesWithTheArpeggiatorOn) {
  setArp(1.0f);
  click(page->saveButton());
  click(page->saveButton());  // finds the switch off already
  EXPECT_EQ(arp(), 0.0f);
  EXPECT_EQ(page->arpOn(), 1.0f);
  type("Twice");
  pressReturn();
  EXPECT_EQ(arp(), 1.0f);
  setArp(0.0f);
  rack().selectProgram(32, 0);
  EXPECT_EQ(rack().getProgramTitle(32, 0), "Twice");
  EXPECT_EQ(arp(), 1.0f) << "the stored program has its arpeggiator on";
}

TEST_P(SavePage, AnEmptyNameSavesNothingAndSwitchesTheArpeggiatorBackOn) {
  const std::string title = rack().getProgramTitle(32, 0);
  const std::string file = readFile(bankPath());
  setArp(1.0f);
  click(page->saveButton());
  type("");
  pressReturn();  // the field's Return does nothing while it is empty
  EXPECT_TRUE(page->isEditing());
  EXPECT_EQ(arp(), 0.0f);
  EXPECT_FALSE(page->textFieldShouldReturn(field()));
  EXPECT_EQ(arp(), 1.0f);
  EXPECT_FALSE(page->isEditing());
  EXPECT_EQ(rack().getProgramTitle(32, 0), title);
  EXPECT_EQ(readFile(bankPath()), file);
  EXPECT_EQ(harness->main().currentPrgIdx(), 0);
}

TEST_P(SavePage, ATouchOutsideTheFieldEmptiesItSavesNothingAndLeavesTheArpeggiatorOff) {
  const std::string title = rack().getProgramTitle(32, 0);
  setArp(1.0f);
  click(page->saveButton());
  type("Left Behind");
  // Between the selector and the page label, above the grid: no control there.
  QTest::mouseClick(page->view(), Qt::LeftButton, {}, QPoint(262, 45));
  EXPECT_TRUE(field()->text().isEmpty());
  EXPECT_FALSE(page->isEditing());
  EXPECT_EQ(arp(), 0.0f);
  EXPECT_EQ(rack().getProgramTitle(32, 0), title);
  // A touch on a program button marks the slot and leaves the name being typed alone.
  click(page->saveButton());
  type("Kept");
  click(page->soundButton(0, 1));
  EXPECT_EQ(field()->text(), "Kept");
  EXPECT_EQ(page->soundIdx(), 33);
}

TEST_P(SavePage, AUtf8NameIsTypedStoredInTheFileReadBackAndShown) {
  click(page->saveButton());
  type(QString::fromUtf8(kCafe));
  pressReturn();
  EXPECT_EQ(rack().getProgramTitle(32, 0), kCafe);
  EXPECT_NE(readFile(bankPath()).find(std::string("ProgramName\t") + kCafe + "\n"), std::string::npos);

  rack().saveEditsToBank(32, "Other", 0);
  rack().loadDefaultBank(0, harness->main().privateDir());
  ASSERT_EQ(rack().getProgramTitle(32, 0), kCafe);
  page->reload();
  EXPECT_STREQ(page->soundButton(0, 0)->digiTitle(), kCafe);
  click(page->saveButton());
  EXPECT_EQ(field()->text(), QString::fromUtf8(kCafe));
  EXPECT_EQ(field()->text().size(), 4);  // four characters, the last one é
}

INSTANTIATE_TEST_SUITE_P(Families, SavePage, testing::Values(DeviceFamily::kTablet, DeviceFamily::kPhone),
                         [](const testing::TestParamInfo<DeviceFamily>& i) {
                           return i.param == DeviceFamily::kPhone ? "Phone" : "Tablet";
                         });

}  // namespace
