/*
 * Edits the doubly linked lists of events and parts, keeping both ends and the owner pointer in
 * step with the links.
 */
#include "engine/sequencer/SeqElements.h"

// The event must not be in a list already, as its old links are overwritten.
void SeqPart::addEvent(SeqEvent* e, long long t) {
  e->time = t;
  e->part = this;
  SeqEvent* after = lastEvent;
  while (after && after->time > t) after = after->previous;
  // With times 10, 20, 30, a new 20 lands after the old one; a null here means it becomes first.
  e->previous = after;
  e->next = after ? after->next : firstEvent;
  if (e->next) e->next->previous = e; else lastEvent = e;
  if (after) after->next = e; else firstEvent = e;
}

// The event must belong to this part, whose ends may be rewritten.
void SeqPart::detachEvent(SeqEvent* e) {
  if (e->previous) e->previous->next = e->next; else firstEvent = e->next;
  if (e->next) e->next->previous = e->previous; else lastEvent = e->previous;
  e->next = e->previous = nullptr;
  e->part = nullptr;
}

void SeqTrack::linkPart(SeqPart* p, long long start) {
  p->start = start;
  p->track = this;
  SeqPart* before = firstPart;
  while (before && before->start < start) before = before->next;
  // A null here means the part goes last.
  p->next = before;
  p->previous = before ? before->previous : lastPart;
  if (p->previous) p->previous->next = p; else firstPart = p;
  if (before) before->previous = p; else lastPart = p;
}

void SeqTrack::unlinkPart(SeqPart* p) {
  if (p->previous) p->previous->next = p->next; else firstPart = p->next;
  if (p->next) p->next->previous = p->previous; else lastPart = p->previous;
  p->next = p->previous = nullptr;
  p->track = nullptr;
}
