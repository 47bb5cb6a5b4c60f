/*
 * Turns the settings into an opened output, falling back to silence when the wish cannot be met.
 * openAudioOutput deals with "null" and "wav" itself; for other names it walks the list from
 * audioApiOrder and keeps the first device that opens. The caller still has to start the result.
 */
#include "platform/audio_output/AudioOutputFactory.h"

#include <cctype>

#include "platform/PlatformLog.h"
#include "platform/audio_output/NullOutput.h"
#include "platform/audio_output/WavFileOutput.h"

namespace fenz {
namespace {

std::string lowered(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values, hence the step through unsigned char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::unique_ptr<AudioOutput> nullFallback(AudioRenderer& renderer) {
  auto out = std::make_unique<NullOutput>();
  // The result can be ignored because NullOutput::open always returns true.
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
  // An empty name and "auto" mean the full list by intent; another unmatched name gets the same
  // list but clears the flag.
  if (known && !name.empty() && name != "auto") *known = false;
  return {Api::Jack, Api::Pulse, Api::Alsa};
}

std::unique_ptr<AudioOutput> openAudioOutput(const AudioOutputSettings& settings, AudioRenderer& renderer) {
  const std::string api = lowered(settings.api);
  if (api == "null") return nullFallback(renderer);
  if (api == "wav") {
    auto out = std::make_unique<WavFileOutput>(settings.wavPath, WavFileOutput::Options{settings.bufferFrames, 0});
    std::string why;
    if (out->open(renderer, &why)) return out;
    platformLog("Audio output: %s; playing silently instead", why.c_str());
    return nullFallback(renderer);
  }

  bool known = true;
  const auto order = audioApiOrder(api, &known);
  if (!known)
    platformLog("Audio output: unknown audio API \"%s\", trying JACK, PulseAudio and ALSA", settings.api.c_str());
  std::string reasons;
  for (RtAudioOutput::Api a : order) {
    RtAudioOutput::Options o;
    o.api = a;
    o.device = settings.device;
    o.bufferFrames = settings.bufferFrames;
    o.clientName = settings.clientName;
    // Made anew for each API, so a failed attempt is destroyed before the next begins.
    auto out = std::make_unique<RtAudioOutput>(o);
    std::string why;
    if (out->open(renderer, &why)) return out;
    if (!reasons.empty()) reasons += "; ";
    // Collected without logging, so a later success leaves no complaints and a total failure takes
    // one line.
    reasons += why;
  }
  platformLog("Audio output: no sound device could be opened (%s); playing silently instead", reasons.c_str());
  return nullFallback(renderer);
}

}  // namespace fenz
