/*
 * Converts between program numbers and the browser's bank, page and button positions, with plain
 * functions that read or change one BrowserState. The grid and the page lights are worked out from
 * the state on each call, so an answer kept across a change is stale. The user and the factory
 * bank index are kept side by side and isUserBank picks the one in view, so switching to the other
 * kind and back finds the same bank again.
 */
#include "app/screens/browser/BrowserGrid.h"

#include <cstddef>

#include "app/screens/browser/BankTables.h"

namespace fenz::browser {

namespace {
constexpr int kSlotsPerPage = kButtons;
}  // namespace

int programIndex(int bank, int page, int row, int column) {
  return bank * kProgramsPerBank + page * kSlotsPerPage + row * kColumns + column;
}

bool buttonShown(int page, int row, int column) {
  // On page 2, row 1, column 3 gives 24 + 4 + 3 = 31, the bank's last slot; row 2, column 0 gives
  // 32 and is hidden.
  return page * kSlotsPerPage + row * kColumns + column < kProgramsPerBank;
}

int activeBank(const BrowserState& s) {
  return s.isUserBank ? s.userBankIdx : s.factoryBankIdx;
}

std::array<GridButton, kButtons> gridButtons(const BrowserState& s) {
  std::array<GridButton, kButtons> out{};
  const int bank = activeBank(s);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      GridButton& b = out[static_cast<std::size_t>(r * kColumns + c)];
      b.program = programIndex(bank, s.pageIdx, r, c);
      b.shown = buttonShown(s.pageIdx, r, c);
      // A hidden button's number runs on into the next bank (bank 0, page 2, row 2, column 0 is
      // program 32), so without the shown test it could be marked as chosen.
      b.inverse = b.shown && b.program == s.soundIdx;
    }
  return out;
}

std::array<bool, kPages> pageLit(const BrowserState& s) {
  std::array<bool, kPages> out{};
  for (int p = 0; p < kPages; ++p) out[static_cast<std::size_t>(p)] = p == s.pageIdx;
  return out;
}

void selectSound(BrowserState& s, int program) {
  if (program < 0 || program >= kPrograms) return;
  s.soundIdx = program;
  const int bank = program / kProgramsPerBank;
  if (isUserBank(bank)) {
    s.userBankIdx = bank;
    s.isUserBank = true;
  } else {
    s.factoryBankIdx = bank;
    s.isUserBank = false;
  }
  // Program 125 is in bank 3, which starts at 96: slot 29, and 29 / 12 gives page 2. The highest
  // slot, 31, gives page 2 as well.
  s.pageIdx = (program - bank * kProgramsPerBank) / kSlotsPerPage;
}

bool pressButton(BrowserState& s, int button) {
  if (button < 0 || button >= kButtons) return false;
  const GridButton b = gridButtons(s)[static_cast<std::size_t>(button)];
  if (!b.shown) return false;
  s.soundIdx = b.program;
  return true;
}

void stepBank(BrowserState& s, BankSelector selector, int direction) {
  const bool user = selector == BankSelector::kUser;
  s.isUserBank = user;
  int& bank = user ? s.userBankIdx : s.factoryBankIdx;
  const int next = user ? (direction > 0 ? FenzNextUserBank(bank) : FenzPrevUserBank(bank))
                        : (direction > 0 ? FenzNextFactoryBank(bank) : FenzPrevFactoryBank(bank));
  if (next >= 0) bank = next;  // -1: no other bank of the kind
  s.pageIdx = 0;
}

void chooseSelector(BrowserState& s, BankSelector selector) {
  const bool user = selector == BankSelector::kUser;
  // Compared before isUserBank is overwritten; touching the active selector again keeps the page.
  if (s.isUserBank != user) s.pageIdx = 0;
  s.isUserBank = user;
}

void showPage(BrowserState& s, int page) {
  if (page >= 0 && page < kPages) s.pageIdx = page;
}

}  // namespace fenz::browser
