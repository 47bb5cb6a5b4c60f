// What an opened patch file or a patch link can bring into the synthesizer: the bytes as a patch
// file (the size cap, the capped inflate) and as a link (parsePatchUrl), and any program text that
// comes out loaded into the application's rack. Whatever loads must leave every parameter of the
// sound in 0..1, and the sound's own text must load again to the same text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/url/PatchFile.h"
#include "app/url/PatchUrl.h"
#include "common/PatchCodec.h"
#include "engine/core/AudioEngine.h"
#include "engine/core/AudioInstrument.h"
#include "host/audio/AudioManager.h"
#include "host/rack/AudioRack.h"
#include "host/rack/SynthRackSetUp.h"

namespace {

// The rack as the application sets it up, made once; no audio runs.
AudioRack& rack() {
  static AudioRack& r = []() -> AudioRack& {
    const char* resources = std::getenv("FENZ_RESOURCE_DIR");
    AudioManagerOptions mo;
    mo.resourceDir = resources ? resources : "";
    AudioManager& manager = AudioManager::create(1.0f, 128, 64, false, mo);
    AudioRack& made = AudioRack::create(manager, AudioRackOptions{mo.resourceDir});
    fenz::setUpSynthRack(made, fenz::SynthRackSetUp{});
    return made;
  }();
  return r;
}

void checkSound(AudioRack& r) {
  const AudioProgram& p = *r.getEngine()->getInstrument(fenz::kSynthSlot)->getProgram();
  for (int g = 0; g < p.getNumParamGroups(); ++g)
    for (int i = 0; i < p.group(g).getNumParams(); ++i) {
      const float v = p.group(g).param(i).value;
      if (!(v >= 0.0f && v <= 1.0f)) __builtin_trap();
    }
}

void load(std::string_view text) {
  AudioRack& r = rack();
  if (r.setProgramCoding(text, fenz::kSynthSlot) != ProgramCodingStatus::kLoaded) return;
  checkSound(r);
  const std::string again = r.getCodingInstrument(fenz::kSynthSlot);
  if (r.setProgramCoding(again, fenz::kSynthSlot) != ProgramCodingStatus::kLoaded) __builtin_trap();
  if (r.getCodingInstrument(fenz::kSynthSlot) != again) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const fenz::PatchText file = fenz::decodePatchFile(bytes);
  if (file.text) {
    if (file.text->size() > kMaxUncompressedBytes) __builtin_trap();
    load(*file.text);
  } else if (file.failure == fenz::PatchFailure::kNone) {
    __builtin_trap();  // neither a text nor a reason
  }

  if (const std::optional<fenz::PatchUrl> link = fenz::parsePatchUrl(bytes)) {
    if (link->programText.size() > kMaxUncompressedBytes) __builtin_trap();
    load(link->programText);
  }
  return 0;
}
