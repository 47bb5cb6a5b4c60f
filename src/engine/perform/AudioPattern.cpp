/*
 * Links a fixed array of steps into a ring and stamps each step's absolute time as nextElement
 * moves on from the one before.
 */
#include "engine/perform/AudioPattern.h"

#include <cassert>

AudioPattern::AudioPattern(int count_, float stepLength)
    : elements(std::make_unique<Element[]>(static_cast<size_t>(count_))),
      count(count_),
      totalLength(static_cast<float>(count_) * stepLength) {
  assert(count > 0 && "count > 0");
  for (int i = 0; i < count; ++i) {
    Element& e = elements[i];
    e.position = static_cast<float>(i) * stepLength;
    e.time = e.position;
    e.length = stepLength;
    e.velocity = 1.0f;
    e.key = 0;
    e.next = &elements[(i + 1) % count];
    e.humanized = false;
  }
}

AudioPattern::Element* AudioPattern::nextElement(Element* current) {
  if (!current) {
    Element* e = first();
    e->time = e->position;
    e->humanized = false;
    return e;
  }
  Element* n = current->next;
  n->time = current->time + static_cast<double>(n->position - current->position);
  // Wrapping makes the position difference negative and the total turns it forward: from position
  // 3 at time 7 to position 0 with total 4 gives 7 - 3 + 4 = 8.
  if (current == &elements[count - 1]) n->time += static_cast<double>(totalLength);
  n->humanized = false;
  return n;
}
