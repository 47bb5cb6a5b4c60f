#pragma once
// The media library's way into the tape: the main screen's tape screen, shown and handed the file
// (its tape panel makes it the take, in WAVE or MIDI mode).

#include <QPointer>

#include "media/library/MediaTape.h"

class MainViewController;

namespace fenz::media {

class TapeScreenLoader final : public MediaTape {
 public:
  explicit TapeScreenLoader(MainViewController& main);

  void loadAudioFile(const std::string& path) override;
  void loadMidiTrack(SeqTrack* track) override;
  void stopPlayback() override;

 private:
  QPointer<MainViewController> main_;
};

}  // namespace fenz::media
