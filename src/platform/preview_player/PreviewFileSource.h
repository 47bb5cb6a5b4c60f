#pragma once
// A preview of an audio file: anything libsndfile reads, converted as the tape's reader converts
// (AudioFileDecoder), decoded on the preview player's worker as it plays.

#include <memory>
#include <string>

#include "platform/audio_file/AudioFileDecoder.h"
#include "platform/audio_file/AudioFileResult.h"
#include "platform/preview_player/PreviewSource.h"

namespace fenz {

class PreviewFileSource final : public PreviewSource {
 public:
  // Opens the file (on the calling thread, so a file that is not audio is known at once).
  explicit PreviewFileSource(const std::string& path);

  const AudioFileStatus& status() const { return decoder_.status(); }
  bool ok() const { return decoder_.ok(); }

  PreviewRead read(float* dest, int64_t maxFrames) override;
  double durationSeconds() const override;

 private:
  AudioFileDecoder decoder_;
};

// The source for a file, or null with the reason in status.
std::unique_ptr<PreviewSource> openPreviewFile(const std::string& path, AudioFileStatus* status = nullptr);

}  // namespace fenz
