// The bank and program-text reader on any text, into a synthesizer-shaped bank with the synthesizer's
// migration. Whatever it reads must leave every value in 0..1 and every blob at its length, and a
// bank written after the read must read back without a fault to the same text.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "engine/bank/BankFile.h"
#include "engine/bank/BankMigrate.h"

namespace {

const AudioParamSpec kVoice[] = {
    {"Osc1Pitch", "Pitch", 0.5f, 0, nullptr}, {"Osc1Wave", "Wave", 0.0f, 21, nullptr},
    {"Osc2Wave", "Wave", 0.0f, 21, nullptr},  {"OscMix", "Mix", 0.5f, 0, nullptr},
    {"Lfo1Wave", "Wave", 0.0f, 4, nullptr},   {"VcfEnvelope", "Env", 0.5f, 0, nullptr},
    {"VcfType", "Type", 0.0f, 8, nullptr},    {"SynthVolume", "Volume", 0.75f, 0, nullptr},
    {"SynthPan", "Pan", 0.5f, 0, nullptr},
};
const AudioParamSpec kMaster[] = {{"MasterVolume", "Volume", 0.75f, 0, nullptr},
                                  {"MasterPan", "Pan", 0.5f, 0, nullptr}};
const AudioParamSpec kArp[] = {{"ArpOn", "On", 0.0f, 2, OnOffDisplayFunction, 16},
                               {"ArpTempo", "Tempo", 0.5f, 0, nullptr}};
constexpr int kPrograms = 4;

std::unique_ptr<AudioBank> makeBank() {
  AudioProgram edit;
  edit.allocateGroups(3);
  edit.group(0).fill(kVoice, std::size(kVoice), "FZSynthParamGroup");
  edit.group(1).fill(kMaster, std::size(kMaster), "FZMasterParamGroup");
  edit.group(2).fill(kArp, std::size(kArp), "FZArpeggioParamGroup");
  auto bank = std::make_unique<AudioBank>(kPrograms, edit);
  bank->migrate = FZMigrateKV;
  return bank;
}

void checkProgram(const AudioProgram& p) {
  for (int g = 0; g < p.getNumParamGroups(); ++g)
    for (int i = 0; i < p.group(g).getNumParams(); ++i) {
      const AudioParam& prm = p.group(g).param(i);
      if (!(prm.value >= 0.0f && prm.value <= 1.0f)) __builtin_trap();
    }
  if (p.group(2).param(0).getDataLen() != 16) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  auto bank = makeBank();
  AudioBankLoadReport report;
  FenzLoadBankText(*bank, text, static_cast<int>(size % 3), &report);
  for (int i = 0; i < kPrograms; ++i) checkProgram(bank->program(i));

  const std::string written = FenzBankText(*bank);
  auto again = makeBank();
  AudioBankLoadReport againReport;
  if (FenzLoadBankText(*again, written, 0, &againReport) != kPrograms) __builtin_trap();
  if (!againReport.failedPrograms.empty() || againReport.endedEarly) __builtin_trap();
  if (FenzBankText(*again) != written) __builtin_trap();

  // The same text as a program text, as patch files and URLs deliver it.
  auto single = makeBank();
  FenzReadProgramText(text, single->program(0), FZMigrateKV);
  checkProgram(single->program(0));
  return 0;
}
