#include "platform/main_thread/QtMainThreadPoster.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <thread>

namespace {

// The target of the queued drain calls. They are invoked by name, so no functor made on the
// posting thread is read on the main thread: the only hand-over is the queue under our mutex.
class DrainTarget final : public QObject {
  Q_OBJECT
 public:
  explicit DrainTarget(std::function<void()> drain) : drain_(std::move(drain)) {}
  Q_INVOKABLE void drain() { drain_(); }

 private:
  std::function<void()> drain_;  // set on the main thread, before any post
};

}  // namespace

namespace fenz {

QtMainThreadPoster::QtMainThreadPoster()
    : mainThread_(std::this_thread::get_id()), context_(new DrainTarget([this] { drain(); })) {
  if (QCoreApplication* app = QCoreApplication::instance()) context_->moveToThread(app->thread());
}

QtMainThreadPoster::~QtMainThreadPoster() {
  if (mainThreadPoster() == this) setMainThreadPoster(nullptr);
  std::deque<Item> dropped;
  {
    std::lock_guard<std::mutex> lk(mutex_);
    dropped.swap(queue_);
  }
  for (Item& item : dropped) release(item.waiter);
  delete context_;  // a drain still queued for it is discarded with it
}

void QtMainThreadPoster::post(std::function<void()> work) {
  if (work) enqueue(Item{std::move(work), nullptr});
}

void QtMainThreadPoster::runAndWait(const std::function<void()>& work) {
  if (!work) return;
  if (isMainThread()) {
    work();
    return;
  }
  Waiter waiter;
  enqueue(Item{[&work] { work(); }, &waiter});
  std::unique_lock<std::mutex> lk(waiter.m);
  waiter.cv.wait(lk, [&] { return waiter.done; });
}

bool QtMainThreadPoster::isMainThread() const {
  // Not QThread::currentThread(): on a thread Qt has not seen (the render thread, a MIDI thread)
  // that makes an object, an allocation and a lock.
  return std::this_thread::get_id() == mainThread_;
}

void QtMainThreadPoster::enqueue(Item item) {
  std::lock_guard<std::mutex> lk(mutex_);
  queue_.push_back(std::move(item));
  if (!drainPosted_) {
    drainPosted_ = true;
    // Posted under the lock that drain takes first, so the Qt event made here is handed over with
    // the queue.
    QMetaObject::invokeMethod(context_, "drain", Qt::QueuedConnection);
  }
}

void QtMainThreadPoster::drain() {
  size_t budget = 0;
  {
    std::lock_guard<std::mutex> lk(mutex_);
    drainPosted_ = false;  // work posted from here on asks for the next drain
    budget = queue_.size();
  }
  // Only what was queued when the drain began: work that keeps posting more cannot starve the
  // event loop. One item at a time, so a nested event loop inside a work item keeps the order.
  for (; budget > 0; --budget) {
    Item item;
    {
      std::lock_guard<std::mutex> lk(mutex_);
      if (queue_.empty()) return;
      item = std::move(queue_.front());
      queue_.pop_front();
    }
    struct Release {  // the waiter goes free even when the work throws
      Waiter* w;
      ~Release() { QtMainThreadPoster::release(w); }
    } done{item.waiter};
    item.work();
  }
}

void QtMainThreadPoster::release(Waiter* waiter) {
  if (!waiter) return;
  std::lock_guard<std::mutex> lk(waiter->m);
  waiter->done = true;
  waiter->cv.notify_one();
}

}  // namespace fenz

#include "QtMainThreadPoster.moc"
