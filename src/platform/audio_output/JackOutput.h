#pragma once
// Sound on the process's shared JACK client (JackClient), as its audio part: two output ports,
// "outport 0" and "outport 1" (the names RtAudio gave them, so saved connections keep working),
// connected at start to the device's playback ports. The renderer's 44,100 Hz 16-bit stream is
// converted to JACK's float per channel; a server at another rate gets it through a StreamResampler
// made at open.
//
// Every buffer is allocated at open. The server's period may grow while we play
// (jack_set_buffer_size): a longer period is rendered in chunks of at most maxRenderFrames. While
// open and stopped the ports play silence (JACK would otherwise keep the last period in a port's
// buffer and repeat it). When the server goes away the output stops running; it is never touched
// from JACK's shutdown callback beyond a flag.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_output/AudioOutput.h"
#include "platform/audio_output/StreamResampler.h"
#include "platform/jack/JackClient.h"

namespace fenz {

class JackOutput final : public AudioOutput, private JackClient::Part {
 public:
  struct Options {
    std::string device;                    // the JACK client to play to ("system"); empty: the physical playback ports
    std::string clientName = "FenzSynth";  // our client's name, when this output opens it
  };
  static constexpr const char* kPortNames[2] = {"outport 0", "outport 1"};

  explicit JackOutput(Options options);
  ~JackOutput() override;

  bool open(AudioRenderer& renderer, std::string* error = nullptr) override;
  bool start(std::string* error = nullptr) override;
  void stop() override;
  // Detaches from the shared client and unregisters the ports; the client lives on for MIDI.
  void close() override;
  bool isOpen() const override { return client_ != nullptr; }
  bool isRunning() const override;
  AudioOutputInfo info() const override { return info_; }

 private:
  void process(jack_nframes_t frames) override;
  void serverGone() override;
  // The playback ports to connect to, in order.
  std::vector<std::string> devicePorts() const;

  Options options_;
  std::shared_ptr<JackClient> client_;
  jack_port_t* ports_[2] = {nullptr, nullptr};
  StreamResampler resampler_;
  bool resampling_ = false;
  uint32_t renderFrames_ = 0;  // the most frames one render (or converter pull) handles
  std::unique_ptr<int16_t[]> rendered_;
  std::unique_ptr<float[]> converted_;
  std::atomic<bool> running_{false};
  std::atomic<uint64_t> silentPasses_{0};
  AudioOutputInfo info_;
};

}  // namespace fenz
