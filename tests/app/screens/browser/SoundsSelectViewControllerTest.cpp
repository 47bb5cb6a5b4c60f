// The browser's controller on a form built in code (any form with the outlets' names works), with
// a recording rack for the titles: clicks on its buttons and selectors, and what it shows.
#include <gtest/gtest.h>

#include <QTest>
#include <string>

#include "app/screens/browser/SoundsSelectViewController.h"
#include "ui/lcd/DigiButton.h"
#include "ui/lcd/DigiSelect.h"
#include "ui/support/FakeParameterRack.h"

namespace {

// A browser whose form has both selectors; it counts what choosing a program does.
class TestBrowser : public SoundsSelectViewController {
 public:
  // The flag decides whether loadView makes the factory selector; a form without one leaves that
  // outlet null.
  explicit TestBrowser(bool withFactory) : withFactory_(withFactory) {}
  int selects = 0;
  std::vector<int> selected;
  // Runs in place of the real selection. soundIdx() is read during the call, so the list also
  // shows that the mark had moved before it.
  void performSelect() override {
    ++selects;
    selected.push_back(soundIdx());
  }

 protected:
  QWidget* loadView() override {
    QWidget* v = makeTouchView();
    v->resize(480, 200);
    // setObjectName gives the widget the outlet name by which the controller finds it, and
    // setParent hands it to the form, which then deletes it.
    auto place = [v](QWidget* w, const char* name, QRect frame) {
      w->setParent(v);
      w->setObjectName(QString::fromLatin1(name));
      w->setGeometry(frame);
    };
    place(new DigiSelect, "userBankSelect", {8, 4, 160, 40});
    if (withFactory_) place(new DigiSelect, "factoryBankSelect", {170, 4, 160, 40});
    place(new DigiButton, "pageLabel", {330, 4, 40, 40});
    for (int k = 0; k < 3; ++k)
      place(new DigiButton, ("pageButton" + std::to_string(k + 1)).c_str(), {370 + 36 * k, 4, 36, 40});
    // Outlet names count from 1 and the accessors from 0: soundButton34 is soundButton(2, 3), at x
    // 8 + 354 = 362 and y 46 + 76 = 122.
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c)
        place(new DigiButton, ("soundButton" + std::to_string(r + 1) + std::to_string(c + 1)).c_str(),
              {8 + 118 * c, 46 + 38 * r, 118, 38});
    return v;
  }

 private:
  bool withFactory_;
};

// ASSERT_TRUE returns from this helper alone, so a null button is recorded as a failure while the
// calling test goes on. The point is in the button's own coordinates.
void click(QAbstractButton* b) {
  ASSERT_TRUE(b);
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
}

class Browser : public testing::Test {
 protected:
  // The titles go in before view(), since the first test reads the buttons straight after it with
  // no updateController.
  void SetUp() override {
    rack.titles[0] = "Soft Pad";
    rack.titles[87] = "Café";
    browser.setRack(&rack);
    browser.view();
  }
  std::string label(DigiSelect* s) { return s->digiLabel()->digiTitle(); }
  std::string title(int r, int c) { return browser.soundButton(r, c)->digiTitle(); }

  // Declared before the browser so that it is destroyed after it; the browser is given its
  // address.
  fenz::test::FakeParameterRack rack;
  TestBrowser browser{true};
};

TEST_F(Browser, OpensOnTheFirstFactoryBankWithTheUserSelectorOnUser1) {
  ASSERT_TRUE(browser.userBankSelect() && browser.factoryBankSelect());
  EXPECT_EQ(label(browser.factoryBankSelect()), "Factory");
  EXPECT_EQ(label(browser.userBankSelect()), "User 1");
  EXPECT_TRUE(browser.factoryBankSelect()->digiLabel()->dark());  // the active one
  EXPECT_FALSE(browser.userBankSelect()->digiLabel()->dark());
  EXPECT_EQ(browser.getBankIdx(), 0);
  EXPECT_EQ(title(0, 0), "Soft Pad");
  // No title is set for slot 2 * 4 + 3 = 11, so the fake rack's numbered one shows.
  EXPECT_EQ(title(2, 3), "Program 11");
  EXPECT_TRUE(browser.soundButton(0, 0)->inverse());
  EXPECT_STREQ(browser.pageLabel()->digiTitle(), "Page:");
  EXPECT_FALSE(browser.pageLabel()->hasFrame());
  for (int k = 0; k < 3; ++k) EXPECT_EQ(browser.pageButton(k)->digiTitle(), std::to_string(k + 1));
  EXPECT_TRUE(browser.pageButton(0)->inverse());
  EXPECT_FALSE(browser.pageButton(1)->inverse());
}

TEST_F(Browser, AProgramButtonMarksItsProgramAndRunsTheSelection) {
  click(browser.userBankSelect()->digiInc());  // User 2
  click(browser.pageButton(1));
  click(browser.soundButton(2, 3));
  EXPECT_EQ(browser.soundIdx(), 87);
  // 2 * 32 + 12 + 11 = 87. A single entry means that the clicks on the bank and the page selected
  // nothing.
  EXPECT_EQ(browser.selected, std::vector<int>{87});
  EXPECT_EQ(title(2, 3), "Café");
  EXPECT_TRUE(browser.soundButton(2, 3)->inverse());
  // This button now stands for program 64 + 12 = 76, so the mark is gone from it.
  EXPECT_FALSE(browser.soundButton(0, 0)->inverse());
  EXPECT_TRUE(browser.pageButton(1)->inverse());
}

TEST_F(Browser, PageThreeHidesAndDisablesItsThirdRow) {
  click(browser.pageButton(2));
  for (int c = 0; c < 4; ++c) {
    // isHidden tells the button's own state; isVisible would also depend on whether the form is on
    // screen.
    EXPECT_TRUE(browser.soundButton(2, c)->isHidden());
    EXPECT_FALSE(browser.soundButton(2, c)->isEnabled());
    EXPECT_FALSE(browser.soundButton(1, c)->isHidden());
  }
  EXPECT_EQ(title(1, 3), "Program 31");
  browser.sound(browser.soundButton(2, 0));  // even sent, a hidden button chooses nothing
  EXPECT_EQ(browser.selects, 0);
  click(browser.pageButton(0));
  for (int c = 0; c < 4; ++c) EXPECT_TRUE(browser.soundButton(2, c)->isEnabled());
}

TEST_F(Browser, TheSelectorsStepTheirBanksAndBecomeActive) {
  // Page 3 comes first, so that finding page 1 after the bank step proves the step turned it back.
  click(browser.pageButton(2));
  click(browser.factoryBankSelect()->digiInc());
  EXPECT_EQ(label(browser.factoryBankSelect()), "Classic");
  EXPECT_EQ(browser.getBankIdx(), 4);
  EXPECT_EQ(browser.pageIdx(), 0);
  EXPECT_EQ(title(0, 1), "Program 129");
  // User 1 steps back round to User 3, whose first program is 3 * 32 = 96.
  click(browser.userBankSelect()->digiDec());
  EXPECT_EQ(label(browser.userBankSelect()), "User 3");
  EXPECT_TRUE(browser.isUserBank());
  EXPECT_TRUE(browser.userBankSelect()->digiLabel()->dark());
  EXPECT_FALSE(browser.factoryBankSelect()->digiLabel()->dark());
  EXPECT_EQ(title(0, 0), "Program 96");
  // Touching the factory selector's name turns back to its bank, which it kept.
  click(browser.pageButton(1));
  click(browser.factoryBankSelect()->digiLabel());
  EXPECT_EQ(browser.getBankIdx(), 4);
  EXPECT_EQ(browser.pageIdx(), 0);
  EXPECT_EQ(title(0, 0), "Program 128");
}

TEST_F(Browser, SelectSoundTurnsToTheBankAndPageAndIgnoresANegativeIndex) {
  browser.selectSound(223);
  browser.updateController();
  EXPECT_EQ(label(browser.factoryBankSelect()), "ARP:xy");
  EXPECT_EQ(browser.pageIdx(), 2);
  EXPECT_TRUE(browser.soundButton(1, 3)->inverse());
  // 40 is user bank 1, slot 8: page 1, third row, first column. The -1 after it must not move the
  // mark.
  browser.selectSound(40);
  browser.selectSound(-1);
  browser.updateController();
  EXPECT_EQ(browser.soundIdx(), 40);
  EXPECT_EQ(label(browser.userBankSelect()), "User 1");
  EXPECT_TRUE(browser.isUserBank());
  EXPECT_TRUE(browser.soundButton(2, 0)->inverse());
  EXPECT_EQ(browser.selects, 0);  // marking is no selection
}

TEST(BrowserWithoutFactorySelector, WorksOnTheUserBanksAlone) {
  fenz::test::FakeParameterRack rack;
  TestBrowser browser(false);
  browser.setRack(&rack);
  // Chosen before the form exists: the state is kept and view() opens on it, 100 / 32 = bank 3.
  browser.selectSound(100);
  browser.view();
  EXPECT_EQ(browser.factoryBankSelect(), nullptr);
  EXPECT_EQ(browser.getBankIdx(), 3);
  click(browser.userBankSelect()->digiInc());
  EXPECT_EQ(browser.getBankIdx(), 1);
  EXPECT_STREQ(browser.soundButton(0, 0)->digiTitle(), "Program 32");
}

}  // namespace
