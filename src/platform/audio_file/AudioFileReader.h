#pragma once
// Reading audio files of any type libsndfile knows (WAV, AIFF, CAF, FLAC, Ogg Vorbis and Opus, MP3,
// ...), converted to what the program's 16-bit stream carries: 44,100 Hz, two channels (a mono
// file on both, of more channels the first two), every sample quantised to 16 bits and handed out
// as sample / 32767, the values the tape buffer and the sample players hold. A file at another
// rate goes through libsamplerate's best converter; its converted length is its own length times
// 44,100 / rate, rounded. Pure functions: a path in, frames or an error text out.

#include <cstdint>
#include <string>

#include "platform/audio_file/AudioFileResult.h"

namespace fenz {

// Rates and channel counts outside these are refused as damaged or foreign files.
inline constexpr int kAudioFileMinRate = 1000;
inline constexpr int kAudioFileMaxRate = 768000;
inline constexpr int kAudioFileMaxChannels = 1024;

// Writes at most maxFrames frames (2 x maxFrames floats) into dest. On an error dest may hold
// converted frames, but none are counted.
AudioFileReadResult readAudioFile(const std::string& path, float* dest, int64_t maxFrames);

// The same into a vector that holds exactly the frames read.
AudioFileData readAudioFile(const std::string& path, int64_t maxFrames);

// Opens the file only to say what it holds.
AudioFileInfoResult probeAudioFile(const std::string& path);

// The quantisation the reader applies: a float sample (1.0 = full scale) to the nearest 16-bit
// value, clamped, over 32767. NaN is silence.
float toStreamSample(float sample);

}  // namespace fenz
