#pragma once
// The seven banks of 32 programs as the browser shows them: which are the user's (the ones a sound
// can be saved into) and the names on the bank selectors. Bank 4's name is ours: the factory
// sources in resources/bank name it.

#include "engine/bank/BankStep.h"

// 1: a user bank.
inline constexpr int FenzBankUserFlag[kNumBanks] = {0, 1, 1, 1, 0, 0, 0};

inline constexpr const char* FenzBankNames[kNumBanks] = {"Factory", "User 1",     "User 2", "User 3",
                                                         "Classic", "Tallowmere", "ARP:xy"};

namespace fenz::browser {

inline bool isUserBank(int bank) {
  return bank >= 0 && bank < kNumBanks && FenzBankUserFlag[bank] == 1;
}

// The bank's name, or "" outside 0..6.
inline const char* bankName(int bank) {
  return bank >= 0 && bank < kNumBanks ? FenzBankNames[bank] : "";
}

}  // namespace fenz::browser
