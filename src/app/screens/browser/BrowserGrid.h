#pragma once
// The program browser's state without its widgets: two bank selectors (user and factory, one of
// them active), three pages of a 3 x 4 grid over the 32 programs of the active bank, and the
// program chosen. The browser's controller asks gridButtons() and pageLit() after every change.
//
// Button [row][column] on page p of bank b stands for program b x 32 + p x 12 + row x 4 + column;
// page 3 holds slots 24 to 31 in its first two rows, and its third row is hidden and disabled.

#include <array>

#include "engine/bank/BankStep.h"

namespace fenz::browser {

inline constexpr int kRows = 3;
inline constexpr int kColumns = 4;
inline constexpr int kButtons = kRows * kColumns;
inline constexpr int kPages = 3;
inline constexpr int kPrograms = kNumBanks * kProgramsPerBank;  // 224

enum class BankSelector { kUser, kFactory };

// The program of button [row][column] on page `page` of bank `bank`; the slot may lie past the
// bank's 32 (page 3, row 3): see buttonShown.
int programIndex(int bank, int page, int row, int column);
// Whether the button stands for one of the bank's programs (false only on page 3's third row).
bool buttonShown(int page, int row, int column);

struct BrowserState {
  bool isUserBank = false;  // which selector is active
  int userBankIdx = 1;
  int factoryBankIdx = 0;
  int soundIdx = 0;  // the chosen program, 0..223
  int pageIdx = 0;   // 0..2
};

// The bank the active selector shows.
int activeBank(const BrowserState& s);

struct GridButton {
  int program = 0;
  bool shown = false;    // hidden and disabled when not
  bool inverse = false;  // the chosen program
};
// Row by row: element row x 4 + column.
std::array<GridButton, kButtons> gridButtons(const BrowserState& s);
// The page button of pageIdx is lit.
std::array<bool, kPages> pageLit(const BrowserState& s);

// Makes the program chosen and turns to its bank (its selector becomes the active one) and page.
// An index outside 0..223 (a compare's end or a MIDI file's sound selects -1) changes nothing.
void selectSound(BrowserState& s, int program);
// A program button pressed: its program becomes the chosen one. Hidden buttons (or an index
// outside the grid) change nothing. Answers whether a program was chosen.
bool pressButton(BrowserState& s, int button);
// A selector's "+" (direction > 0) or "-": that selector becomes active and steps to the next or
// previous bank of its kind, and the first page shows.
void stepBank(BrowserState& s, BankSelector selector, int direction);
// A selector's name touched: that selector becomes active; the first page shows when it changed.
void chooseSelector(BrowserState& s, BankSelector selector);
// Shows page 0..2 (others are ignored).
void showPage(BrowserState& s, int page);

}  // namespace fenz::browser
