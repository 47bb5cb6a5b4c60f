#pragma once
// The rack as the application plays it: three performers (the keyboard, the transposing keyboard
// and the sequencer's), the synthesizer in slot 0, its arpeggiator on the two keyboards, and the
// four sequencers on the third performer. Start-up and the headless render both set the rack up
// here, so the render regression plays what the application plays. Set-up runs before output
// starts.
//
// The headless render also asks for track performers: more performers on the sequencer's
// instrument (indices 3 and up), so that each track of a MIDI file of several tracks plays
// through a performer of its own and one track's note-off never ends another's note.

class AudioRack;

namespace fenz {

inline constexpr int kSynthSlot = 0;
inline constexpr int kKeyboardPerformer = 0;
inline constexpr int kTransPerformer = 1;
inline constexpr int kSequencerPerformer = 2;

struct SynthRackSetUp {
  int maxVoicesActive = 10;     // sounding voices, 1..128
  bool midiThrough = false;     // MIDI input echoed to the outputs
  int sequencerInstrument = 0;  // the slot the sequencer's performer plays
  int trackPerformers = 0;      // more performers after the three, up to the rack's limit
};

inline constexpr int kFirstTrackPerformer = 3;

void setUpSynthRack(AudioRack& rack, const SynthRackSetUp& setUp);

}  // namespace fenz
