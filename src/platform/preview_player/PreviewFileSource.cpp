/*
 * Adapts AudioFileDecoder to the preview player's source interface; samples, errors and length all
 * come from the one decoder the constructor opens.
 */
#include "platform/preview_player/PreviewFileSource.h"

#include <limits>

namespace fenz {

PreviewFileSource::PreviewFileSource(const std::string& path) : decoder_(path, std::numeric_limits<int64_t>::max()) {}

PreviewRead PreviewFileSource::read(float* dest, int64_t maxFrames) {
  PreviewRead r;
  r.frames = decoder_.read(dest, maxFrames);
  r.ended = decoder_.atEnd();
  // An error discards the frames of this same read, so none of them is played, and its text makes
  // the player's worker take this read as the last.
  if (!decoder_.ok()) {
    r.frames = 0;
    r.error = decoder_.status().error;
  }
  return r;
}

double PreviewFileSource::durationSeconds() const {
  const AudioFileInfo& s = decoder_.source();
  if (s.frames < 0 || s.sampleRate <= 0) return -1.0;
  return static_cast<double>(s.frames) / s.sampleRate;
}

std::unique_ptr<PreviewSource> openPreviewFile(const std::string& path, AudioFileStatus* status) {
  auto source = std::make_unique<PreviewFileSource>(path);
  if (status) *status = source->status();
  if (!source->ok()) return nullptr;
  return source;
}

}  // namespace fenz
