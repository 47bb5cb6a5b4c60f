#pragma once
// Sound settings: one float per parameter, collected in groups, groups collected in programs.
// Group tables (which parameters, names, defaults) live with the instruments that own them.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class AudioProgram;
class AudioParamGroup;
struct AudioBankLoadReport;

// Writes the display text of a value into the caller's buffer of size bytes (always terminated,
// cut when it does not fit). kDisplayTextLen is the size the controls use.
using AudioParamDisplayFunction = void (*)(float value, char* text, size_t size);
constexpr int kDisplayTextLen = 256;

void AudioParamDefaultDisplayFunction(float value, char* text, size_t size);  // "%.2f"
void OnOffDisplayFunction(float value, char* text, size_t size);              // "on" above 0.5

// One row of a group table: what a group table hands to AudioParamGroup::fill.
struct AudioParamSpec {
  const char* name;         // key in bank files, unique within the group
  const char* displayName;  // short label for the interface
  float value;              // initial (and default) value
  int steps;                // 0 for a continuous parameter
  AudioParamDisplayFunction displayFunction;  // null: the default "%.2f"
  int dataLen = 0;          // bytes of the parameter's blob, 0 for none
};

// A table row for groups whose default (what a reset restores) differs from the initial value.
struct AudioParamRow {
  const char* name;
  const char* displayName;
  float value;         // the initial value
  float defaultValue;  // what a reset to default restores
  int steps;           // 0 for a continuous parameter
  AudioParamDisplayFunction displayFunction;
};

class AudioParam {
 public:
  float value = 0.0f;
  float previousValue = 0.0f;
  float defaultValue = 0.0f;
  float initValue = 0.0f;
  bool changed = false;
  bool discrete = false;
  const char* name = "";
  const char* displayName = "";
  int steps = 0;
  AudioParamDisplayFunction displayFunction = nullptr;

  // Every writer goes through here so the render thread sees the change for one block.
  void set(float v) {
    previousValue = value;
    value = v;
    changed = true;
  }

  int getStepFromValue() const;
  int getDataLen() const { return dataLen_; }
  unsigned char* getData() { return data_.get(); }
  const unsigned char* getData() const { return data_.get(); }
  bool hasData() const { return data_ != nullptr; }
  void allocData(int len);  // zero-filled; set-up only
  void releaseData();

 private:
  std::unique_ptr<unsigned char[]> data_;
  int dataLen_ = 0;
};

class AudioParamGroup {
 public:
  AudioParamGroup() = default;
  AudioParamGroup(const AudioParamGroup&) = delete;
  AudioParamGroup& operator=(const AudioParamGroup&) = delete;

  // Allocates n blank parameters; the group is not yet initialised.
  void allocate(int n, const char* groupName);
  // Fills the group from a table and marks it initialised.
  void fill(const AudioParamSpec* table, int n, const char* groupName);
  void fill(const AudioParamRow* table, int n, const char* groupName);

  int getNumParams() const { return numParams_; }
  AudioParam& param(int i) { return params_[i]; }
  const AudioParam& param(int i) const { return params_[i]; }
  AudioParam* getParams() { return params_.get(); }
  const char* getName() const { return name_; }
  void setName(const char* n) { name_ = n; }
  bool isInitialised() const { return initialised_; }
  void setInitialised(bool v) { initialised_ = v; }
  // Index of the parameter with this key, or -1.
  int indexOf(const char* key) const;

 private:
  int numParams_ = 0;
  std::unique_ptr<AudioParam[]> params_;
  bool initialised_ = false;
  const char* name_ = "";
};

// What the program being read has set so far, so that a migration can leave alone a value the file
// also carries under its current name.
class AudioReadMarks {
 public:
  virtual bool has(int group, int param) const = 0;

 protected:
  ~AudioReadMarks() = default;
};

// Converts keys and values read from an older bank file version. data holds the entry's blob of
// dataLen bytes (or null), allocated with malloc and owned by the reader; a callback that replaces
// it frees the old one and hands back one of its own from malloc.
using AudioBankMigrate = void (*)(AudioProgram* program, AudioParamGroup* group, const char* version, const char* key,
                                  float& value, void*& data, int& dataLen, const AudioReadMarks& marks);

class AudioProgram {
 public:
  static constexpr int kNameCapacity = 124;  // 123 characters and the terminator

  AudioProgram();
  AudioProgram(const AudioProgram&) = delete;
  AudioProgram& operator=(const AudioProgram&) = delete;

  // Builds n empty groups (set-up of an instrument's edit program).
  void allocateGroups(int n);

  void initByCopy(const AudioProgram& src);  // deep copy of shape and values; allocates
  void copyDefault();                       // every value to its default; no allocation
  void copyValues(const AudioProgram& src); // values, blobs and name; same shape, no allocation

  int getNumParamGroups() const { return numParamGroups_; }
  AudioParamGroup& group(int g) { return paramGroups_[g]; }
  const AudioParamGroup& group(int g) const { return paramGroups_[g]; }
  const char* getName() const { return name_; }
  void setName(const char* n);  // cut to 123 bytes
  void clearChangedFlags();
  bool sameShape(const AudioProgram& other) const;

  // The text form (engine/bank/BankFile.cpp). read returns 0, or -1 for a malformed program.
  void write(std::ostream& out) const;
  int read(std::istream& in, int numParamGroups, const int* paramCounts, const char* version, AudioBankMigrate migrate);

 private:
  int numParamGroups_ = 0;
  std::unique_ptr<AudioParamGroup[]> paramGroups_;
  char name_[kNameCapacity];
};

class AudioBank {
 public:
  // n programs named "default", each a copy of the shape and values of proto.
  AudioBank(int n, const AudioProgram& proto);
  AudioBank(const AudioBank&) = delete;
  AudioBank& operator=(const AudioBank&) = delete;

  int getNumPrograms() const { return numPrograms_; }
  AudioProgram& program(int i) { return programs_[i]; }
  const AudioProgram& program(int i) const { return programs_[i]; }
  AudioBankMigrate migrate = nullptr;

  // Bank files (engine/bank/BankFile.cpp). save writes a temporary file beside path and renames it
  // over path, so a failed save leaves the old file whole; it returns false (and logs) on failure.
  // load returns the file's program count, or 0 when nothing could be read.
  void writeHeader(std::ostream& out) const;
  bool save(const char* path, std::string* error = nullptr) const;
  int load(const char* path, int firstProgram, AudioBankLoadReport* report = nullptr);
  int load(std::istream& in, int firstProgram, AudioBankLoadReport* report = nullptr);
  static int readHeader(std::istream& in, int& numPrograms, int& numParamGroups, std::vector<int>& paramCounts,
                        char* version);
  static int readKV(std::istream& in, char* key, char* value, const char* expectedKey);

 private:
  int numPrograms_ = 0;
  std::unique_ptr<AudioProgram[]> programs_;
};
