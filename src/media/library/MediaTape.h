#pragma once
// What the media library hands the tape recorder: a file the user loads, and the engine's
// sequencer for a MIDI preview. The tape screen owns what happens to the tape; the library only
// hands it the file, and never while a take records.

#include <string>

struct SeqTrack;

namespace fenz::media {

class MediaTape {
 public:
  virtual ~MediaTape() = default;
  // The audio file at path becomes the tape's take, shown in WAVE mode on the tape screen.
  virtual void loadAudioFile(const std::string& path) = 0;
  // track, loaded from a MIDI file into the spare sequencer slot 1, becomes the tape's MIDI take
  // (the slots swap once the tape has stopped playing), with the cycle the file stored as its
  // loop, shown in MIDI mode.
  virtual void loadMidiTrack(SeqTrack* track) = 0;
  // The tape stops playing: the engine plays one sequencer, and a MIDI preview is about to take it.
  virtual void stopPlayback() = 0;
};

}  // namespace fenz::media
