#pragma once
// Choosing and opening the output the settings ask for. No sound device is never a failure: the
// reasons go to the log in one line and a paced NullOutput takes the device's place, so the engine
// and its sample clock run as they would with sound.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio_output/AudioOutput.h"
#include "platform/audio_output/RtAudioOutput.h"

namespace fenz {

struct AudioOutputSettings {
  // "" or "auto": JACK, then PulseAudio, then ALSA, the first that opens. "jack", "pulse" or
  // "alsa": that API only. "null": no sound. "wav": write everything into wavPath.
  std::string api;
  std::string device;  // a device name for the RtAudio APIs; empty for the API's default
  uint32_t bufferFrames = 256;
  std::string clientName = "FenzSynth";
  std::string wavPath;
};

// The RtAudio APIs to try for an api setting, in order. An unknown name is reported through
// *known (when given) and tries them all.
std::vector<RtAudioOutput::Api> audioApiOrder(std::string_view api, bool* known = nullptr);

// The output for one sound API, not yet open: JACK on the process's shared JACK client (JackOutput),
// PulseAudio and ALSA through RtAudio.
std::unique_ptr<AudioOutput> makeDeviceOutput(RtAudioOutput::Api api, const AudioOutputSettings& settings);

// An open (not yet started) output; never null. Says in one log line which output it is: the one
// that opened (describeAudioOutput), or why none did and that it plays silently instead.
std::unique_ptr<AudioOutput> openAudioOutput(const AudioOutputSettings& settings, AudioRenderer& renderer);

// The output in one line for the log: "Audio output: JACK, client "FenzSynth" playing to "system",
// 48,000 Hz (converted from 44,100 Hz), 256 frames a period (5.3 ms)".
std::string describeAudioOutput(const AudioOutputInfo& info);

}  // namespace fenz
