#pragma once
// Which rack performer plays what: an instrument's keyboard performer (instrument x 2), its
// transposing keyboard's (instrument x 2 + 1; the arpeggio's transposition), and the sequencer's
// own (2), which plays tracks while the arpeggiator is off.

namespace fenz {

inline constexpr int kSequencerPerformer = 2;

constexpr int keyboardPerformerOf(int instrument) {
  return instrument * 2;
}
constexpr int transPerformerOf(int instrument) {
  return instrument * 2 + 1;
}
// Where MIDI input for the instrument goes: its transposing performer while it transposes.
constexpr int performerForTimbre(int instrument, bool transposing) {
  return keyboardPerformerOf(instrument) + (transposing ? 1 : 0);
}
// Where the tape's and the media library's tracks play: the sequencer's own performer while the
// arpeggiator is off, else the playing keyboard's, so the arpeggio plays them.
constexpr int performerForSequencer(bool forSequencer, bool arpOn, int playingKeyboardPerformer) {
  return forSequencer && !arpOn ? kSequencerPerformer : playingKeyboardPerformer;
}

}  // namespace fenz
