// The rack's programs: selection, naming and saving into the bank, the A/B compare, the program
// coding text by which one sound travels as text, and the default bank file.

#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/FenzLog.h"
#include "common/FenzPath.h"
#include "common/FenzText.h"
#include "engine/bank/BankFile.h"
#include "engine/core/AudioEngine.h"
#include "engine/core/AudioInstrument.h"
#include "host/rack/AudioRack.h"

namespace fs = std::filesystem;

namespace {

AudioBank* bankOf(AudioInstrument* inst) {
  return inst && inst->program && inst->compareProgram ? inst->bank.get() : nullptr;
}

bool validProgram(const AudioBank* bank, int n) {
  return bank && n >= 0 && n < bank->getNumPrograms();
}

// out[k] := bit k of a blob read as 32-bit words in machine order; keys beyond it read as 0.
void keyMapFromBlob(const AudioParam* prm, unsigned char* out, int keys) {
  std::memset(out, 0, static_cast<size_t>(keys));
  if (!prm || !prm->hasData()) return;
  const int words = prm->getDataLen() / 4;
  for (int k = 0; k < keys; ++k) {
    if (k / 32 >= words) break;
    uint32_t w;
    std::memcpy(&w, prm->getData() + 4 * (k / 32), sizeof w);
    out[k] = (w >> (k % 32)) & 1u;
  }
}

std::string bankFileName(int i) {
  return "DefaultBank" + std::to_string(i);
}

// Copies from to to through a file beside to, so that a failed copy leaves nothing half written.
bool copyFileInto(const std::string& from, const std::string& to, std::string& why) {
  const std::string tmp = to + ".tmp";
  std::error_code ec;
  fs::copy_file(from, tmp, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(tmp, to, ec);
  if (ec) {
    why = ec.message();
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------- programs

void AudioRack::selectProgram(int n, int i) {
  AudioInstrument* inst = instrumentAt(i);
  if (!validProgram(bankOf(inst), n)) return;
  std::lock_guard<std::mutex> g(lock());
  inst->loadProgramFromBank(n);
}

std::string AudioRack::getProgramTitle(int n, int i) const {
  const AudioBank* bank = bankOf(instrumentAt(i));
  return validProgram(bank, n) ? std::string(bank->program(n).getName()) : std::string();
}

int AudioRack::getProgramCountForInstrument(int i) const {
  const AudioBank* bank = bankOf(instrumentAt(i));
  return bank ? bank->getNumPrograms() : 0;
}

void AudioRack::saveEditsToBank(int n, std::string_view name, int i) {
  AudioInstrument* inst = instrumentAt(i);
  AudioBank* bank = bankOf(inst);
  if (!validProgram(bank, n)) return;
  const std::string cut(name.substr(0, FenzUtf8Prefix(name, kMaxProgramNameBytes)));
  std::lock_guard<std::mutex> g(lock());
  AudioProgram& stored = bank->program(n);
  stored.copyValues(*inst->program);
  stored.setName(cut.c_str());
  inst->edited = false;
}

void AudioRack::keepEditsForInstrument(int i) {
  AudioInstrument* inst = instrumentAt(i);
  if (!bankOf(inst)) return;
  // The sound is kept whether or not it was edited: the compare buffer must never hold another
  // sound's edits when this one comes back.
  std::lock_guard<std::mutex> g(lock());
  inst->compareProgram->copyValues(*inst->program);
  kept_[i] = true;
}

void AudioRack::restoreEditsForInstrument(int i) {
  AudioInstrument* inst = instrumentAt(i);
  if (!bankOf(inst)) return;
  std::lock_guard<std::mutex> g(lock());
  if (kept_[i]) inst->program->copyValues(*inst->compareProgram);
}

bool AudioRack::isInEditForInstrument(int i) const {
  const AudioInstrument* inst = instrumentAt(i);
  if (!inst) return false;
  std::lock_guard<std::mutex> g(lock());
  return inst->edited;
}

void AudioRack::getLastEditsKeyMap(unsigned char out[kKeyMapKeys], int p, int g, int i) const {
  AudioInstrument* inst = instrumentAt(i);
  if (!bankOf(inst)) {
    keyMapFromBlob(nullptr, out, kKeyMapKeys);
    return;
  }
  std::lock_guard<std::mutex> guard(lock());
  keyMapFromBlob(paramAt(inst->compareProgram.get(), p, g), out, kKeyMapKeys);
}

void AudioRack::getKeyMap(unsigned char out[kKeyMapKeys], int p, int g, int n, int i) const {
  const AudioBank* bank = bankOf(instrumentAt(i));
  keyMapFromBlob(validProgram(bank, n) ? paramAt(&bank->program(n), p, g) : nullptr, out, kKeyMapKeys);
}

// ---------------------------------------------------------------- program coding text

std::unique_ptr<AudioProgram> AudioRack::scratchFor(const AudioInstrument& inst) const {
  auto scratch = std::make_unique<AudioProgram>();
  scratch->initByCopy(inst.bank->program(0));  // the bank is only changed on this thread
  return scratch;
}

std::string AudioRack::getCodingInstrument(int i) const {
  AudioInstrument* inst = instrumentAt(i);
  const AudioBank* bank = bankOf(inst);
  if (!validProgram(bank, 0)) return {};
  std::unique_ptr<AudioProgram> copy = scratchFor(*inst);
  {
    std::lock_guard<std::mutex> g(lock());
    copy->copyValues(*inst->program);
  }
  return FenzProgramText(*bank, *copy);
}

std::string AudioRack::getProgramCoding(int n, int i) const {
  const AudioBank* bank = bankOf(instrumentAt(i));
  return validProgram(bank, n) ? FenzProgramText(*bank, bank->program(n)) : std::string();
}

ProgramCodingStatus AudioRack::setProgramCoding(std::string_view text, int i) {
  AudioInstrument* inst = instrumentAt(i);
  const AudioBank* bank = bankOf(inst);
  if (!validProgram(bank, 0)) return ProgramCodingStatus::kNoInstrument;
  // Read away from the lock: a long text must not hold up the render thread, and a text that is
  // not a whole program must not reach the sound at all.
  std::unique_ptr<AudioProgram> scratch = scratchFor(*inst);
  scratch->copyDefault();  // what the text does not name takes its default
  if (FenzReadProgramText(text, *scratch, bank->migrate) != 0) return ProgramCodingStatus::kUnreadable;
  std::lock_guard<std::mutex> g(lock());
  inst->program->copyValues(*scratch);
  // The compare buffer holds the loaded sound as its kept edits: restoring brings it back, and
  // the main screen reads the loaded sound's latched keys from there.
  inst->compareProgram->copyValues(*scratch);
  kept_[i] = true;
  return ProgramCodingStatus::kLoaded;
}

// ---------------------------------------------------------------- the default bank

std::optional<std::string> AudioRack::defaultBankPathForInstrument(int i) const {
  if (i < 0 || i >= kMaxInstruments) return std::nullopt;
  const std::string path = resourceDir_ + "/" + bankFileName(i);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  return path;
}

std::string AudioRack::userBankPathForInstrument(int i, const std::string& folder) const {
  const std::string path = folder + "/" + bankFileName(i);
  std::error_code ec;
  if (!fs::exists(path, ec) && !ec) {
    // The first launch starts from a copy of the factory bank.
    if (const auto factory = defaultBankPathForInstrument(i)) {
      std::string why;
      if (!copyFileInto(*factory, path, why))
        FenzLog("Error copying the factory bank to %s: %s", FenzPrintable(path).c_str(), why.c_str());
    }
  }
  return path;
}

void AudioRack::loadDefaultBank(int i, const std::string& folder) {
  AudioBank* bank = bankOf(instrumentAt(i));
  if (!bank) return;
  const std::string user = userBankPathForInstrument(i, folder);
  AudioBankLoadReport report;
  const int n = bank->load(user.c_str(), 0, &report);
  if (!report.headerRead) {
    // Keep a file we cannot read beside it: the next save would otherwise replace it.
    std::error_code ec;
    if (fs::is_regular_file(user, ec) && fs::file_size(user, ec) > 0 && !ec) {
      if (const auto aside = FenzUniquePath(folder, bankFileName(i) + ".unreadable")) {
        fs::copy_file(user, *aside, ec);
        if (!ec)
          FenzLog("The bank %s could not be read; kept a copy as %s", FenzPrintable(user).c_str(),
                  FenzPrintable(*aside).c_str());
      }
    }
  }
  if (n >= bank->getNumPrograms()) return;
  // The programs the user's file lacks come from the factory bank.
  if (const auto factory = defaultBankPathForInstrument(i)) bank->load(factory->c_str(), n);
}

bool AudioRack::saveDefaultBank(int i, const std::string& folder) {
  const AudioBank* bank = bankOf(instrumentAt(i));
  if (!bank) return false;
  return bank->save((folder + "/" + bankFileName(i)).c_str());
}
