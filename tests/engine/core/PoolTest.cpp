#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Pool.h"

namespace {

TEST(Pool, TakesRoundRobinAndRefusesWhenFull) {
  Pool<int> pool(3);
  int* a = pool.take();
  int* b = pool.take();
  int* c = pool.take();
  EXPECT_EQ(pool.take(), nullptr);
  EXPECT_EQ(pool.indexOf(a), 0);
  EXPECT_EQ(pool.indexOf(c), 2);
  pool.put(a);
  EXPECT_EQ(pool.take(), a);  // the only free slot
  pool.put(b);
  pool.put(c);
  EXPECT_EQ(pool.usedCount(), 1);
  EXPECT_EQ(pool.take(), b);  // the cursor moved past a
}

TEST(Pool, NewSlotsAreUncommitted) {
  Pool<int> pool(2);
  int* a = pool.take();
  EXPECT_FALSE(pool.isCommitted(a));
  pool.commit(a);
  EXPECT_TRUE(pool.isCommitted(a));
  pool.put(a);
  EXPECT_FALSE(pool.isCommitted(pool.take()));
}

// Returning elements from inside a walk (the current one, the next one, one further on, one
// already passed) never skips a live element or visits one twice.
TEST(Pool, WalkSurvivesReturnsFromInsideIt) {
  struct Case { int at; std::vector<int> returned; std::vector<int> visited; };
  const Case cases[] = {
      {1, {1}, {0, 1, 2, 3, 4}},
      {1, {2}, {0, 1, 3, 4}},
      {1, {2, 3}, {0, 1, 4}},
      {2, {0, 4}, {0, 1, 2, 3}},
      {0, {1, 2, 3, 4, 0}, {0}},
  };
  for (const Case& c : cases) {
    Pool<int> pool(5);
    std::vector<int*> els;
    for (int i = 0; i < 5; ++i) {
      els.push_back(pool.take());
      *els.back() = i;
    }
    std::vector<int> visited;
    pool.forEachUsed([&](int& v) {
      visited.push_back(v);
      if (v == c.at)
        for (int r : c.returned) pool.put(els[static_cast<size_t>(r)]);
    });
    EXPECT_EQ(visited, c.visited) << "returning at " << c.at;
    EXPECT_EQ(pool.usedCount(), 5 - static_cast<int>(c.returned.size()));
  }
}

// An element is made the first time its slot is taken and kept (with what it holds) when it comes
// back; elements never taken are never made, so a large idle pool touches no memory.
TEST(Pool, ElementsAreMadeWhenFirstTakenAndEndWithThePool) {
  static int made = 0, ended = 0;
  struct Counted {
    int value = 7;
    Counted() { ++made; }
    ~Counted() { ++ended; }
  };
  made = ended = 0;
  {
    Pool<Counted> pool(100000);
    EXPECT_EQ(made, 0);
    Counted* a = pool.take();
    Counted* b = pool.take();
    EXPECT_EQ(made, 2);
    EXPECT_EQ(a->value, 7);
    a->value = 1;
    pool.put(a);
    pool.put(b);
    for (int i = 0; i < 3; ++i) ASSERT_NE(pool.take(), nullptr);  // slots 2, 3, 4 on the round
    EXPECT_EQ(made, 5);
  }
  EXPECT_EQ(ended, 5);
  // A pool the render thread takes from makes everything at once: no first touch happens there.
  made = ended = 0;
  {
    Pool<Counted> eager(1000, PoolPages::kConstructAll);
    EXPECT_EQ(made, 1000);
    ASSERT_NE(eager.take(), nullptr);
    EXPECT_EQ(made, 1000);
  }
  EXPECT_EQ(ended, 1000);
}

}  // namespace
