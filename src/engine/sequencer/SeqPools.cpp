/*
 * Hands out and takes back elements of three pools held in one object under one mutex. The typed
 * calls name their pool by a member pointer passed to shared helper templates, which lock and do
 * the work. Until init has succeeded, taking gives null and the counts read 0; putting has no such
 * check and needs pools that exist.
 */
#include "engine/sequencer/SeqPools.h"

#include <memory>
#include <mutex>

#include "engine/core/Pool.h"
#include "engine/sequencer/SeqElements.h"

namespace {

struct Pools {
  Pools(int tracks, int parts, int events) : track(tracks), part(parts), event(events) {}
  Pool<SeqTrack> track;
  Pool<SeqPart> part;
  Pool<SeqEvent> event;
};

std::mutex poolMutex;
std::unique_ptr<Pools> pools;  // made once, kept for the process

template <class T>
T* takeFrom(Pool<T> Pools::*which) {
  std::lock_guard<std::mutex> lock(poolMutex);
  if (!pools) return nullptr;
  T* el = ((*pools).*which).take();
  // A slot may still hold the fields of its last use, so it is set back to initial values before
  // it goes out.
  if (el) *el = T{};
  return el;
}

template <class T>
void putTo(Pool<T> Pools::*which, T* el) {
  std::lock_guard<std::mutex> lock(poolMutex);
  ((*pools).*which).put(el);
}

template <class T>
int stat(Pool<T> Pools::*which, bool used) {
  std::lock_guard<std::mutex> lock(poolMutex);
  if (!pools) return 0;
  const Pool<T>& p = (*pools).*which;
  return used ? p.usedCount() : p.capacity();
}

}  // namespace

bool SeqPools::init(int tracks, int parts, int events) {
  std::lock_guard<std::mutex> lock(poolMutex);
  // A count of zero or less is refused before anything is made, so a later call with good sizes
  // can still succeed.
  if (pools || tracks <= 0 || parts <= 0 || events <= 0) return false;
  pools = std::make_unique<Pools>(tracks, parts, events);
  return true;
}

bool SeqPools::ready() {
  std::lock_guard<std::mutex> lock(poolMutex);
  return pools != nullptr;
}

SeqTrack* SeqPools::takeTrack() { return takeFrom(&Pools::track); }
SeqPart* SeqPools::takePart() { return takeFrom(&Pools::part); }
SeqEvent* SeqPools::takeEvent() { return takeFrom(&Pools::event); }

void SeqPools::put(SeqTrack* t) {
  // The names go now rather than when the element is next taken.
  t->trackName = std::string();
  t->instrumentName = std::string();
  putTo(&Pools::track, t);
}
void SeqPools::put(SeqPart* p) { putTo(&Pools::part, p); }
void SeqPools::put(SeqEvent* e) { putTo(&Pools::event, e); }

int SeqPools::trackCapacity() { return stat(&Pools::track, false); }
int SeqPools::partCapacity() { return stat(&Pools::part, false); }
int SeqPools::eventCapacity() { return stat(&Pools::event, false); }
int SeqPools::tracksInUse() { return stat(&Pools::track, true); }
int SeqPools::partsInUse() { return stat(&Pools::part, true); }
int SeqPools::eventsInUse() { return stat(&Pools::event, true); }
