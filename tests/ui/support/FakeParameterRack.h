/*
 * Stands in for the rack in memory, so a test can seed state, drive a screen and compare the log.
 * The parameter setters clamp what they store to 0..1, and a change to a parameter outside
 * `groupSizes` is dropped without a log entry. The public fields are the test's side: they choose
 * what the getters answer and whether loading or saving succeeds. Entries pile up in call order
 * until clearCalls(), which leaves the values alone.
 */
#pragma once
// A rack for screen tests: it keeps values in maps and writes down every change a screen makes
// ("set 15/0/0 = 0.50", "cc 15/0/0 = 0.50 #14 src 0", "bend 66/0/0 = 0.50 send src 0"), so a
// test asserts what a screen asked of the rack. Getters are not logged. Groups have the synth's
// sizes (73, 16, 11) unless a test changes `groupSizes`; parameters are continuous unless
// listed in `steps`.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "ui/page/ParameterRack.h"

namespace fenz::test {

class FakeParameterRack : public fenz::ui::ParameterRack {
 public:
  using Key = std::tuple<int, int, int>;  // parameter, group, instrument

  std::vector<std::string> calls;
  std::map<Key, float> values;
  std::map<Key, float> lastLoaded;
  std::map<std::pair<int, int>, int> steps;  // (p, g) -> step count of a discrete parameter
  std::array<int, 3> groupSizes{73, 16, 11};
  std::map<int, int> performerModes;
  std::map<int, std::string> titles;   // program -> title ("Program n" otherwise)
  std::map<int, std::string> codings;  // program -> stored text
  std::string editedCoding = "edited sound";
  ProgramCodingStatus codingStatus = ProgramCodingStatus::kLoaded;
  std::map<int, std::string> savedNames;  // program -> name given by saveEditsToBank
  std::vector<std::string> savedBankFolders;
  bool saveBankSucceeds = true;
  float tuning = 440.0f;
  bool through = false;

  // Seeds or reads a value directly, with no range check, clamping or log entry. A value not set
  // before starts at 0.
  float& value(int p, int g, int i = 0) { return values[{p, g, i}]; }
  void clearCalls() { calls.clear(); }

  float getParamIdx(int p, int g, int i) override { return has(p, g) ? values[{p, g, i}] : 0.0f; }
  // The stored value is clamped but the log keeps what was asked: 1.5 is stored as 1.0 and logged
  // as 1.50.
  void setParamIdx(int p, int g, float v, int i) override {
    if (!has(p, g)) return;
    values[{p, g, i}] = std::clamp(v, 0.0f, 1.0f);
    note("set", p, g, i, v);
  }
  void setParamIdxMidiCC(int p, int g, float v, int i, int controller, int source) override {
    if (!has(p, g)) return;
    values[{p, g, i}] = std::clamp(v, 0.0f, 1.0f);
    note("cc", p, g, i, v, " #" + std::to_string(controller) + " src " + std::to_string(source));
  }
  void setParamIdxMidiPitchBend(int p, int g, float v, int i, bool send, int source) override {
    if (!has(p, g)) return;
    values[{p, g, i}] = std::clamp(v, 0.0f, 1.0f);
    note("bend", p, g, i, v, std::string(send ? " send" : " nosend") + " src " + std::to_string(source));
  }
  void incStepParamIdx(int p, int g, int i) override { step(p, g, i, +1); }
  void decStepParamIdx(int p, int g, int i) override { step(p, g, i, -1); }
  float getLastLoadedParamIdx(int p, int g, int i) override {
    auto it = lastLoaded.find({p, g, i});
    return it == lastLoaded.end() ? 0.0f : it->second;
  }
  bool hasParamIdx(int p, int g, int) override { return has(p, g); }
  std::optional<AudioParamRef> decodeParamRef(float value, int) override {
    const int counts[kParamRefGroups] = {groupSizes[0], groupSizes[1]};
    return AudioParamRefDecode(value, counts, kParamRefGroups);
  }

  const char* getDisplayNameParamIdx(int p, int g, int) override { return label(p, g, "Param"); }
  const char* getNameParamIdx(int p, int g, int) override { return label(p, g, "Name"); }
  float getDefaultValueParamIdx(int, int, int) override { return 0.5f; }
  AudioParamDisplayFunction getDisplayFunctionParamIdx(int, int, int) override {
    return AudioParamDefaultDisplayFunction;
  }
  bool isDiscreteParamIdx(int p, int g, int) override { return steps.count({p, g}) > 0; }
  int getStepsParamIdx(int p, int g, int) override {
    auto it = steps.find({p, g});
    return it == steps.end() ? 0 : it->second;
  }

  // A performer not set before reads as 0, the same mode that setPoly writes.
  int getPerformerMode(int performer) override { return performerModes[performer]; }
  void setPoly(int performer) override { mode(performer, 0); }
  void setMono(int performer) override { mode(performer, 1); }
  void setLegato(int performer) override { mode(performer, 2); }

  std::string getProgramTitle(int n, int) override {
    auto it = titles.find(n);
    return it == titles.end() ? "Program " + std::to_string(n) : it->second;
  }
  std::string getProgramCoding(int n, int) override {
    auto it = codings.find(n);
    return it == codings.end() ? "coding of " + std::to_string(n) : it->second;
  }
  std::string getCodingInstrument(int) override { return editedCoding; }
  // Each attempt is logged, but the edited sound changes only when `codingStatus` is kLoaded, so a
  // refused load leaves the old text in place.
  ProgramCodingStatus setProgramCoding(std::string_view text, int i) override {
    calls.push_back("coding " + std::to_string(i) + " " + std::string(text));
    if (codingStatus == ProgramCodingStatus::kLoaded) editedCoding = std::string(text);
    return codingStatus;
  }
  // The name goes into `titles` too, so getProgramTitle returns it at once; the stored text in
  // `codings` is left as it was.
  void saveEditsToBank(int n, std::string_view name, int i) override {
    savedNames[n] = std::string(name);
    titles[n] = std::string(name);
    calls.push_back("saveEdits " + std::to_string(n) + " " + std::string(name) + " " + std::to_string(i));
  }
  // The folder is kept in its own list and left out of the log line, so comparing logs does not
  // depend on a path.
  bool saveDefaultBank(int i, const std::string& folder) override {
    savedBankFolders.push_back(folder);
    calls.push_back("saveBank " + std::to_string(i));
    return saveBankSucceeds;
  }

  void setMasterTuning(float hz) override {
    tuning = hz;
    // The log drops the fraction: 442.7 is kept whole in `tuning` but logged as "tuning 442".
    calls.push_back("tuning " + std::to_string(static_cast<int>(hz)));
  }
  bool midiThrough() override { return through; }
  void setMidiThrough(bool on) override {
    through = on;
    calls.push_back(std::string("through ") + (on ? "on" : "off"));
  }

 private:
  bool has(int p, int g) const {
    return g >= 0 && g < static_cast<int>(groupSizes.size()) && p >= 0 && p < groupSizes[static_cast<size_t>(g)];
  }
  // A discrete parameter with n steps sits at k / (n - 1). With 5 steps and a value of 0.5, k is
  // round(0.5 x 4) = 2, so one step up gives 3 / 4 = 0.75. At either end k is clamped, and the
  // step is still logged. With fewer than two steps there is nowhere to go, and the early return
  // also keeps n - 1 from being 0 in the division.
  void step(int p, int g, int i, int d) {
    const int n = getStepsParamIdx(p, g, i);
    if (!has(p, g) || n < 2) return;
    float& v = values[{p, g, i}];
    const float last = static_cast<float>(n - 1);
    const float k = std::clamp(std::round(v * last) + static_cast<float>(d), 0.0f, last);
    v = k / last;
    note(d > 0 ? "inc" : "dec", p, g, i, v);
  }
  void mode(int performer, int m) {
    performerModes[performer] = m;
    calls.push_back("mode " + std::to_string(performer) + " " + std::to_string(m));
  }
  // The text must outlive the call because a bare pointer is returned, so it is kept in labels_.
  // The first letter of the kind is part of the key, so "Param 15/0" and "Name 15/0" do not
  // overwrite each other.
  const char* label(int p, int g, const char* kind) {
    std::string& s = labels_[{p, g, kind[0]}];
    s = std::string(kind) + " " + std::to_string(p) + "/" + std::to_string(g);
    return s.c_str();
  }
  // Values are logged to two decimals, so 0.504 reads 0.50; the tail is added after formatting and
  // is not bound by the buffer.
  void note(const char* what, int p, int g, int i, float v, const std::string& tail = {}) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s %d/%d/%d = %.2f", what, p, g, i, static_cast<double>(v));
    calls.push_back(buf + tail);
  }
  std::map<std::tuple<int, int, char>, std::string> labels_;
};

}  // namespace fenz::test
