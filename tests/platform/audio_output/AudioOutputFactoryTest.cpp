#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/PlatformLog.h"
#include "platform/audio_output/AudioOutputFactory.h"
#include "platform/audio_output/NullOutput.h"
#include "platform/support/TestAudio.h"

namespace fenz {
namespace {

std::mutex logLock;
std::vector<std::string> logLines;

void captureLog(const char* line) {
  std::lock_guard<std::mutex> g(logLock);
  logLines.emplace_back(line);
}

struct LogCapture {
  LogCapture() {
    logLines.clear();
    setPlatformLogSink(&captureLog);
  }
  ~LogCapture() { setPlatformLogSink(nullptr); }
};

TEST(AudioOutputFactory, ApiOrderFollowsTheSetting) {
  using Api = RtAudioOutput::Api;
  const std::vector<Api> all = {Api::Jack, Api::Pulse, Api::Alsa};
  struct Case {
    const char* setting;
    std::vector<Api> order;
    bool known;
  };
  const Case cases[] = {{"", all, true},
                        {"auto", all, true},
                        {"jack", {Api::Jack}, true},
                        {"JACK", {Api::Jack}, true},
                        {"pulse", {Api::Pulse}, true},
                        {"pulseaudio", {Api::Pulse}, true},
                        {"alsa", {Api::Alsa}, true},
                        {"oss", all, false}};
  for (const Case& c : cases) {
    bool known = !c.known;
    EXPECT_EQ(audioApiOrder(c.setting, &known), c.order) << c.setting;
    EXPECT_EQ(known, c.known) << c.setting;
  }
}

// No device is one log line and a running null output, never a failure.
TEST(AudioOutputFactory, NoDeviceFallsBackToThePacedNullOutput) {
  // A JACK server name nobody runs, and no server started on demand.
  const std::string server = "fenz-nobody-" + std::to_string(getpid());
  setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
  setenv("JACK_NO_START_SERVER", "1", 1);
  LogCapture log;
  test::RampRenderer r;
  AudioOutputSettings s;
  s.api = "jack";
  std::unique_ptr<AudioOutput> out = openAudioOutput(s, r);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->info().backend, "null");
  EXPECT_TRUE(out->isOpen());
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_NE(logLines[0].find("no sound device"), std::string::npos) << logLines[0];
  EXPECT_NE(logLines[0].find("JACK"), std::string::npos) << logLines[0];
  ASSERT_TRUE(out->start());
  out->stop();
}

// Each output that opens says in one line what it is; a fallback says only why it fell back.
TEST(AudioOutputFactory, NamedOutputsWithoutADevice) {
  LogCapture log;
  test::ScratchDir dir;
  test::RampRenderer r;
  AudioOutputSettings s;
  s.api = "null";
  EXPECT_EQ(openAudioOutput(s, r)->info().backend, "null");
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_EQ(logLines[0], "Audio output: none, silent, 44,100 Hz, 256 frames a period (5.8 ms)");

  logLines.clear();
  s.api = "wav";
  s.wavPath = dir.file("out.wav");
  std::unique_ptr<AudioOutput> wav = openAudioOutput(s, r);
  EXPECT_EQ(wav->info().backend, "WAVE file");
  EXPECT_EQ(wav->info().device, s.wavPath);
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_EQ(logLines[0].rfind("Audio output: WAVE file \"" + s.wavPath + "\", 44,100 Hz, ", 0), 0u) << logLines[0];

  logLines.clear();
  s.wavPath = dir.file("missing/out.wav");
  EXPECT_EQ(openAudioOutput(s, r)->info().backend, "null");
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_NE(logLines[0].find(s.wavPath), std::string::npos) << logLines[0];
}

// The line names what a user looks for: the API, the device or JACK client, the rate and whether
// it is converted, the period; names from the system arrive escaped.
TEST(AudioOutputFactory, TheOutputLineNamesApiDeviceRateAndPeriod) {
  AudioOutputInfo jack;
  jack.backend = "JACK";
  jack.device = "system";
  jack.client = "FenzSynth";
  jack.deviceSampleRate = 48000;
  jack.deviceBufferFrames = 1024;
  jack.resampling = true;
  EXPECT_EQ(describeAudioOutput(jack),
            "Audio output: JACK, client \"FenzSynth\" playing to \"system\", 48,000 Hz (converted from 44,100 Hz), "
            "1024 frames a period (21.3 ms)");
  AudioOutputInfo alsa;
  alsa.backend = "ALSA";
  alsa.device = "USB\x1B[2JCard";
  alsa.deviceSampleRate = 44100;
  alsa.deviceBufferFrames = 256;
  EXPECT_EQ(describeAudioOutput(alsa),
            "Audio output: ALSA, device \"USB\\x1B[2JCard\", 44,100 Hz, 256 frames a period (5.8 ms)");
}

}  // namespace
}  // namespace fenz

namespace {

// The device rate RtAudio opens at, including a JACK device whose probe listed no rates: the
// stream must then open at the server's own rate or JACK refuses it.
TEST(RtAudioRate, ChoosesTheRateToOpenAt) {
  struct Case {
    std::vector<unsigned int> rates;
    unsigned int preferred, fallback, expected;
  };
  const Case cases[] = {
      {{44100, 48000}, 48000, 0, 44100},
      {{48000}, 48000, 0, 48000},
      {{48000, 96000}, 0, 0, 96000},
      {{}, 0, 48000, 48000},  // failed probe, server at 48 kHz
      {{}, 0, 0, 44100},      // failed probe, no server answered
  };
  for (const Case& c : cases) EXPECT_EQ(fenz::RtAudioOutput::chooseRate(c.rates, c.preferred, c.fallback), c.expected);
}

}  // namespace
