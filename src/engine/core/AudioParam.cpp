/*
 * Holds parameters in three levels: a bank of programs, a program of groups, a group of
 * parameters, some with a byte block of their own. Groups are filled from constant tables, and
 * further programs are cloned from a filled one with initByCopy(). After that, copyValues() moves
 * settings between programs of equal shape without reallocating. The changed flags start out true
 * and are cleared by the engine after each block.
 */
#include "engine/core/AudioParam.h"

#include <cassert>
#include <cstdio>
#include <cstring>

void AudioParamDefaultDisplayFunction(float value, char* text, size_t size) {
  std::snprintf(text, size, "%.2f", static_cast<double>(value));
}

void OnOffDisplayFunction(float value, char* text, size_t size) {
  std::snprintf(text, size, "%s", value > 0.5f ? "on" : "off");
}

// Truncates rather than rounds: with 6 steps, 0.4 gives 2.001 and so step 2, while 0.39 gives
// 1.951 and so step 1.
int AudioParam::getStepFromValue() const {
  assert(discrete && steps > 1 && "discrete && steps > 1");
  // The thousandth absorbs float error in k / (steps - 1).
  return static_cast<int>(value * static_cast<float>(steps - 1) + 0.001f);
}

// Replaces any earlier block; a length of zero or less just frees it.
void AudioParam::allocData(int len) {
  if (len <= 0) {
    releaseData();
    return;
  }
  data_ = std::make_unique<unsigned char[]>(static_cast<size_t>(len));  // value-initialised: zeros
  dataLen_ = len;
}

void AudioParam::releaseData() {
  data_.reset();
  dataLen_ = 0;
}

// Throws away the old parameters, so pointers to them become invalid. The group counts as
// uninitialised until its caller has filled it.
void AudioParamGroup::allocate(int n, const char* groupName) {
  numParams_ = n;
  params_ = std::make_unique<AudioParam[]>(static_cast<size_t>(n));
  initialised_ = false;
  name_ = groupName;
}

namespace {
// What a group table sets of a parameter at construction.
void defineParam(AudioParam& p, const AudioParamRow& r) {
  // Only the pointers to the texts are kept, so the table's strings must outlive the parameter and
  // its copies.
  p.name = r.name;
  p.displayName = r.displayName;
  p.value = r.value;
  p.initValue = r.value;
  p.defaultValue = r.defaultValue;
  // A step count of 0 means a continuous parameter.
  p.discrete = r.steps > 0;
  p.steps = r.steps;
  p.displayFunction = r.displayFunction ? r.displayFunction : AudioParamDefaultDisplayFunction;
  p.changed = true;
}
}  // namespace

void AudioParamGroup::fill(const AudioParamSpec* table, int n, const char* groupName) {
  allocate(n, groupName);
  for (int i = 0; i < n; ++i) {
    const AudioParamSpec& s = table[i];
    // This kind of table has no separate default, so the initial value serves as both.
    defineParam(params_[i], {s.name, s.displayName, s.value, s.value, s.steps, s.displayFunction});
    if (s.dataLen > 0) params_[i].allocData(s.dataLen);
  }
  initialised_ = true;
}

// The variant for tables that carry their own defaults; it allocates no data blocks.
void AudioParamGroup::fill(const AudioParamRow* table, int n, const char* groupName) {
  allocate(n, groupName);
  for (int i = 0; i < n; ++i) defineParam(params_[i], table[i]);
  initialised_ = true;
}

// Exact, case-sensitive match; the first hit wins, and -1 means there is none.
int AudioParamGroup::indexOf(const char* key) const {
  for (int i = 0; i < numParams_; ++i)
    if (std::strcmp(params_[i].name, key) == 0) return i;
  return -1;
}

AudioProgram::AudioProgram() { setName("default"); }

void AudioProgram::allocateGroups(int n) {
  numParamGroups_ = n;
  paramGroups_ = std::make_unique<AudioParamGroup[]>(static_cast<size_t>(n));
}

// Null becomes an empty name, and a name too long for the buffer is cut.
void AudioProgram::setName(const char* n) {
  std::snprintf(name_, sizeof name_, "%s", n ? n : "");
}

// Rebuilds this program as a deep copy, so earlier group and parameter pointers become invalid.
// src must be another program, because the old groups are freed before the copying starts.
void AudioProgram::initByCopy(const AudioProgram& src) {
  setName(src.name_);
  allocateGroups(src.numParamGroups_);
  for (int g = 0; g < numParamGroups_; ++g) {
    const AudioParamGroup& sg = src.paramGroups_[g];
    AudioParamGroup& dg = paramGroups_[g];
    dg.allocate(sg.getNumParams(), sg.getName());
    dg.setInitialised(true);
    for (int i = 0; i < sg.getNumParams(); ++i) {
      const AudioParam& s = sg.param(i);
      AudioParam& d = dg.param(i);
      d.value = s.value;
      d.defaultValue = s.defaultValue;
      d.name = s.name;
      d.displayName = s.displayName;
      d.discrete = s.discrete;
      d.steps = s.steps;
      d.displayFunction = s.displayFunction;
      // The clone's initial value is the source's current value, not the source's own initial
      // value.
      d.initValue = s.value;
      d.previousValue = 0.0f;
      d.changed = true;
      if (s.hasData()) {
        d.allocData(s.getDataLen());
        std::memcpy(d.getData(), s.getData(), static_cast<size_t>(s.getDataLen()));
      }
    }
  }
}

// Returns to defaultValue, which can differ from initValue, and zeroes the data blocks without
// resizing them.
void AudioProgram::copyDefault() {
  setName("default");
  for (int g = 0; g < numParamGroups_; ++g) {
    AudioParamGroup& grp = paramGroups_[g];
    for (int i = 0; i < grp.getNumParams(); ++i) {
      AudioParam& p = grp.param(i);
      p.set(p.defaultValue);
      if (p.hasData()) std::memset(p.getData(), 0, static_cast<size_t>(p.getDataLen()));
    }
  }
}

// Needs equal shapes, which sameShape() can test beforehand. Only the name, values and data bytes
// are copied; steps, defaults and display functions stay.
void AudioProgram::copyValues(const AudioProgram& src) {
  assert(numParamGroups_ == src.getNumParamGroups() && "numParamGroups == prg->getNumParamGroups()");
  setName(src.name_);
  for (int g = 0; g < numParamGroups_; ++g) {
    AudioParamGroup& dg = paramGroups_[g];
    const AudioParamGroup& sg = src.paramGroups_[g];
    const int n = dg.getNumParams();
    assert(n == sg.getNumParams() && "n == paramGroups[i].getNumParams()");
    for (int i = 0; i < n; ++i) {
      AudioParam& d = dg.param(i);
      const AudioParam& s = sg.param(i);
      d.set(s.value);
      if (s.hasData()) {
        assert(d.hasData() && s.getDataLen() == d.getDataLen() && "len == p2->getDataLen()");
        std::memcpy(d.getData(), s.getData(), static_cast<size_t>(d.getDataLen()));
      }
    }
  }
}

// Called by AudioEngine::calc() at the end of a block for each instrument's edit program.
void AudioProgram::clearChangedFlags() {
  for (int g = 0; g < numParamGroups_; ++g) {
    AudioParamGroup& grp = paramGroups_[g];
    AudioParam* p = grp.getParams();
    for (int i = 0, n = grp.getNumParams(); i < n; ++i) p[i].changed = false;
  }
}

// Compares just the counts and data lengths that copyValues() depends on, not names or steps.
bool AudioProgram::sameShape(const AudioProgram& other) const {
  if (numParamGroups_ != other.numParamGroups_) return false;
  for (int g = 0; g < numParamGroups_; ++g) {
    const AudioParamGroup& a = paramGroups_[g];
    const AudioParamGroup& b = other.paramGroups_[g];
    if (a.getNumParams() != b.getNumParams()) return false;
    for (int i = 0; i < a.getNumParams(); ++i)
      if (a.param(i).getDataLen() != b.param(i).getDataLen()) return false;
  }
  return true;
}

AudioBank::AudioBank(int n, const AudioProgram& proto)
    : numPrograms_(n), programs_(std::make_unique<AudioProgram[]>(static_cast<size_t>(n))) {
  for (int i = 0; i < n; ++i) {
    programs_[i].initByCopy(proto);
    // initByCopy() also took over the prototype's name.
    programs_[i].setName("default");
  }
}
