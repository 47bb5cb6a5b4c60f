#pragma once
// What the rack asks of the sequencer front end in a slot: the events of a take it records.
// Positions are frames from the part's start. Each call takes the engine lock itself and returns
// null when the event pool is empty; a key off for an event that is not an open key on is refused.

#include <cstdint>

struct SeqEvent;
struct SeqPart;

class RackSequencer {
 public:
  virtual ~RackSequencer() = default;
  virtual SeqEvent* newKeyOnEvent(SeqPart* part, int key, float velocity, int64_t pos) = 0;
  virtual SeqEvent* newKeyOffEvent(SeqEvent* keyOn, int64_t pos) = 0;
  virtual SeqEvent* newPitchBendEvent(SeqPart* part, float value, int64_t pos, int group, int param) = 0;
  virtual SeqEvent* newControllerEvent(SeqPart* part, int controller, float value, int64_t pos, int group,
                                       int param) = 0;
};
