#pragma once
// What the screens call on the rack: parameters by address (parameter, group, instrument), their
// MIDI-aware setters, parameter references, the performers' play modes, stored programs and
// program texts, and the engine-wide settings. The program's screens go to the shared AudioRack
// (sharedRackParameters); tests give a screen a fake that records the calls
// (tests/ui/support/FakeParameterRack.h).

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/AudioParam.h"
#include "host/rack/AudioParamRef.h"
#include "host/rack/AudioRack.h"

namespace fenz::ui {

class ParameterRack {
 public:
  virtual ~ParameterRack() = default;

  // ---- parameter values
  virtual float getParamIdx(int p, int g, int i) = 0;
  virtual void setParamIdx(int p, int g, float v, int i) = 0;
  // The same, and the value sent as MIDI controller `controller` (by the echo rule) and recorded
  // into a running take.
  virtual void setParamIdxMidiCC(int p, int g, float v, int i, int controller, int source) = 0;
  // The same as a pitch bend of 2v - 1, sent only when `send` is set.
  virtual void setParamIdxMidiPitchBend(int p, int g, float v, int i, bool send, int source) = 0;
  virtual void incStepParamIdx(int p, int g, int i) = 0;
  virtual void decStepParamIdx(int p, int g, int i) = 0;
  // The value the parameter had when the instrument's program was loaded.
  virtual float getLastLoadedParamIdx(int p, int g, int i) = 0;
  // Whether (p, g) names a parameter of the instrument's sound.
  virtual bool hasParamIdx(int p, int g, int i) = 0;
  // Where a parameter reference (parameters 67 to 69 of group 0) points; nothing when it names no
  // parameter. The one decoder of references: they come inside sounds from files and links.
  virtual std::optional<AudioParamRef> decodeParamRef(float value, int i) = 0;

  // ---- parameter metadata
  virtual const char* getDisplayNameParamIdx(int p, int g, int i) = 0;
  // The name that keys the parameter in bank files ("VcfCutOff").
  virtual const char* getNameParamIdx(int p, int g, int i) = 0;
  virtual float getDefaultValueParamIdx(int p, int g, int i) = 0;
  virtual AudioParamDisplayFunction getDisplayFunctionParamIdx(int p, int g, int i) = 0;
  virtual bool isDiscreteParamIdx(int p, int g, int i) = 0;
  virtual int getStepsParamIdx(int p, int g, int i) = 0;

  // ---- performers: 0 poly, 1 mono, 2 legato
  virtual int getPerformerMode(int performer) = 0;
  virtual void setPoly(int performer) = 0;
  virtual void setMono(int performer) = 0;
  virtual void setLegato(int performer) = 0;

  // ---- stored programs (n: 0..223) and program texts
  virtual std::string getProgramTitle(int n, int i) = 0;
  virtual std::string getProgramCoding(int n, int i) = 0;
  // The text of the sound as it is now edited.
  virtual std::string getCodingInstrument(int i) = 0;
  virtual ProgramCodingStatus setProgramCoding(std::string_view text, int i) = 0;
  virtual void saveEditsToBank(int n, std::string_view name, int i) = 0;
  // The whole bank into the user's bank file in folder; false when it could not be written.
  virtual bool saveDefaultBank(int i, const std::string& folder) = 0;

  // ---- engine-wide
  virtual void setMasterTuning(float hz) = 0;
  virtual bool midiThrough() = 0;
  virtual void setMidiThrough(bool on) = 0;
};

// Forwards to AudioRack::sharedRack(); without a shared rack, getters answer 0, empty, false or
// nothing and setters do nothing.
ParameterRack& sharedRackParameters();

}  // namespace fenz::ui
