/*
 * Carries changes through a bounded ring into a take. push only fills the ring and counts what
 * does not fit; flush empties it, handing on the changes whose number matches. startDrain repeats
 * flush on a thread, which stopDrain joins; the destructor does so too, before the members that
 * thread uses go.
 */
#include "host/rack/TakeControlQueue.h"

#include <chrono>
#include <utility>

namespace fenz {

namespace {
// Short enough that a take saved right after its end misses nothing (the end flushes anyway), long
// enough to cost nothing measurable.
constexpr auto kDrainPeriod = std::chrono::milliseconds(5);
}  // namespace

TakeControlQueue::TakeControlQueue(std::function<void(const Change&)> add)
    : add_(std::move(add)), ring_(std::make_unique<FixedRing<Change, kCapacity>>()) {}

TakeControlQueue::~TakeControlQueue() {
  stopDrain();
}

bool TakeControlQueue::push(const Change& c) {
  if (ring_->push(c)) return true;
  dropped_.fetch_add(1, std::memory_order_relaxed);
  return false;
}

void TakeControlQueue::flush(uint32_t take) {
  Change c;
  while (ring_->pop(c))
    if (c.take == take && add_) add_(c);
}

void TakeControlQueue::startDrain(uint32_t take) {
  stopDrain();
  {
    std::lock_guard<std::mutex> g(drainMutex_);
    drainStop_ = false;
  }
  drain_ = std::thread([this, take] {
    std::unique_lock<std::mutex> lock(drainMutex_);
    while (!drainStop_) {
      drainWake_.wait_for(lock, kDrainPeriod, [this] { return drainStop_; });
      // Released while changes are added, so that stopDrain can set the flag meanwhile; the flag
      // is read again under the lock.
      lock.unlock();
      flush(take);
      lock.lock();
    }
  });
}

void TakeControlQueue::stopDrain() {
  if (!drain_.joinable()) return;
  {
    std::lock_guard<std::mutex> g(drainMutex_);
    drainStop_ = true;
  }
  drainWake_.notify_all();
  drain_.join();
}

}  // namespace fenz
