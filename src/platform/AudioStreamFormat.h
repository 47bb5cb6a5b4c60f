#pragma once
// The one stream format of the program: 44,100 Hz, signed 16-bit, two interleaved channels. The
// engine renders it, the outputs play it and the recording files store it.

#include <cstdint>

namespace fenz {

inline constexpr int kStreamSampleRate = 44100;
inline constexpr int kStreamChannels = 2;

// The format record the audio host hands out (its field order and flag values are those of the
// classic linear-PCM stream description, so code written against that record reads the same).
struct AudioStreamFormat {
  static constexpr uint32_t kFormatLinearPCM = 0x6C70636Du;  // 'lpcm'
  static constexpr uint32_t kFlagSignedInteger = 1u << 2;
  static constexpr uint32_t kFlagPacked = 1u << 3;

  double sampleRate = kStreamSampleRate;
  uint32_t formatId = kFormatLinearPCM;
  uint32_t formatFlags = kFlagSignedInteger | kFlagPacked;  // 12
  uint32_t bytesPerPacket = 4;
  uint32_t framesPerPacket = 1;
  uint32_t bytesPerFrame = 4;
  uint32_t channelsPerFrame = kStreamChannels;
  uint32_t bitsPerChannel = 16;
  uint32_t reserved = 0;
};

inline constexpr AudioStreamFormat kDefaultStreamFormat{};

}  // namespace fenz
