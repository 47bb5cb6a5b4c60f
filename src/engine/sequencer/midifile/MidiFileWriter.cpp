#include "engine/sequencer/midifile/MidiFileWriter.h"

#include <algorithm>
#include <cmath>

#include "engine/sequencer/midifile/MidiBytes.h"

namespace midifile {

namespace {

void appendRecord(std::vector<uint8_t>& out, const char* tag, const uint8_t* data, size_t len) {
  if (len > kMaxVlq - 12) len = kMaxVlq - 12;
  out.push_back(0x00);
  out.push_back(0xF0);
  appendVlq(out, static_cast<uint32_t>(len + 12));
  out.insert(out.end(), {0x00, 0x00, 0x00});
  out.insert(out.end(), tag, tag + kTagLen);
  out.insert(out.end(), data, data + len);
  out.push_back(0xF7);
}

// Controllers that write a parameter, from the track's controller events; later events win.
ControllerMap controllerMapOf(const Track& track) {
  ControllerMap map;
  for (const Event& e : track.events) {
    if (e.type != kController || e.controller < 0 || e.controller >= kNumControllers) continue;
    if (e.group < 0 || e.param < 0) continue;
    map.param[static_cast<size_t>(e.controller)] = e.param;
    map.group[static_cast<size_t>(e.controller)] = e.group;
  }
  return map;
}

bool hasMidiForm(const Event& e) {
  switch (e.type) {
    case kKeyOn:
    case kKeyOff:
    case kPitchBend:
      return true;
    case kController:
      return e.controller >= 0 && e.controller < kNumControllers;
    default:
      return false;
  }
}

// Delta, status and data bytes of one event that has a MIDI form.
void appendMessage(std::vector<uint8_t>& out, uint32_t delta, const Event& e) {
  auto head = [&](uint8_t status) {
    appendVlq(out, delta);
    out.push_back(status);
  };
  switch (e.type) {
    case kKeyOn:
      head(0x90);
      out.push_back(static_cast<uint8_t>(e.key & 0x7F));
      out.push_back(velocityByte(e.velocity, 1));
      break;
    case kKeyOff:
      head(0x80);
      out.push_back(static_cast<uint8_t>(e.key & 0x7F));
      out.push_back(velocityByte(e.velocity, 0));
      break;
    case kPitchBend: {
      // Only the most significant byte carries the bend; the reader takes just that byte.
      const float scaled = (e.value + 1.0f) * 0.5f * 128.0f;
      const int p = scaled >= 128.0f ? 128 : (scaled > 0.0f ? static_cast<int>(scaled) : 0);
      head(0xE0);
      if (p >= 128) {
        out.push_back(0x7F);
        out.push_back(0x7F);
      } else {
        out.push_back(0x00);
        out.push_back(static_cast<uint8_t>(p));
      }
      break;
    }
    case kController: {
      const float scaled = e.value * 16384.0f;
      const int v = scaled >= 16383.0f ? 16383 : (scaled > 0.0f ? static_cast<int>(scaled) : 0);
      head(0xB0);
      out.push_back(static_cast<uint8_t>(e.controller));
      out.push_back(static_cast<uint8_t>(v >> 7));
      // A controller that drives a parameter also sends its fine byte, so the value comes back
      // with 14 bits.
      if (e.controller < 32 && e.group >= 0 && e.param >= 0) {
        out.push_back(0x00);
        out.push_back(0xB0);
        out.push_back(static_cast<uint8_t>(e.controller + 32));
        out.push_back(static_cast<uint8_t>(v & 0x7F));
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace

uint32_t tempoMicroseconds(float bpm) {
  if (!(bpm > 0.0f) || !std::isfinite(bpm)) return 500000;
  const double t = 60000000.0 / static_cast<double>(bpm);
  if (t >= 16777215.0) return 16777215;
  if (t < 1.0) return 1;
  return static_cast<uint32_t>(t);
}

std::vector<uint8_t> writeMidiFile(const Song& song, float sampleRate, size_t maxBytes) {
  static const Track kNoTrack;
  const Track& track = song.tracks.empty() ? kNoTrack : song.tracks.front();
  const uint32_t tempo = tempoMicroseconds(song.bpm);

  std::vector<uint8_t> out;
  out.reserve(256 + track.events.size() * 5);
  out.insert(out.end(), {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1});
  append16(out, kTicksPerQuarter);

  out.insert(out.end(), {'M', 'T', 'r', 'k', 0, 0, 0, 0});
  const size_t lengthAt = out.size() - 4;

  // What may be large (the name, a record, a bridged gap) is measured before it is added; the
  // small pieces are checked once added, so at most a few bytes past the limit are ever built.
  const auto fits = [&](size_t more) { return more <= maxBytes && out.size() <= maxBytes - more; };
  const std::string& name = track.instrumentName;
  const size_t nameLen = name.size() < kMaxVlq ? name.size() : kMaxVlq;
  if (!fits(3 + 4 + nameLen + 7)) return {};
  out.insert(out.end(), {0x00, 0xFF, 0x04});
  appendVlq(out, static_cast<uint32_t>(nameLen));
  out.insert(out.end(), name.begin(), name.begin() + static_cast<long>(nameLen));

  out.insert(out.end(), {0x00, 0xFF, 0x51, 0x03});
  append24(out, tempo);

  for (const Record& r : song.records) {
    if (!fits(2 + 4 + 12 + std::min<size_t>(r.data.size(), kMaxVlq) + 1)) return {};
    appendRecord(out, r.tag.data(), r.data.data(), r.data.size());
  }

  const bool cycle = song.cycleOn && song.cycleLeft <= song.cycleRight;
  std::vector<uint8_t> payload;
  appendLe64(payload, cycle ? song.cycleLeft : -1);
  appendLe64(payload, cycle ? song.cycleRight : -1);
  appendRecord(out, "fenzcycl", payload.data(), payload.size());

  const ControllerMap map = controllerMapOf(track);
  payload.clear();
  for (int32_t p : map.param) appendLe32(payload, p);
  for (int32_t g : map.group) appendLe32(payload, g);
  appendRecord(out, "fenzcmap", payload.data(), payload.size());

  // Ticks from absolute frame times, at the tempo actually written, so a reader that converts
  // back from absolute ticks lands on the same frames.
  const double ticksPerFrame =
      static_cast<double>(kTicksPerQuarter) * 1e6 / (static_cast<double>(tempo) * static_cast<double>(sampleRate));
  int64_t lastTick = 0;
  for (const Event& e : track.events) {
    if (!hasMidiForm(e)) continue;
    int64_t tick = e.time > 0 ? std::llround(static_cast<double>(e.time) * ticksPerFrame) : 0;
    if (tick < lastTick) tick = lastTick;
    int64_t delta = tick - lastTick;
    // A gap wider than a delta can hold is bridged with empty text metas, 7 bytes each.
    const uint64_t bridges = static_cast<uint64_t>(delta) / kMaxVlq;
    if (bridges > maxBytes / 7 || !fits(static_cast<size_t>(bridges) * 7)) return {};
    while (delta > static_cast<int64_t>(kMaxVlq)) {
      appendVlq(out, kMaxVlq);
      out.insert(out.end(), {0xFF, 0x01, 0x00});
      delta -= kMaxVlq;
    }
    appendMessage(out, static_cast<uint32_t>(delta), e);
    if (out.size() > maxBytes) return {};
    lastTick = tick;
  }
  out.insert(out.end(), {0x00, 0xFF, 0x2F, 0x00});
  if (out.size() > maxBytes) return {};

  const size_t len = out.size() - lengthAt - 4;
  out[lengthAt] = static_cast<uint8_t>(len >> 24);
  out[lengthAt + 1] = static_cast<uint8_t>(len >> 16);
  out[lengthAt + 2] = static_cast<uint8_t>(len >> 8);
  out[lengthAt + 3] = static_cast<uint8_t>(len);
  return out;
}

}  // namespace midifile
