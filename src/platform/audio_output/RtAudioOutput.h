#pragma once
// Sound through RtAudio 5 on one of its Linux APIs. The stream is opened at 44,100 Hz when the
// device offers it; otherwise (a JACK server at 48 kHz) at the device's own rate, and the callback
// converts the renderer's 44,100 Hz stream with a StreamResampler made at open. The program plays
// PulseAudio and ALSA through it; JACK goes through JackOutput (makeDeviceOutput), which shares one
// JACK client with the JACK MIDI service.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_output/AudioOutput.h"
#include "platform/audio_output/StreamResampler.h"

class RtAudio;

namespace fenz {

class RtAudioOutput final : public AudioOutput {
 public:
  enum class Api { Jack, Pulse, Alsa };

  struct Options {
    Api api = Api::Jack;
    std::string device;                    // a device name as the API lists it; empty: the API's default
    uint32_t bufferFrames = 256;           // asked of ALSA and PulseAudio; JACK uses the server's
    std::string clientName = "FenzSynth";  // the JACK client name
  };

  explicit RtAudioOutput(Options options);
  ~RtAudioOutput() override;

  bool open(AudioRenderer& renderer, std::string* error = nullptr) override;
  bool start(std::string* error = nullptr) override;
  void stop() override;
  void close() override;
  bool isOpen() const override;
  bool isRunning() const override;
  AudioOutputInfo info() const override;

  static const char* apiName(Api api);  // "JACK", "PulseAudio", "ALSA"
  static bool isApiCompiled(Api api);
  // The device rate to open at: 44,100 when the device lists it, else its preferred or highest
  // listed rate; when the probe listed none, `fallback` (the JACK server's own rate) or 44,100.
  static unsigned int chooseRate(const std::vector<unsigned int>& rates, unsigned int preferred,
                                 unsigned int fallback);

 private:
  static int deviceCallback(void* out, void* in, unsigned int frames, double streamTime, unsigned int status,
                            void* self);

  Options options_;
  std::unique_ptr<RtAudio> rt_;
  StreamResampler resampler_;
  bool resampling_ = false;
  bool running_ = false;
  AudioOutputInfo info_;
};

}  // namespace fenz
