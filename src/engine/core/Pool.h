#pragma once
// Fixed-capacity object pool, allocated once. Taken slots form a list in the order they were
// taken; the render thread walks that list, so a walk must survive elements being returned
// from inside it (a stolen voice returns a whole chain of events mid-walk).
//
// The storage is one zeroed allocation made up front. By default an element is constructed the
// first time its slot is taken, so pages of a large pool that were never used are never touched
// (an idle program does not keep tens of megabytes of sequencer events resident). A pool the render
// thread takes from is made with kConstructAll: every element and slot is touched at start-up, so
// no page is first faulted in on the render thread. Taking never allocates.

#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

enum class PoolPages { kOnFirstUse, kConstructAll };

template <class T>
class Pool {
 public:
  explicit Pool(int count, PoolPages pages = PoolPages::kOnFirstUse)
      : elements_(static_cast<T*>(std::calloc(static_cast<size_t>(count), sizeof(T)))),
        slots_(static_cast<Slot*>(std::calloc(static_cast<size_t>(count), sizeof(Slot)))),
        count_(count) {
    static_assert(alignof(T) <= alignof(std::max_align_t), "calloc's alignment");
    if (!elements_ || !slots_) throw std::bad_alloc();
    if (pages == PoolPages::kConstructAll) {
      while (constructed_ < count_) new (&elements_[constructed_++]) T();
      for (int i = 0; i < count_; ++i) new (&slots_[i]) Slot();
    }
  }
  ~Pool() {
    for (int i = 0; i < constructed_; ++i) elements_[i].~T();
    std::free(elements_);
    std::free(slots_);
  }

  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // Takes the first free slot from the cursor on (round robin); null when the pool is full.
  // The element is used but not committed until commit().
  T* take() {
    if (used_ == count_) return nullptr;
    int idx = cursor_;
    while (slots_[idx].used) idx = (idx + 1) % count_;
    // The cursor walks the slots in order, so a slot never taken before is the next one to make.
    while (constructed_ <= idx) new (&elements_[constructed_++]) T();
    Slot& s = slots_[idx];
    s.used = true;
    s.committed = false;
    s.prev = last_;
    s.next = -1;
    if (last_ >= 0)
      slots_[last_].next = idx;
    else
      first_ = idx;
    last_ = idx;
    ++used_;
    cursor_ = (idx + 1) % count_;
    return &elements_[idx];
  }

  void commit(T* el) { slots_[indexOf(el)].committed = true; }
  bool isCommitted(const T* el) const { return slots_[indexOf(el)].committed; }
  bool isUsed(const T* el) const { return slots_[indexOf(el)].used; }

  // Returns an element. Safe to call from inside forEachUsed for any element.
  void put(T* el) {
    const int idx = indexOf(el);
    Slot& s = slots_[idx];
    assert(s.used && "put of a free slot");
    if (idx == walkNext_) walkNext_ = s.next;
    if (s.prev >= 0)
      slots_[s.prev].next = s.next;
    else
      first_ = s.next;
    if (s.next >= 0)
      slots_[s.next].prev = s.prev;
    else
      last_ = s.prev;
    s = Slot{};
    --used_;
  }

  // Calls f(T&) for every used element in the order taken. An element returned during the walk
  // is never visited afterwards and none is visited twice. Not reentrant.
  template <class F>
  void forEachUsed(F&& f) {
    assert(walkNext_ == kNoWalk && "nested pool walk");
    int idx = first_;
    while (idx >= 0) {
      walkNext_ = slots_[idx].next;
      f(elements_[idx]);
      // put() of the element after idx moved walkNext_ on; put() of idx itself is harmless.
      idx = walkNext_;
    }
    walkNext_ = kNoWalk;
  }

  int indexOf(const T* el) const {
    const long idx = el - elements_;
    assert(idx >= 0 && idx < count_ && "idx >= 0 && idx < count");
    assert(el == &elements_[idx] && "el == &(elements[idx])");
    return static_cast<int>(idx);
  }
  bool owns(const T* el) const {
    const T* base = elements_;
    return el >= base && el < base + count_;
  }

  int capacity() const { return count_; }
  int usedCount() const { return used_; }
  T& at(int idx) {
    assert(idx < constructed_ && "an element that was never taken");
    return elements_[idx];
  }

 private:
  // All zero is a free slot (the storage is zeroed); prev and next mean something only in use.
  struct Slot {
    int prev = -1;
    int next = -1;
    bool used = false;
    bool committed = false;
  };
  static constexpr int kNoWalk = -2;

  T* elements_;  // count_ elements' room; [0, constructed_) are constructed
  Slot* slots_;
  int count_;
  int constructed_ = 0;
  int cursor_ = 0;
  int first_ = -1;
  int last_ = -1;
  int used_ = 0;
  int walkNext_ = kNoWalk;
};
