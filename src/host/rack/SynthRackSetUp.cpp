/*
 * Applies a SynthRackSetUp to the rack from the top down: counts and switches, the instrument
 * slot, then performers, with the arpeggiator and sequencer each initialised after the performers
 * they are given.
 */
#include "host/rack/SynthRackSetUp.h"

#include "host/rack/AudioRack.h"

namespace fenz {

namespace {
constexpr int kKeys = 128;
}

void setUpSynthRack(AudioRack& rack, const SynthRackSetUp& setUp) {
  // A negative count is taken as none, so the three fixed performers always remain.
  const int extra = setUp.trackPerformers < 0 ? 0 : setUp.trackPerformers;
  rack.setCountPerformer(kFirstTrackPerformer + extra);
  rack.setMaxVoicesActive(setUp.maxVoicesActive);
  rack.setMidiThrough(setUp.midiThrough);
  rack.setSampleLag(0);
  rack.setInstruments(0, kSynthSlot, 1);
  rack.initPerformer(kKeyboardPerformer, kSynthSlot, 0, kKeys);
  rack.initPerformer(kTransPerformer, kSynthSlot, 0, kKeys);
  rack.initArpeggiatorForInstrument(kSynthSlot, kKeyboardPerformer, kTransPerformer);
  rack.initPerformer(kSequencerPerformer, setUp.sequencerInstrument, 0, kKeys);
  rack.initSequencerWithPerformerIdx(kSequencerPerformer);
  // With trackPerformers 2 this sets up performers 3 and 4; the second bound ends the loop at the
  // rack's limit however many were requested.
  for (int p = kFirstTrackPerformer; p < kFirstTrackPerformer + extra && p < AudioRack::kMaxPerformers; ++p)
    rack.initPerformer(p, setUp.sequencerInstrument, 0, kKeys);
}

}  // namespace fenz
