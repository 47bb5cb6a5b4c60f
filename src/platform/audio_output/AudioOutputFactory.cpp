/*
 * Turns the audio settings into an output that is already open, and words the log lines about it.
 * The API setting is lowercased, and "null" and "wav" are handled first; everything else becomes
 * an ordered list of device APIs, each built and opened in turn until one succeeds. Failed
 * attempts hand back a reason, and the reasons are gathered for a single message when the list
 * runs out. After a failure the caller gets a NullOutput instead, and starting the result is left
 * to the caller.
 */
#include "platform/audio_output/AudioOutputFactory.h"

#include <cctype>
#include <cstdio>

#include "common/DiagnosticReport.h"
#include "common/FenzText.h"
#include "platform/PlatformLog.h"
#include "platform/audio_output/JackOutput.h"
#include "platform/audio_output/NullOutput.h"
#include "platform/audio_output/WavFileOutput.h"

namespace fenz {
namespace {

std::string lowered(std::string_view s) {
  std::string out(s);
  // std::tolower is defined only for unsigned char values and EOF, so a negative char from a
  // non-ASCII byte has to be cast first.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string quoted(const std::string& name) {
  return "\"" + FenzPrintable(name) + "\"";
}

// The output that opened, in its one log line.
std::unique_ptr<AudioOutput> announced(std::unique_ptr<AudioOutput> out) {
  platformLog("%s", describeAudioOutput(out->info()).c_str());
  return out;
}

// Logs nothing itself: the "null" setting passes the result through announced, while the failure
// paths have already logged why they play silently.
std::unique_ptr<AudioOutput> nullFallback(AudioRenderer& renderer) {
  auto out = std::make_unique<NullOutput>();
  out->open(renderer);
  return out;
}

}  // namespace

std::vector<RtAudioOutput::Api> audioApiOrder(std::string_view api, bool* known) {
  using Api = RtAudioOutput::Api;
  const std::string name = lowered(api);
  if (known) *known = true;
  if (name == "jack") return {Api::Jack};
  if (name == "pulse" || name == "pulseaudio") return {Api::Pulse};
  if (name == "alsa") return {Api::Alsa};
  // An empty name and "auto" count as known, so only a real misspelling such as "alsaa" clears the
  // flag; all three still get the full list.
  if (known && !name.empty() && name != "auto") *known = false;
  return {Api::Jack, Api::Pulse, Api::Alsa};
}

std::unique_ptr<AudioOutput> makeDeviceOutput(RtAudioOutput::Api api, const AudioOutputSettings& settings) {
  if (api == RtAudioOutput::Api::Jack)
    return std::make_unique<JackOutput>(JackOutput::Options{settings.device, settings.clientName});
  RtAudioOutput::Options o;
  o.api = api;
  o.device = settings.device;
  o.bufferFrames = settings.bufferFrames;
  o.clientName = settings.clientName;
  return std::make_unique<RtAudioOutput>(o);
}

std::unique_ptr<AudioOutput> openAudioOutput(const AudioOutputSettings& settings, AudioRenderer& renderer) {
  const std::string api = lowered(settings.api);
  if (api == "null") return announced(nullFallback(renderer));
  if (api == "wav") {
    auto out = std::make_unique<WavFileOutput>(settings.wavPath, WavFileOutput::Options{settings.bufferFrames, 0});
    std::string why;
    if (out->open(renderer, &why)) return announced(std::move(out));
    platformLog("Audio output: %s; playing silently instead", why.c_str());
    return nullFallback(renderer);
  }

  bool known = true;
  const auto order = audioApiOrder(api, &known);
  if (!known)
    platformLog("Audio output: unknown audio API \"%s\", trying JACK, PulseAudio and ALSA", settings.api.c_str());
  std::string reasons;
  for (RtAudioOutput::Api a : order) {
    std::unique_ptr<AudioOutput> out = makeDeviceOutput(a, settings);
    std::string why;
    if (out->open(renderer, &why)) return announced(std::move(out));
    if (!reasons.empty()) reasons += "; ";
    reasons += why;
  }
  platformLog("Audio output: no sound device could be opened (%s); playing silently instead", reasons.c_str());
  return nullFallback(renderer);
}

std::string describeAudioOutput(const AudioOutputInfo& info) {
  std::string line = "Audio output: ";
  if (info.backend == "null")
    line += "none, silent";
  else if (info.backend == "WAVE file")
    line += "WAVE file " + quoted(info.device);
  else if (!info.client.empty())
    line += info.backend + ", client " + quoted(info.client) + " playing to " + quoted(info.device);
  else
    line += info.backend + ", device " + quoted(info.device);
  // Adding 0.5 before the cast rounds to the nearest hertz, so 47,999.6 shows as 48,000, not
  // 47,999.
  const auto rate = static_cast<uint64_t>(info.deviceSampleRate + 0.5);
  line += ", " + withThousands(rate) + " Hz";
  if (info.resampling) line += " (converted from 44,100 Hz)";
  char period[96];
  // 256 frames at 48,000 Hz give 1000 x 256 / 48000 = 5.3 ms; a rate of zero prints 0.0 instead of
  // dividing by it.
  const double ms = info.deviceSampleRate > 0 ? 1000.0 * info.deviceBufferFrames / info.deviceSampleRate : 0.0;
  std::snprintf(period, sizeof period, ", %u frames a period (%.1f ms)", info.deviceBufferFrames, ms);
  return line + period;
}

}  // namespace fenz
