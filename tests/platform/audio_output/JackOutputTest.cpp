// Plays through JackOutput into a JACK server this test starts itself (dummy driver, no sound
// card, no PulseAudio), and reads the sound back from a JACK port of its own: at the stream's own
// 44,100 Hz and converted to 48 kHz, stopped, with the server's period grown while it plays, and
// with the server gone.

#include <gtest/gtest.h>
#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

#include "platform/PlatformLog.h"
#include "platform/audio_output/AudioOutputFactory.h"
#include "platform/audio_output/JackOutput.h"
#include "platform/support/JackTestServer.h"
#include "platform/support/TestAudio.h"

// Under ThreadSanitizer: JACK hands a port's buffer from the writing client's thread to the reading
// client's through the server process, a hand-over the sanitizer cannot see. The JACK MIDI tests of
// this binary read and write MIDI port buffers the same way. A client whose server went away is
// kept open on purpose (JackClient), so libjack's threads of it are never joined.
extern "C" const char* __tsan_default_suppressions() {
  return "race:fenz::JackOutput::process\n"
         "race:fenz::JackMidiService::process\n"
         "race:fenz::test::JackMidiTestClient::process\n"
         "thread:libjack.so\n";
}

namespace fenz {
namespace {

using Clock = std::chrono::steady_clock;

// A JACK client with two input ports that keeps the first `capacity` frames it receives, the
// period it was last called with, and the server's xruns.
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
    jack_set_xrun_callback(client_, &JackCapture::xrun, this);
    if (jack_activate(client_) != 0) return "cannot activate the capture client";
    return {};
  }

  // Connects the two output ports of `client` to ours.
  std::string connectFrom(const std::string& client) {
    std::string error;
    for (int i = 0; error.empty() && i < 2; ++i) {
      const std::string from = client + ":" + JackOutput::kPortNames[i];
      if (jack_connect(client_, from.c_str(), jack_port_name(ports_[i])) != 0) error = "cannot connect " + from;
    }
    return error;
  }
  bool connected(const std::string& port, const std::string& to) const {
    jack_port_t* p = jack_port_by_name(client_, port.c_str());
    return p && jack_port_connected_to(p, to.c_str());
  }
  bool setPeriod(jack_nframes_t frames) { return jack_set_buffer_size(client_, frames) == 0; }

  size_t frames() const { return frames_.load(std::memory_order_acquire); }
  jack_nframes_t period() const { return period_.load(std::memory_order_acquire); }
  int xruns() const { return xruns_.load(); }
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
    c->period_.store(n, std::memory_order_release);
    return 0;
  }
  static int xrun(void* self) {
    static_cast<JackCapture*>(self)->xruns_.fetch_add(1);
    return 0;
  }

  jack_client_t* client_ = nullptr;
  jack_port_t* ports_[2] = {};
  size_t capacity_;
  std::vector<float> left_, right_;
  std::atomic<size_t> frames_{0};
  std::atomic<jack_nframes_t> period_{0};
  std::atomic<int> xruns_{0};
};

// The test sine, and the largest block the output ever asked for.
class MeasuredSine final : public AudioRenderer {
 public:
  void renderAudio(int16_t* out, uint32_t frames) override {
    sine.renderAudio(out, frames);
    if (frames > largest.load(std::memory_order_relaxed)) largest.store(frames, std::memory_order_relaxed);
  }
  test::SineRenderer sine{1000, 1500};
  std::atomic<uint32_t> largest{0};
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

// The tones of MeasuredSine in got[from..end) at the server's rate: their pitch (unconverted at
// 48 kHz they would be 8.8 % sharp), level, and no frame lost or repeated (a 1000 Hz sine at half
// scale moves at most 0.071 a frame). A cycle the server missed (an xrun, on a busy machine or
// under a sanitizer) breaks the stream outside our code, so continuity needs a run without one.
void expectTheTones(const std::vector<float>& got, int64_t from, double rate, int xruns) {
  const auto frames = static_cast<int64_t>(got.size() / 2);
  ASSERT_GT(frames - from, int64_t(rate / 2)) << "too little sound reached the capture port: " << frames << " frames";
  EXPECT_NEAR(test::estimateFrequency(got.data(), 2, 0, from, frames, rate), 1000.0, 3.0);
  EXPECT_NEAR(test::estimateFrequency(got.data(), 2, 1, from, frames, rate), 1500.0, 4.5);
  EXPECT_NEAR(test::peak(got.data(), 2, 0, from, frames), 0.5f, 0.03f);
  EXPECT_NEAR(test::peak(got.data(), 2, 1, from, frames), 0.5f, 0.03f);
  if (xruns != 0) return;
  float jump = 0;
  for (int64_t i = from + 1; i < frames; ++i)
    jump = std::max(jump, std::fabs(got[size_t(2 * i)] - got[size_t(2 * i - 2)]));
  EXPECT_LT(jump, 0.08f);
}

int64_t firstSound(const std::vector<float>& got) {
  int64_t first = 0;
  while (first < int64_t(got.size() / 2) && got[size_t(2 * first)] == 0.0f) ++first;
  return first;
}

struct RateCase {
  int rate;
  bool resampling;
  uint32_t maxRenderFrames;  // a period of 256 frames at the server's rate, at 44,100 Hz
};
void PrintTo(const RateCase& c, std::ostream* os) {
  *os << c.rate << " Hz";
}

class JackOutputAtRate : public testing::TestWithParam<RateCase> {
 protected:
  void SetUp() override {
    const std::string started = server.start(GetParam().rate, 256);
    ASSERT_TRUE(started.empty()) << "The JACK test server could not be started, so the JACK output cannot be tested:\n"
                                 << started;
    std::string error;
    ASSERT_TRUE(out.open(renderer, &error)) << error;
    ASSERT_EQ(capture.open(server.name()), "");
  }

  test::JackTestServer server;  // declared first: it goes last, after every client
  MeasuredSine renderer;
  JackOutput out{JackOutput::Options{"", "fenz-out"}};
  JackCapture capture{size_t(48000 * 8)};
};

TEST_P(JackOutputAtRate, PlaysTheRendererAtTheServersRateAndSilenceWhenStopped) {
  const RateCase c = GetParam();
  const AudioOutputInfo info = out.info();
  EXPECT_EQ(info.backend, "JACK");
  EXPECT_EQ(info.client, "fenz-out");
  EXPECT_EQ(info.device, "system");
  EXPECT_EQ(info.deviceSampleRate, c.rate);
  EXPECT_EQ(info.deviceBufferFrames, 256u);
  EXPECT_EQ(info.resampling, c.resampling);
  EXPECT_EQ(info.maxRenderFrames, c.maxRenderFrames);
  EXPECT_FALSE(out.isRunning());

  std::string error;
  ASSERT_TRUE(out.start(&error)) << error;
  EXPECT_TRUE(out.isRunning());
  // Connected to the physical playback ports, under the port names RtAudio gave.
  EXPECT_TRUE(waitFor([&] { return capture.connected("fenz-out:outport 0", "system:playback_1"); }, 5.0));
  EXPECT_TRUE(waitFor([&] { return capture.connected("fenz-out:outport 1", "system:playback_2"); }, 5.0));
  ASSERT_EQ(capture.connectFrom("fenz-out"), "");

  ASSERT_TRUE(waitFor([&] { return out.framesRendered() > 0; }, 5.0)) << "no callback arrived";
  const auto t0 = Clock::now();
  const uint64_t f0 = out.framesRendered();
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  const uint64_t f1 = out.framesRendered();
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  out.stop();
  EXPECT_FALSE(out.isRunning());
  const uint64_t callsAtStop = out.renderCalls();
  const size_t framesAtStop = capture.frames();

  // The renderer was asked for the engine's rate in wall time (wide bounds: this checks the
  // conversion's bookkeeping, not the machine's timing), never for more than it was promised.
  const double rate = double(f1 - f0) / seconds;
  EXPECT_GT(rate, 44100 * 0.75);
  EXPECT_LT(rate, 44100 * 1.25);
  EXPECT_LE(renderer.largest.load(), c.maxRenderFrames);
  EXPECT_FALSE(renderer.sine.calledOutsideRenderScope()) << "the process callback must hold a RenderScope";
  const std::vector<float> played = capture.interleaved();
  expectTheTones(played, firstSound(played) + 4800, c.rate, capture.xruns());

  // Stopped, the ports play silence (not their last period over and over) and nothing renders.
  ASSERT_TRUE(waitFor([&] { return capture.frames() > framesAtStop + 48000 / 4; }, 5.0));
  EXPECT_EQ(out.renderCalls(), callsAtStop) << "stop returns once no render runs";
  const std::vector<float> stopped = capture.interleaved();
  const int64_t quietFrom = int64_t(framesAtStop) + 2 * 256;  // what was on its way when stop returned
  EXPECT_EQ(test::peak(stopped.data(), 2, 0, quietFrom, int64_t(stopped.size() / 2)), 0.0f);
  EXPECT_EQ(test::peak(stopped.data(), 2, 1, quietFrom, int64_t(stopped.size() / 2)), 0.0f);

  // Started again, it sounds again.
  ASSERT_TRUE(out.start(&error)) << error;
  const size_t restartedAt = capture.frames();
  ASSERT_TRUE(waitFor([&] { return capture.frames() > restartedAt + 48000; }, 5.0));
  const std::vector<float> again = capture.interleaved();
  EXPECT_NEAR(test::peak(again.data(), 2, 0, int64_t(restartedAt), int64_t(again.size() / 2)), 0.5f, 0.03f);
  out.close();
  EXPECT_FALSE(out.isOpen());
}

// The server's period grows to 1024 frames while the output plays: it renders the longer period in
// blocks of at most what it promised, into buffers made for the old period (ASan watches them),
// and the sound goes on unbroken.
TEST_P(JackOutputAtRate, APeriodGrownWhilePlayingIsRenderedInBlocks) {
  const RateCase c = GetParam();
  std::string error;
  ASSERT_TRUE(out.start(&error)) << error;
  ASSERT_EQ(capture.connectFrom("fenz-out"), "");
  ASSERT_TRUE(waitFor([&] { return capture.frames() > 4800; }, 5.0));
  ASSERT_TRUE(capture.setPeriod(1024));
  ASSERT_TRUE(waitFor([&] { return capture.period() == 1024; }, 5.0)) << "the server kept its period";
  const size_t grownAt = capture.frames();
  const int xrunsBefore = capture.xruns();
  ASSERT_TRUE(waitFor([&] { return capture.frames() > grownAt + size_t(c.rate) * 2; }, 10.0));
  out.stop();
  EXPECT_TRUE(out.isOpen());
  EXPECT_LE(renderer.largest.load(), c.maxRenderFrames);
  // From two periods after the change: the change itself may cost the server a cycle.
  expectTheTones(capture.interleaved(), int64_t(grownAt) + 2048, c.rate, capture.xruns() - xrunsBefore);
}

INSTANTIATE_TEST_SUITE_P(Rates, JackOutputAtRate,
                         testing::Values(RateCase{44100, false, 256}, RateCase{48000, true, 236}),
                         [](const testing::TestParamInfo<RateCase>& i) { return std::to_string(i.param.rate); });

// JACK's shutdown only flags the output: it stops being running, refuses to start, and closes
// without waiting on the server.
TEST(JackOutput, StopsRunningWhenTheServerGoesAway) {
  test::JackTestServer server;
  const std::string started = server.start(48000, 256);
  ASSERT_TRUE(started.empty()) << started;
  test::SineRenderer sine(1000, 1500);
  JackOutput out(JackOutput::Options{"", "fenz-out"});
  std::string error;
  ASSERT_TRUE(out.open(sine, &error)) << error;
  ASSERT_TRUE(out.start(&error)) << error;
  ASSERT_TRUE(waitFor([&] { return out.renderCalls() > 0; }, 5.0));

  server.stop();
  EXPECT_TRUE(waitFor([&] { return !out.isRunning(); }, 5.0));
  EXPECT_FALSE(out.start(&error));
  EXPECT_EQ(error, "JACK: the server went away");
  out.stop();
  out.close();
  EXPECT_FALSE(out.isOpen());
  JackOutput none(JackOutput::Options{"", "fenz-out"});
  EXPECT_FALSE(none.open(sine, &error)) << "no server, no output";
  EXPECT_EQ(error, "JACK: no server is running");
}

TEST(JackOutput, ADeviceIsAClientsPlaybackPorts) {
  test::JackTestServer server;
  const std::string started = server.start(44100, 256);
  ASSERT_TRUE(started.empty()) << started;
  test::SineRenderer sine(1000, 1500);
  std::string error;
  JackOutput nobody(JackOutput::Options{"fenz-nobody", "fenz-out"});
  EXPECT_FALSE(nobody.open(sine, &error));
  EXPECT_EQ(error, "JACK: no output device named \"fenz-nobody\"");

  JackCapture capture(48000);
  ASSERT_EQ(capture.open(server.name()), "");
  JackOutput out(JackOutput::Options{"fenz-capture", "fenz-out"});
  ASSERT_TRUE(out.open(sine, &error)) << error;
  EXPECT_EQ(out.info().device, "fenz-capture");
  ASSERT_TRUE(out.start(&error)) << error;
  EXPECT_TRUE(waitFor([&] { return capture.connected("fenz-out:outport 0", "fenz-capture:in_l"); }, 5.0));
  EXPECT_TRUE(waitFor([&] { return capture.connected("fenz-out:outport 1", "fenz-capture:in_r"); }, 5.0));
  EXPECT_FALSE(capture.connected("fenz-out:outport 0", "system:playback_1"));
}

// With the server running, the automatic choice takes JACK first, and says so in its line.
TEST(JackOutput, TheAutomaticChoiceTakesJackFirst) {
  test::JackTestServer server;
  const std::string started = server.start(48000, 256);
  ASSERT_TRUE(started.empty()) << started;
  test::SineRenderer sine(1000, 1500);
  static std::vector<std::string> lines;
  lines.clear();
  setPlatformLogSink([](const char* line) { lines.emplace_back(line); });
  AudioOutputSettings settings;
  settings.clientName = "fenz-auto";
  std::unique_ptr<AudioOutput> automatic = openAudioOutput(settings, sine);
  setPlatformLogSink(nullptr);
  EXPECT_EQ(automatic->info().backend, "JACK");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            "Audio output: JACK, client \"fenz-auto\" playing to \"system\", 48,000 Hz (converted from "
            "44,100 Hz), 256 frames a period (5.3 ms)");
  automatic->close();
}

}  // namespace
}  // namespace fenz
