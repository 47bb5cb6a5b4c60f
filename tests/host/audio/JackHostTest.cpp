// The audio manager driving a real output: RtAudio's JACK API into a JACK server this test starts
// itself (dummy driver at 48 kHz, its own server name, JACK_NO_START_SERVER=1). The device asks for
// odd frame counts after the rate conversion, so the render callback's raster-ahead path runs on
// every callback; the tone from the tape must reach a JACK port whole, at its pitch.

#include <gtest/gtest.h>
#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "host/audio/HostAudioTestKit.h"
#include "platform/support/JackTestServer.h"

// JACK hands a port's buffer between clients through the server process, which ThreadSanitizer
// cannot follow.
extern "C" const char* __tsan_default_suppressions() {
  return "race:fenz::JackOutput::process\n";
}

namespace fenz::test {
namespace {

using Clock = std::chrono::steady_clock;

// A JACK client with two input ports that keeps the first frames it receives.
class PortCapture {
 public:
  explicit PortCapture(size_t capacity) : left_(capacity), right_(capacity) {}
  ~PortCapture() {
    if (client_) jack_client_close(client_);
  }
  std::string open(const std::string& server) {
    jack_status_t status;
    client_ = jack_client_open("fenz-host-capture", jack_options_t(JackNoStartServer | JackServerName), &status,
                               server.c_str());
    if (!client_) return "cannot open the capture client";
    ports_[0] = jack_port_register(client_, "in_l", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    ports_[1] = jack_port_register(client_, "in_r", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    if (!ports_[0] || !ports_[1]) return "cannot register the capture ports";
    jack_set_process_callback(client_, &PortCapture::process, this);
    jack_set_xrun_callback(client_, &PortCapture::xrun, this);
    return jack_activate(client_) == 0 ? std::string() : "cannot activate the capture client";
  }
  std::string connectFrom(const std::string& client) {
    const char** ports =
        jack_get_ports(client_, ("^" + client + ":").c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
    std::string error;
    if (!ports || !ports[0] || !ports[1]) error = client + " has no two output ports";
    for (int i = 0; error.empty() && i < 2; ++i)
      if (jack_connect(client_, ports[i], jack_port_name(ports_[i])) != 0) error = "cannot connect the ports";
    jack_free(ports);
    return error;
  }
  int xruns() const { return xruns_.load(); }
  std::vector<float> interleaved() const {
    const size_t n = frames_.load(std::memory_order_acquire);
    std::vector<float> out(2 * n);
    for (size_t i = 0; i < n; ++i) out[2 * i] = left_[i], out[2 * i + 1] = right_[i];
    return out;
  }

 private:
  static int process(jack_nframes_t n, void* self) {
    auto* c = static_cast<PortCapture*>(self);
    const auto* l = static_cast<const float*>(jack_port_get_buffer(c->ports_[0], n));
    const auto* r = static_cast<const float*>(jack_port_get_buffer(c->ports_[1], n));
    const size_t at = c->frames_.load(std::memory_order_relaxed);
    const size_t take = std::min<size_t>(n, c->left_.size() - at);
    std::copy(l, l + take, c->left_.begin() + long(at));
    std::copy(r, r + take, c->right_.begin() + long(at));
    c->frames_.store(at + take, std::memory_order_release);
    return 0;
  }
  static int xrun(void* self) {
    static_cast<PortCapture*>(self)->xruns_.fetch_add(1);
    return 0;
  }
  jack_client_t* client_ = nullptr;
  std::atomic<int> xruns_{0};
  jack_port_t* ports_[2] = {};
  std::vector<float> left_, right_;
  std::atomic<size_t> frames_{0};
};

TEST(AudioHostJack, ManagerPlaysTheTapeThroughJack) {
  JackTestServer server;  // first: it goes last, after every client
  const std::string started = server.start(48000, 256);
  ASSERT_TRUE(started.empty()) << "The JACK test server could not be started:\n" << started;

  TestLog log;
  const std::string tone = log.dir.file("tone.wav");
  ASSERT_EQ(writeSoundFile(tone, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 6 * 44100,
                           [](int64_t i, int c) {
                             const double hz = c == 0 ? 1000.0 : 1500.0;
                             return 0.5f * static_cast<float>(std::sin(2 * M_PI * hz * double(i) / 44100.0));
                           }),
            "");
  AudioManagerOptions mo;
  mo.resourceDir = resourceDir();
  AudioManager& m = AudioManager::create(10.0f, 16, 64, false, mo);
  m.loadFile(tone);
  ASSERT_EQ(m.getSampleLength(), 6 * 44100);

  AudioOutputSettings settings;
  settings.api = "jack";
  settings.clientName = "fenz-host";
  ASSERT_TRUE(m.startAudio(nullptr, nullptr, settings));
  ASSERT_EQ(m.getOutput()->info().backend, "JACK");
  EXPECT_TRUE(m.getOutput()->info().resampling);
  EXPECT_TRUE(log.has("Sample Rate: 48000.00 Hz"));

  PortCapture capture(48000 * 6);
  ASSERT_EQ(capture.open(server.name()), "");
  ASSERT_EQ(capture.connectFrom("fenz-host"), "");
  m.startPlayback();

  const auto t0 = Clock::now();
  const int64_t s0 = m.currentSampleTime();
  // The frames rendered so far are a multiple of 64 now and then by chance (1 time in 64), so the
  // odd requests show in any of many looks, not in one.
  bool oddTotal = false;
  while (Clock::now() - t0 < std::chrono::milliseconds(2500)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    oddTotal = oddTotal || m.getOutput()->framesRendered() % 64 != 0;
  }
  const int64_t s1 = m.currentSampleTime();
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  const uint64_t calls = m.getOutput()->renderCalls();
  const std::vector<float> got = capture.interleaved();  // all of it from a running output
  m.stopAudio();

  // The clock ran at the engine's rate in wall time (wide bounds: the pace, not the machine).
  const double rate = double(s1 - s0) / seconds;
  EXPECT_GT(rate, 44100 * 0.75);
  EXPECT_LT(rate, 44100 * 1.25);
  EXPECT_GT(calls, 100u);
  // Every frame asked for went out; the clock is ahead by only what waits for the next callback.
  EXPECT_EQ(static_cast<uint64_t>(m.currentSampleTime()), m.getOutput()->framesRendered() + m.framesWaiting());
  EXPECT_TRUE(oddTotal) << "the device should ask for odd frame counts";

  // The tape's tones reached the port at their pitch and level, converted to 48 kHz.
  const auto frames = static_cast<int64_t>(got.size() / 2);
  int64_t first = 0;
  while (first < frames && std::fabs(got[size_t(2 * first)]) < 0.01f) ++first;
  const int64_t from = first + 4800;
  ASSERT_GT(frames - from, 48000) << "too little sound reached the port";
  EXPECT_NEAR(estimateFrequency(got.data(), 2, 0, from, frames, 48000), 1000.0, 3.0);
  EXPECT_NEAR(estimateFrequency(got.data(), 2, 1, from, frames, 48000), 1500.0, 4.5);
  EXPECT_NEAR(peak(got.data(), 2, 0, from, frames), 0.5f, 0.03f);
  // No frame lost or repeated on the way: a sine of 1000 Hz at 48 kHz moves at most 0.066 a frame.
  // A server cycle missed on a busy machine (an xrun) breaks the stream outside our code, so the
  // check needs a run without one.
  if (capture.xruns() == 0) {
    float jump = 0;
    for (int64_t i = from + 1; i < frames; ++i)
      jump = std::max(jump, std::fabs(got[size_t(2 * i)] - got[size_t(2 * i - 2)]));
    EXPECT_LT(jump, 0.08f);
  } else {
    std::printf("The JACK server missed %d cycles; the stream's continuity was not checked.\n", capture.xruns());
  }

  AudioManager::destroy();
}

}  // namespace
}  // namespace fenz::test
