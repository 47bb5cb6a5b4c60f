#pragma once
// The general pasteboard's audio exchange ("BeatMaker Pasteboard"): a media file put on the
// pasteboard as items of 5,242,880 bytes under the audio type, and items of that type joined back
// into a file of the media folder. A file that is not linear PCM is first converted to the
// recording format (44,100 Hz, 16-bit, stereo WAVE) in a temporary folder; the conversion fails
// whole, leaving no file, and its file goes once its bytes are on the pasteboard.

#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "platform/audio_file/AudioFileResult.h"
#include "platform/audio_file/WaveFileWriter.h"
#include "platform/folders/MediaFolder.h"

namespace fenz {
class GeneralPasteboard;
}

namespace fenz::media {

using ShareLog = std::function<void(const std::string& line)>;

// source converted to the recording format at target: read and written 512 frames at a time, into
// a temporary file moved over target when whole (with Keep, only where no file is). On a read or
// write failure, or when stop is set, nothing is left of it and target stays as it was. blocks is
// told the frames written after each block.
AudioFileStatus convertToRecordingFormat(const std::string& source, const std::string& target,
                                         ExistingFile existing = ExistingFile::Keep,
                                         const std::atomic<bool>* stop = nullptr,
                                         const std::function<void(int64_t frames)>& blocks = {});

struct BeatMakerExport {
  bool ok = false;
  size_t items = 0;  // how many went on the pasteboard
};
// The media file name on the pasteboard; every failure is one log line.
BeatMakerExport exportBeatMakerPasteboard(const MediaFolder& folder, const std::string& name,
                                          const std::string& tempDir, GeneralPasteboard& pasteboard,
                                          const ShareLog& log);

struct BeatMakerImport {
  std::optional<std::string> storedName;  // the new file of the media folder
  std::vector<std::string> alerts;        // for the "MediaList" alert, in order
};
// The pasteboard's audio items as a new media file "BM_Paste.<its type's extension>" under a free
// name: joined in a temporary file, then copied into the folder. A failed copy is one log line
// and leaves the joined file in the temporary folder.
BeatMakerImport importBeatMakerPasteboard(const GeneralPasteboard& pasteboard, const MediaFolder& folder,
                                          const std::string& tempDir, const ShareLog& log);

}  // namespace fenz::media
