/*
 * Walks the ring of banks one place at a time until the wanted kind turns up.
 */
#include "engine/bank/BankStep.h"

namespace {

int step(int bank, int by, bool user) {
  if (bank < 0 || bank >= kNumBanks) return -1;
  int b = bank;
  do {
    b = (b + by) % kNumBanks;
  } while (FenzIsUserBank(b) != user && b != bank);
  return b == bank ? -1 : b;
}

}  // namespace

bool FenzIsUserBank(int bank) {
  return bank >= 1 && bank <= 3;
}

int FenzNextUserBank(int bank) {
  return step(bank, 1, true);
}
int FenzPrevUserBank(int bank) {
  // Adding 6 modulo 7 steps back by one without a negative remainder: 0 becomes 6.
  return step(bank, kNumBanks - 1, true);
}
int FenzNextFactoryBank(int bank) {
  return step(bank, 1, false);
}
int FenzPrevFactoryBank(int bank) {
  return step(bank, kNumBanks - 1, false);
}
