/*
 * Exercises the fixed-size queue on one thread, inside a render scope, and with several producers
 * feeding one consumer. The single-threaded tests pin down order, refusal when full or empty, and
 * slot reuse. The threaded test then relies on push and pop returning false instead of blocking,
 * and yields until they succeed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "common/FixedRing.h"
#include "common/RenderThread.h"

namespace {

TEST(FixedRing, KeepsOrderRefusesWhenFullAndWrapsAround) {
  fenz::FixedRing<int, 4> ring;
  int v = 0;
  EXPECT_FALSE(ring.pop(v));
  for (int lap = 0; lap < 3; ++lap) {  // each lap reuses every slot
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(ring.push(lap * 10 + i));
    EXPECT_FALSE(ring.push(99)) << "a full ring refuses";
    EXPECT_EQ(ring.sizeApprox(), 4u);
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(ring.pop(v));
      EXPECT_EQ(v, lap * 10 + i);
    }
    EXPECT_FALSE(ring.pop(v));
  }
}

TEST(FixedRing, PushAndPopAllocateNothing) {
  fenz::FixedRing<int, 8> ring;
  int v = 0;
  // Opened after the ring is built, so only push and pop run under the allocation check.
  fenz::RenderScope scope;  // the test build aborts on any allocation in here
  EXPECT_TRUE(ring.push(1));
  EXPECT_TRUE(ring.pop(v));
}

// Four producers push 0..n-1 each while one consumer pops: every value arrives exactly once, and
// each producer's values arrive in the order it pushed them.
TEST(FixedRingThreads, ManyProducersOneConsumerLoseNothing) {
  struct Item {
    int producer;
    int value;
  };
  constexpr int kProducers = 4, kEach = 20000;
  fenz::FixedRing<Item, 64> ring;
  std::atomic<bool> stop{false};
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&, p] {
      // Checking stop here and in the retry loop lets producers leave a full ring once the
      // consumer has given up; otherwise join would wait forever.
      for (int i = 0; i < kEach && !stop.load(); ++i) {
        while (!ring.push({p, i}) && !stop.load()) std::this_thread::yield();
      }
    });
  }
  // next[p] is the value due from producer p, so a lost, repeated or reordered item shows up as a
  // mismatch.
  std::vector<int> next(kProducers, 0);
  int received = 0;
  std::string fault;
  while (received < kProducers * kEach && fault.empty()) {
    Item it{};
    if (!ring.pop(it)) {
      std::this_thread::yield();
      continue;
    }
    if (it.producer < 0 || it.producer >= kProducers)
      fault = "unknown producer " + std::to_string(it.producer);
    else if (it.value != next[static_cast<size_t>(it.producer)])
      fault = "producer " + std::to_string(it.producer) + " gave " + std::to_string(it.value) + " before " +
              std::to_string(next[static_cast<size_t>(it.producer)]);
    else
      ++next[static_cast<size_t>(it.producer)];
    ++received;
  }
  stop.store(true);
  for (auto& t : producers) t.join();
  EXPECT_EQ(fault, "");
  // With the producers joined, anything still in the ring would be a surplus item.
  Item left{};
  EXPECT_FALSE(ring.pop(left));
}

}  // namespace
