// Plays through RtAudio's JACK API into a JACK server this test starts itself (dummy driver at
// 48 kHz, no sound card, no PulseAudio), and reads the sound back from a JACK port of its own.

#include <gtest/gtest.h>
#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/PlatformLog.h"
#include "platform/audio_output/AudioOutputFactory.h"
#include "platform/audio_output/RtAudioOutput.h"
#include "platform/support/JackTestServer.h"
#include "platform/support/TestAudio.h"

// Under ThreadSanitizer: JACK hands a port's buffer from the writing client's thread to the reading
// client's through the server process, a hand-over the sanitizer cannot see. The JACK MIDI tests of
// this binary read and write MIDI port buffers the same way.
extern "C" const char* __tsan_default_suppressions() {
  return "race:RtApiJack::callbackEvent\n"
         "race:fenz::JackMidiService::process\n"
         "race:fenz::test::JackMidiTestClient::process\n";
}

namespace fenz {
namespace {

using Clock = std::chrono::steady_clock;

// A JACK client with two input ports that keeps the first `capacity` frames it receives.
class JackCapture {
 public:
  explicit JackCapture(size_t capacity) : capacity_(capacity), left_(capacity), right_(capacity) {}
  ~JackCapture() {
    if (client_) jack_client_close(client_);
  }

  std::string open(const std::string& server) {
    jack_status_t status;
    client_ =
        jack_client_open("fenz-capture", jack_options_t(JackNoStartServer | JackServerName), &status, server.c_str());
    if (!client_) return "cannot open the capture client (status " + std::to_string(int(status)) + ")";
    ports_[0] = jack_port_register(client_, "in_l", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    ports_[1] = jack_port_register(client_, "in_r", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    if (!ports_[0] || !ports_[1]) return "cannot register the capture ports";
    jack_set_process_callback(client_, &JackCapture::process, this);
    if (jack_activate(client_) != 0) return "cannot activate the capture client";
    return {};
  }

  // Connects the first two output ports of `client` to ours.
  std::string connectFrom(const std::string& client) {
    const char** ports =
        jack_get_ports(client_, ("^" + client + ":").c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
    std::string error;
    if (!ports || !ports[0] || !ports[1]) error = "the output client " + client + " has no two output ports";
    for (int i = 0; error.empty() && i < 2; ++i) {
      if (jack_connect(client_, ports[i], jack_port_name(ports_[i])) != 0)
        error = std::string("cannot connect ") + ports[i];
    }
    jack_free(ports);
    return error;
  }

  size_t frames() const { return frames_.load(std::memory_order_acquire); }
  // Interleaved copy of what arrived.
  std::vector<float> interleaved() const {
    const size_t n = frames();
    std::vector<float> out(2 * n);
    for (size_t i = 0; i < n; ++i) {
      out[2 * i] = left_[i];
      out[2 * i + 1] = right_[i];
    }
    return out;
  }

 private:
  static int process(jack_nframes_t n, void* self) {
    auto* c = static_cast<JackCapture*>(self);
    const auto* l = static_cast<const float*>(jack_port_get_buffer(c->ports_[0], n));
    const auto* r = static_cast<const float*>(jack_port_get_buffer(c->ports_[1], n));
    const size_t at = c->frames_.load(std::memory_order_relaxed);
    const size_t take = std::min<size_t>(n, c->capacity_ - at);
    std::copy(l, l + take, c->left_.begin() + long(at));
    std::copy(r, r + take, c->right_.begin() + long(at));
    c->frames_.store(at + take, std::memory_order_release);
    return 0;
  }

  jack_client_t* client_ = nullptr;
  jack_port_t* ports_[2] = {};
  size_t capacity_;
  std::vector<float> left_, right_;
  std::atomic<size_t> frames_{0};
};

template <class Pred>
bool waitFor(Pred pred, double seconds) {
  const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < deadline) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return pred();
}

TEST(JackOutput, PlaysThroughAJackServerAt48kHz) {
  test::JackTestServer server;  // declared first: it goes last, after every client
  const std::string started = server.start(48000, 256);
  ASSERT_TRUE(started.empty()) << "The JACK test server could not be started, so the JACK output cannot be tested:\n"
                               << started;

  test::SineRenderer sine(1000, 1500);
  RtAudioOutput::Options options;
  options.api = RtAudioOutput::Api::Jack;
  options.clientName = "fenz-out";
  RtAudioOutput out(options);
  std::string error;
  ASSERT_TRUE(out.open(sine, &error)) << error;
  const AudioOutputInfo info = out.info();
  EXPECT_EQ(info.backend, "JACK");
  EXPECT_EQ(info.deviceSampleRate, 48000);
  EXPECT_EQ(info.deviceBufferFrames, 256u);
  EXPECT_TRUE(info.resampling);
  EXPECT_EQ(info.maxRenderFrames, 236u);

  JackCapture capture(48000 * 8);
  const std::string opened = capture.open(server.name());
  ASSERT_TRUE(opened.empty()) << opened;
  ASSERT_TRUE(out.start(&error)) << error;
  const std::string connected = capture.connectFrom("fenz-out");
  ASSERT_TRUE(connected.empty()) << connected;

  ASSERT_TRUE(waitFor([&] { return out.framesRendered() > 0; }, 5.0)) << "no callback arrived";
  const auto t0 = Clock::now();
  const uint64_t f0 = out.framesRendered();
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  const uint64_t f1 = out.framesRendered();
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  out.stop();
  EXPECT_FALSE(out.isRunning());

  // The renderer was asked for the engine's rate in wall time (wide bounds: this checks the
  // conversion's bookkeeping, not the machine's timing).
  const double rate = double(f1 - f0) / seconds;
  EXPECT_GT(rate, 44100 * 0.75);
  EXPECT_LT(rate, 44100 * 1.25);
  EXPECT_GT(out.renderCalls(), 100u);
  EXPECT_FALSE(sine.calledOutsideRenderScope()) << "the device callback must hold a RenderScope";

  // What reached the JACK port is the renderer's signal, converted to the server's 48 kHz: the
  // tones keep their pitch (unconverted they would be 8.8 % sharp) and their level.
  const std::vector<float> got = capture.interleaved();
  const auto frames = static_cast<int64_t>(got.size() / 2);
  int64_t first = 0;
  while (first < frames && got[size_t(2 * first)] == 0.0f) ++first;
  const int64_t from = first + 4800;
  ASSERT_GT(frames - from, 48000) << "too little sound reached the capture port: " << frames << " frames, sound from "
                                  << first;
  EXPECT_NEAR(test::estimateFrequency(got.data(), 2, 0, from, frames, 48000), 1000.0, 3.0);
  EXPECT_NEAR(test::estimateFrequency(got.data(), 2, 1, from, frames, 48000), 1500.0, 4.5);
  EXPECT_NEAR(test::peak(got.data(), 2, 0, from, frames), 0.5f, 0.03f);
  EXPECT_NEAR(test::peak(got.data(), 2, 1, from, frames), 0.5f, 0.03f);
  out.close();

  // With the server running, the automatic choice takes JACK first, and says so in its line.
  static std::vector<std::string> lines;
  lines.clear();
  setPlatformLogSink([](const char* line) { lines.emplace_back(line); });
  AudioOutputSettings settings;
  settings.clientName = "fenz-auto";
  std::unique_ptr<AudioOutput> automatic = openAudioOutput(settings, sine);
  setPlatformLogSink(nullptr);
  EXPECT_EQ(automatic->info().backend, "JACK");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("Audio output: JACK, client \"fenz-auto\" playing to ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("48,000 Hz (converted from 44,100 Hz)"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(" frames a period ("), std::string::npos) << lines[0];
  automatic->close();
}

}  // namespace
}  // namespace fenz
