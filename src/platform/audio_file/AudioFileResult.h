#pragma once
// What the audio-file functions return: the value, or an error text fit for the program log.

#include <cstdint>
#include <string>
#include <vector>

namespace fenz {

// The step that failed, so a caller can word its own log line for each.
enum class AudioFileStep {
  None,
  Open,     // the file cannot be opened as audio, or what it declares is unusable
  Convert,  // the rate converter cannot be made or fails
  Read,     // decoding failed part-way
  Create,   // the file to write cannot be created
  Write,    // a block could not be written
  Finish,   // the finished file could not be completed or moved into place
};

struct AudioFileStatus {
  std::string error;  // empty on success
  int code = 0;       // libsndfile's error number when libsndfile reported the failure, else 0
  AudioFileStep step = AudioFileStep::None;
  bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }
};

// What a file holds before conversion.
struct AudioFileInfo {
  int channels = 0;
  int sampleRate = 0;
  int64_t frames = -1;    // -1 when the file does not tell
  int format = 0;         // libsndfile's major type and subtype bits
  std::string extension;  // the file-name extension of its type, as audioFileExtension names it
};

struct AudioFileReadResult : AudioFileStatus {
  int64_t frames = 0;  // frames written to the destination, 0 on any error
  AudioFileInfo source;
};

struct AudioFileData : AudioFileStatus {
  std::vector<float> samples;  // interleaved stereo, 2 x frames values
  int64_t frames = 0;
  AudioFileInfo source;
};

struct AudioFileInfoResult : AudioFileStatus {
  AudioFileInfo info;
};

}  // namespace fenz
