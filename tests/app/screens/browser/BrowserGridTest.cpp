// The browser's grid, selection and bank stepping as plain functions, and the bank tables.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/screens/browser/BankTables.h"
#include "app/screens/browser/BrowserGrid.h"

namespace {

using namespace fenz::browser;

struct GridCase {
  int bank, page, row, column, program;
};

// User 2, page 2, last button: 2 * 32 + 1 * 12 + 2 * 4 + 3 = 87. The cases go through programIndex
// and through the laid-out grid, so the two have to agree.
TEST(BrowserGrid, AButtonStandsForBankTimes32PlusPageTimes12PlusRowTimes4PlusColumn) {
  const GridCase cases[] = {
      {0, 0, 0, 0, 0},    // the first program
      {2, 1, 2, 3, 87},   // User 2, page 2, last button
      {1, 2, 0, 0, 56},   // User 1, page 3 starts at slot 24
      {6, 2, 1, 3, 223},  // the last program: page 3, second row
      {3, 0, 1, 2, 102},
  };
  for (const GridCase& c : cases) {
    EXPECT_EQ(programIndex(c.bank, c.page, c.row, c.column), c.program)
        << "bank " << c.bank << " page " << c.page << " [" << c.row << "][" << c.column << "]";
    BrowserState s;
    // The flag says which of the two bank indexes is in force, so the bank has to be written to
    // the index that matches it; the grid would not see it in the other one.
    s.isUserBank = isUserBank(c.bank);
    (s.isUserBank ? s.userBankIdx : s.factoryBankIdx) = c.bank;
    s.pageIdx = c.page;
    s.soundIdx = c.program;
    const GridButton b = gridButtons(s)[static_cast<size_t>(c.row * kColumns + c.column)];
    EXPECT_EQ(b.program, c.program);
    EXPECT_TRUE(b.shown);
    EXPECT_TRUE(b.inverse);
  }
}

// 32 programs at twelve a page leave 32 - 24 = 8 for page 3, which fills two rows of four.
TEST(BrowserGrid, PageThreeShowsSlots24To31AndHidesItsThirdRow) {
  BrowserState s;
  s.isUserBank = true;
  s.userBankIdx = 3;
  // Program 124 is slot 28, the fifth on this page, so the mark belongs on row 1, column 0 and on
  // no other button.
  s.soundIdx = 3 * 32 + 28;
  s.pageIdx = 2;
  const auto buttons = gridButtons(s);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const GridButton& b = buttons[static_cast<size_t>(r * kColumns + c)];
      if (r < 2) {
        EXPECT_TRUE(b.shown) << r << c;
        EXPECT_EQ(b.program, 96 + 24 + r * 4 + c);
        EXPECT_EQ(b.inverse, b.program == 124);
      } else {
        // By the formula these places would be slots 32 to 35, programs 128 to 131, which belong
        // to the next bank.
        EXPECT_FALSE(b.shown) << r << c;
        EXPECT_FALSE(b.inverse);
      }
    }
  // Pages 1 and 2 show all twelve.
  for (int page : {0, 1}) {
    s.pageIdx = page;
    for (const GridButton& b : gridButtons(s)) EXPECT_TRUE(b.shown) << "page " << page;
  }
  // A hidden button cannot be pressed; a shown one chooses its program.
  s.pageIdx = 2;
  // Button 8 opens the hidden row, so the press is refused and the mark stays on 124. Button 7 is
  // the last one shown: 96 + 24 + 7 = 127.
  EXPECT_FALSE(pressButton(s, 8));
  EXPECT_EQ(s.soundIdx, 124);
  EXPECT_TRUE(pressButton(s, 7));
  EXPECT_EQ(s.soundIdx, 96 + 31);
  EXPECT_FALSE(pressButton(s, -1));
  EXPECT_FALSE(pressButton(s, kButtons));
}

TEST(BrowserGrid, TheLitPageButtonFollowsThePage) {
  BrowserState s;
  for (int page : {2, 0, 1}) {
    showPage(s, page);
    const auto lit = pageLit(s);
    for (int k = 0; k < kPages; ++k) EXPECT_EQ(lit[static_cast<size_t>(k)], k == page);
  }
  showPage(s, 3);  // no fourth page
  EXPECT_EQ(s.pageIdx, 1);
}

// What selectSound must derive from a program: bank = program / 32 and page = (program % 32) / 12.
// For 87 that is bank 2, slot 23, page 1.
struct SelectCase {
  int program;
  bool user;
  int bank, page;
};

TEST(BrowserGrid, SelectSoundTurnsToTheProgramsBankAndPage) {
  const SelectCase cases[] = {
      {223, false, 6, 2}, {40, true, 1, 0},   {87, true, 2, 1},  {0, false, 0, 0},
      {32, true, 1, 0},   {159, false, 4, 2}, {127, true, 3, 2},
  };
  for (const SelectCase& c : cases) {
    BrowserState s;
    s.isUserBank = !c.user;  // starts on the other selector
    s.pageIdx = 1;
    selectSound(s, c.program);
    EXPECT_EQ(s.soundIdx, c.program);
    EXPECT_EQ(s.isUserBank, c.user) << c.program;
    EXPECT_EQ(activeBank(s), c.bank) << c.program;
    EXPECT_EQ(s.pageIdx, c.page) << c.program;
  }
}

TEST(BrowserGrid, SelectSoundIgnoresAnIndexOutsideTheBank) {
  BrowserState s;
  selectSound(s, 87);
  const BrowserState before = s;
  // Programs run from 0 to 223, so 224 is the first past the end. -224 is a whole number of banks,
  // with slot 0, so a check of the slot alone would accept it.
  for (int program : {-1, -224, 224, 1000}) {
    selectSound(s, program);
    EXPECT_EQ(s.soundIdx, before.soundIdx) << program;
    EXPECT_EQ(s.isUserBank, before.isUserBank) << program;
    EXPECT_EQ(s.userBankIdx, before.userBankIdx) << program;
    EXPECT_EQ(s.factoryBankIdx, before.factoryBankIdx) << program;
    EXPECT_EQ(s.pageIdx, before.pageIdx) << program;
  }
}

struct StepCase {
  BankSelector selector;
  int from, direction, to;
};

// The user ring is 1, 2, 3 and the factory ring 0, 4, 5, 6. Adding the direction to the bank
// number is therefore not enough: +1 from 0 must jump to 4, and -1 from 0 wraps to 6.
TEST(BrowserGrid, EachSelectorStepsCyclicallyOverItsOwnKindOfBank) {
  const StepCase cases[] = {
      {BankSelector::kUser, 3, +1, 1},    {BankSelector::kUser, 1, +1, 2},    {BankSelector::kUser, 1, -1, 3},
      {BankSelector::kFactory, 0, +1, 4}, {BankSelector::kFactory, 6, +1, 0}, {BankSelector::kFactory, 4, +1, 5},
      {BankSelector::kFactory, 0, -1, 6}, {BankSelector::kFactory, 4, -1, 0},
  };
  for (const StepCase& c : cases) {
    const bool user = c.selector == BankSelector::kUser;
    BrowserState s;
    s.isUserBank = !user;
    s.pageIdx = 2;
    (user ? s.userBankIdx : s.factoryBankIdx) = c.from;
    const int other = user ? s.factoryBankIdx : s.userBankIdx;
    stepBank(s, c.selector, c.direction);
    EXPECT_EQ(activeBank(s), c.to) << c.from << (c.direction > 0 ? " +" : " -");
    EXPECT_EQ(s.isUserBank, user);
    EXPECT_EQ(s.pageIdx, 0);
    EXPECT_EQ(user ? s.factoryBankIdx : s.userBankIdx, other);  // the other selector keeps its bank
  }
}

TEST(BrowserGrid, TouchingASelectorsNameMakesItActiveAndTurnsToPageOneOnlyWhenItChanges) {
  BrowserState s;
  s.isUserBank = true;
  s.pageIdx = 2;
  // The user selector is active already, so this touch leaves page 3 showing.
  chooseSelector(s, BankSelector::kUser);
  EXPECT_EQ(s.pageIdx, 2);
  chooseSelector(s, BankSelector::kFactory);
  EXPECT_FALSE(s.isUserBank);
  EXPECT_EQ(s.pageIdx, 0);
  EXPECT_EQ(activeBank(s), 0);
}

TEST(BankTables, TheUserFlagsAreTheEnginesUserBanks) {
  for (int b = 0; b < kNumBanks; ++b) {
    EXPECT_EQ(FenzBankUserFlag[b] == 1, FenzIsUserBank(b)) << b;
    EXPECT_EQ(isUserBank(b), FenzIsUserBank(b)) << b;
  }
  // The numbers on either side of the table count as no user bank, and the name past the end is an
  // empty string, not a null pointer.
  EXPECT_FALSE(isUserBank(-1));
  EXPECT_FALSE(isUserBank(kNumBanks));
  EXPECT_STREQ(bankName(kNumBanks), "");
}

// The factory sources name each bank on their "bank <n> <name>" line: the selectors show the same.
TEST(BankTables, TheSelectorsShowTheNamesOfTheFactorySources) {
  const std::string dir = std::string(FENZ_FIXTURE_DIR) + "/../../resources/bank/";
  // The place in this array is the bank number, which the number in the file's header line must
  // equal.
  const char* files[kNumBanks] = {"bank0-factory.txt", "bank1-user1.txt",      "bank2-user2.txt", "bank3-user3.txt",
                                  "bank4-classic.txt", "bank5-tallowmere.txt", "bank6-arp.txt"};
  for (int b = 0; b < kNumBanks; ++b) {
    std::ifstream in(dir + files[b]);
    ASSERT_TRUE(in) << dir + files[b];
    std::string line;
    bool found = false;
    while (!found && std::getline(in, line)) found = line.rfind("bank ", 0) == 0;
    ASSERT_TRUE(found) << files[b];
    std::istringstream header(line.substr(5));
    int number = -1;
    std::string name;
    header >> number;
    // The rest of the line is taken whole, since a name such as User 1 holds a space and >> would
    // stop at it. std::ws first drops the blank after the number.
    std::getline(header >> std::ws, name);
    EXPECT_EQ(number, b) << files[b];
    EXPECT_EQ(name, FenzBankNames[b]) << files[b];
  }
  EXPECT_STREQ(FenzBankNames[4], "Classic");
}

}  // namespace
