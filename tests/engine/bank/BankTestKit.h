#pragma once
// A small synthesizer-shaped program for bank tests: the voice, master and arpeggiator groups by
// name, with only the parameters the reader and the migration care about.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/bank/BankFile.h"
#include "engine/bank/BankMigrate.h"
#include "engine/core/AudioParam.h"

namespace fenz::test {

inline const AudioParamSpec kVoiceTable[] = {
    {"Osc1Pitch", "Pitch", 0.5f, 0, nullptr},     {"Osc2Pitch", "Pitch", 0.5f, 0, nullptr},
    {"Osc1Wave", "Wave", 0.0f, 21, nullptr},      {"Osc2Wave", "Wave", 0.0f, 21, nullptr},
    {"OscMix", "Mix", 0.5f, 0, nullptr},          {"Lfo1Wave", "Wave", 0.0f, 4, nullptr},
    {"Lfo2Wave", "Wave", 0.0f, 4, nullptr},       {"VcfEnvelope", "Env", 0.5f, 0, nullptr},
    {"VcfType", "Type", 0.0f, 8, nullptr},        {"Unisono", "Unison", 0.0f, 0, nullptr},
    {"SynthVolume", "Volume", 0.75f, 0, nullptr}, {"SynthPan", "Pan", 0.5f, 0, nullptr},
};
inline const AudioParamSpec kMasterTable[] = {
    {"MasterVolume", "Volume", 0.75f, 0, nullptr},
    {"MasterPan", "Pan", 0.5f, 0, nullptr},
    {"DelayMix", "Mix", 0.2f, 0, nullptr},
};
inline const AudioParamSpec kArpTable[] = {
    {"ArpOn", "On", 0.0f, 2, OnOffDisplayFunction, 16},
    {"ArpTempo", "Tempo", 0.5f, 0, nullptr},
};
constexpr int kVoice = 0, kMaster = 1, kArp = 2;

inline void makeSynthProgram(AudioProgram& p) {
  p.allocateGroups(3);
  p.group(kVoice).fill(kVoiceTable, std::size(kVoiceTable), "FZSynthParamGroup");
  p.group(kMaster).fill(kMasterTable, std::size(kMasterTable), "FZMasterParamGroup");
  p.group(kArp).fill(kArpTable, std::size(kArpTable), "FZArpeggioParamGroup");
}

// An edit program and a bank of n programs built from it, migrating as the synthesizer does.
struct TestSynth {
  explicit TestSynth(int n) {
    makeSynthProgram(edit);
    bank = std::make_unique<AudioBank>(n, edit);
    bank->migrate = FZMigrateKV;
  }
  AudioProgram& prog(int i) { return bank->program(i); }
  AudioProgram edit;
  std::unique_ptr<AudioBank> bank;
};

inline float value(const AudioProgram& p, int group, const char* key) {
  const int i = p.group(group).indexOf(key);
  EXPECT_GE(i, 0) << key;
  return i >= 0 ? p.group(group).param(i).value : -1.0f;
}
inline AudioParam& param(AudioProgram& p, int group, const char* key) {
  return p.group(group).param(p.group(group).indexOf(key));
}

// The arpeggiator's key set: 32-bit words, key k at bit k % 32 of word k / 32.
inline bool keyOn(const AudioParam& p, int key) {
  if (key / 32 >= p.getDataLen() / 4) return false;
  uint32_t w = 0;
  std::memcpy(&w, p.getData() + 4 * (key / 32), 4);
  return (w >> (key % 32)) & 1u;
}
inline void setKey(AudioParam& p, int key) {
  uint32_t w = 0;
  std::memcpy(&w, p.getData() + 4 * (key / 32), 4);
  w |= 1u << (key % 32);
  std::memcpy(p.getData() + 4 * (key / 32), &w, 4);
}

// One program as the bank file writes it, without a header.
inline std::string programBody(const AudioProgram& p) {
  std::ostringstream out;
  p.write(out);
  return out.str();
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
inline std::string fixture(const std::string& name) {
  return std::string(FENZ_FIXTURE_DIR) + "/bank/" + name;
}

}  // namespace fenz::test
