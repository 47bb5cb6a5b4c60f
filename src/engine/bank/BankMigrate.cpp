#include "engine/bank/BankMigrate.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

constexpr int kOldKeys = 77;       // the old arpeggiator key set covered 77 keys ...
constexpr int kOldKeyOffset = 36;  // ... from MIDI key 36 on
constexpr int kNewKeyWords = 4;    // 128 keys

// Re-bases an old 77-key set (32-bit words, key k at bit k % 32 of word k / 32) onto 128 keys.
void migrateKeySet(void*& data, int& dataLen) {
  if (!data || dataLen < 0) return;
  const int oldWords = dataLen / 4;
  uint32_t keys[kNewKeyWords] = {};
  for (int k = 0; k < kOldKeys; ++k) {
    const int w = k / 32;
    if (w >= oldWords) break;  // bits past the old blob count as clear
    uint32_t word = 0;
    std::memcpy(&word, static_cast<const unsigned char*>(data) + 4 * w, sizeof word);
    if ((word >> (k % 32)) & 1u) {
      const int nk = k + kOldKeyOffset;
      keys[nk / 32] |= 1u << (nk % 32);
    }
  }
  void* fresh = std::malloc(sizeof keys);
  if (!fresh) return;
  std::memcpy(fresh, keys, sizeof keys);
  std::free(data);
  data = fresh;
  dataLen = static_cast<int>(sizeof keys);
}

// Carries an old master level or pan into the voice group's parameter of the same role, unless the
// program being read has its own entry for it (current files carry both).
void moveIntoVoiceGroup(AudioProgram* program, const char* target, float value, const AudioReadMarks& marks) {
  if (!program || program->getNumParamGroups() < 1) return;
  AudioParamGroup& voice = program->group(0);
  const int index = voice.indexOf(target);
  if (index < 0 || marks.has(0, index)) return;
  voice.param(index).set(value);
}

}  // namespace

void FZMigrateKV(AudioProgram* program, AudioParamGroup* /*group*/, const char* version, const char* key, float& value,
                 void*& data, int& dataLen, const AudioReadMarks& marks) {
  if (!version || !key) return;
  const std::string_view v(version), k(key);
  const bool v10 = v == "1.0";
  const bool v11or12 = v == "1.1" || v == "1.2";
  const bool isOscWave = k == "Osc1Wave" || k == "Osc2Wave";

  if (v10) {
    if (k == "Osc1Pitch" || k == "Osc2Pitch") {
      value = value * 0.5f + 0.25f;
    } else if (k == "Lfo1Wave" || k == "Lfo2Wave") {
      value = value * 3.0f * 0.25f;
    } else if (isOscWave) {
      value = value * 3.0f / 20.0f;
    } else if (k == "OscMix") {
      value = 1.0f - value;
    }
  } else if (v11or12 && isOscWave) {
    const int w = static_cast<int>(std::floor(value * 10.0f));
    value = w >= 9 ? 1.0f : static_cast<float>(w) / 20.0f;
  }

  if (v10 || v11or12) {
    if (k == "VcfEnvelope") {
      value = value * 0.25f + 0.5f;
    } else if (k == "VcfType") {
      value = 0.85714287f;  // filter type 6 of 8, "LPv1"
    }
  }

  if (std::strncmp(version, "2.4", 3) < 0 && k == "ArpOn") migrateKeySet(data, dataLen);

  if (v.substr(0, 2) == "1." || v.substr(0, 2) == "2.") {
    if (k == "MasterVolume") {
      moveIntoVoiceGroup(program, "SynthVolume", value, marks);
    } else if (k == "MasterPan") {
      moveIntoVoiceGroup(program, "SynthPan", value, marks);
    }
  }
}
