/*
 * Checks, from one table of cases, where four bank-stepping functions land.
 */
#include <gtest/gtest.h>

#include "engine/bank/BankStep.h"

namespace {

TEST(BankStep, StepsWithinEachKind) {
  struct Case {
    int (*step)(int);
    const char* name;
    int bank;
    int expected;
  };
  // User steps land on 1 to 3 and factory steps on 0, 4 or 6, wrapping at the ends. Next factory
  // from user bank 2 gives 4, the nearest one in that direction. Starts of 7 and -1 give -1.
  const Case cases[] = {
      {FenzNextUserBank, "next user", 3, 1},         {FenzNextUserBank, "next user", 0, 1},
      {FenzNextUserBank, "next user", 6, 1},         {FenzNextUserBank, "next user", 1, 2},
      {FenzPrevUserBank, "prev user", 1, 3},         {FenzPrevUserBank, "prev user", 4, 3},
      {FenzPrevUserBank, "prev user", 2, 1},         {FenzNextFactoryBank, "next factory", 0, 4},
      {FenzNextFactoryBank, "next factory", 6, 0},   {FenzNextFactoryBank, "next factory", 2, 4},
      {FenzPrevFactoryBank, "prev factory", 0, 6},   {FenzPrevFactoryBank, "prev factory", 4, 0},
      {FenzPrevFactoryBank, "prev factory", 3, 0},   {FenzNextUserBank, "next user", 7, -1},
      {FenzPrevFactoryBank, "prev factory", -1, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.step(c.bank), c.expected) << c.name << " from " << c.bank;
}

}  // namespace
