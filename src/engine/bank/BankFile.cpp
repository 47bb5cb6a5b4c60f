/*
 * Reads and writes banks as lines of key, tab and value: a header with counts, then for each
 * program its name, its groups and their entries. Loading passes one LineReader from program to
 * program, so after a damaged program it can go on at the next "ProgramName" line. Groups and
 * parameters are matched by name, not position, and values pass through an optional migrate
 * callback before they are stored. Saving builds the whole text in memory and then replaces the
 * file by a rename. Number parsing and printing do not depend on the process locale.
 */
#include "engine/bank/BankFile.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <streambuf>

#include "common/FenzLog.h"
#include "common/FenzText.h"
#include "common/PatchCodec.h"

namespace {

// The longest key or value; the last byte of each buffer stays free for the terminator.
constexpr size_t kMaxKV = kBankKVCapacity - 1;
constexpr std::string_view kProgramName = "ProgramName";
constexpr std::string_view kParamGroupName = "ParamGroupName";
constexpr std::string_view kDataPrefix = "#data#";

// ---- numbers in the "C" locale ----------------------------------------------------------------

locale_t cLocale() {
  // Created once on first use and kept for the life of the process. In a locale with a decimal
  // comma, plain strtof would stop after the "0" of "0.5" and the entry would be lost.
  static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The float a "%f" scan would read, but the whole text must be the number (blanks around it allowed).
bool parseFloat(std::string_view s, float& out) {
  char buf[kBankKVCapacity];
  // strtof needs a terminator that a view does not have, so the text is copied; longer text would
  // not fit the buffer.
  if (s.size() > kMaxKV) return false;
  std::memcpy(buf, s.data(), s.size());
  buf[s.size()] = '\0';
  char* end = nullptr;
  // "nan" and "inf" are accepted here too: readEntry turns the first into the parameter's default
  // and clamps the second to 1.
  const float v = strtof_l(buf, &end, cLocale());
  if (end == buf) return false;
  const char* const stop = buf + s.size();
  while (end < stop && isBlank(*end)) ++end;
  if (end != stop) return false;
  out = v;
  return true;
}

bool parseInt(std::string_view s, int& out) {
  size_t i = 0;
  while (i < s.size() && isBlank(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long long v = 0;
  const size_t firstDigit = i;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + (s[i] - '0');
    // Checked after each digit, so v cannot overflow however long the text is. The accepted range
    // is symmetric, from -2147483647 to 2147483647.
    if (v > 0x7fffffffLL) return false;
  }
  if (i == firstDigit) return false;
  while (i < s.size() && isBlank(s[i])) ++i;
  if (i != s.size()) return false;
  out = static_cast<int>(negative ? -v : v);
  return true;
}

float clamp01(float v) {
  // NaN fails the first comparison and gives 0, so the result always lies in 0..1.
  return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

// The stream's default form: six significant digits, plain or exponent, no trailing zeros.
std::string formatFloat(float v) {
  char buf[32];
  // to_chars ignores the locale: 0.5 gives "0.5" and 0.00001 gives "1e-05". The result is not
  // terminated, so the string is built from the end pointer.
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
  return std::string(buf, r.ptr);
}

// ---- lines ------------------------------------------------------------------------------------

enum class LineStatus { Ok, End, TooLongKey, TooLongValue, NoTab };

// One key and value in fixed buffers. The lengths are kept beside the terminators, so a zero byte
// inside a field does not shorten the views.
struct Line {
  char key[kBankKVCapacity] = {};
  char value[kBankKVCapacity] = {};
  size_t keyLen = 0;
  size_t valueLen = 0;
  std::string_view k() const { return {key, keyLen}; }
  std::string_view v() const { return {value, valueLen}; }
};

void skipRestOfLine(std::streambuf* sb) {
  for (int c = sb->sbumpc(); c != std::char_traits<char>::eof() && c != '\n'; c = sb->sbumpc()) {
  }
}

// Reads one line. End means the input ended before the line began; a last line without its LF
// reads as it is. A line always ends at its LF, so one bad line never swallows the next.
LineStatus readLine(std::streambuf* sb, Line& line) {
  constexpr int kEof = std::char_traits<char>::eof();
  line.keyLen = line.valueLen = 0;
  line.key[0] = line.value[0] = '\0';
  int c = sb->sbumpc();
  if (c == kEof) return LineStatus::End;
  for (;; c = sb->sbumpc()) {
    // Only the first tab separates; later tabs belong to the value.
    if (c == '\t') break;
    // An empty line also ends up here, with an empty key. End is reported only when not even one
    // character could be read.
    if (c == kEof || c == '\n') {
      line.key[line.keyLen] = '\0';
      return LineStatus::NoTab;
    }
    // A key of exactly kMaxKV characters still passes; the test fails only when one more arrives
    // before the tab.
    if (line.keyLen == kMaxKV) {
      std::fputs("AudioBank::readKV too long key!\n", stderr);
      skipRestOfLine(sb);
      return LineStatus::TooLongKey;
    }
    line.key[line.keyLen++] = static_cast<char>(c);
  }
  line.key[line.keyLen] = '\0';
  for (c = sb->sbumpc(); c != kEof && c != '\n'; c = sb->sbumpc()) {
    if (line.valueLen == kMaxKV) {
      std::fputs("AudioBank::readKV too long val!\n", stderr);
      skipRestOfLine(sb);
      return LineStatus::TooLongValue;
    }
    line.value[line.valueLen++] = static_cast<char>(c);
  }
  line.value[line.valueLen] = '\0';
  return LineStatus::Ok;
}

// Lines with one line of look-back, so that a "ProgramName" met inside a damaged program can start
// the next program.
class LineReader {
 public:
  explicit LineReader(std::streambuf* sb) : sb_(sb) {}

  LineStatus next(Line& out) {
    // Only lines that read as Ok are handed back, so the status need not be stored with the line.
    if (pending_) {
      pending_ = false;
      out = pendingLine_;
      return LineStatus::Ok;
    }
    return readLine(sb_, out);
  }
  // There is room for one line; a second call before the next read would replace the first.
  void pushBack(const Line& line) {
    pendingLine_ = line;
    pending_ = true;
  }
  // Consumes lines up to the next "ProgramName" line, which the next read returns. False at the end.
  bool skipToProgramName() {
    // Goes through next, so a "ProgramName" line that was already handed back is found at once and
    // not skipped.
    Line line;
    for (;;) {
      const LineStatus st = next(line);
      if (st == LineStatus::End) return false;
      if (st == LineStatus::Ok && line.k() == kProgramName) {
        pushBack(line);
        return true;
      }
    }
  }

 private:
  std::streambuf* sb_;
  bool pending_ = false;
  Line pendingLine_;
};

// A read-only stream buffer over text in memory.
class ViewBuf : public std::streambuf {
 public:
  explicit ViewBuf(std::string_view text) {
    // setg takes non-const pointers, but only a get area is set, so the text is not written to.
    // The text is not copied and must outlive the buffer.
    char* p = const_cast<char*>(text.data());
    setg(p, p, p + text.size());
  }
};

// ---- programs ---------------------------------------------------------------------------------

class ReadMarks final : public AudioReadMarks {
 public:
  void reset(const AudioProgram& p) {
    // offsets_ holds running sums: groups of 3 and 2 parameters give 0, 3, 5, so parameter 1 of
    // group 1 is entry 4 of bits_. The extra last offset gives the total and the end of the last
    // group.
    offsets_.assign(static_cast<size_t>(p.getNumParamGroups()) + 1, 0);
    for (int g = 0; g < p.getNumParamGroups(); ++g)
      offsets_[static_cast<size_t>(g) + 1] =
          offsets_[static_cast<size_t>(g)] + static_cast<size_t>(p.group(g).getNumParams());
    bits_.assign(offsets_.back(), 0);
  }
  void set(int group, int param) {
    if (valid(group, param)) bits_[offsets_[static_cast<size_t>(group)] + static_cast<size_t>(param)] = 1;
  }
  bool has(int group, int param) const override {
    return valid(group, param) && bits_[offsets_[static_cast<size_t>(group)] + static_cast<size_t>(param)] != 0;
  }

 private:
  bool valid(int group, int param) const {
    // The comparison with the next group's offset keeps a large param from reaching into the
    // following group. Before the first reset offsets_ is empty and no index is valid.
    return group >= 0 && static_cast<size_t>(group) + 1 < offsets_.size() && param >= 0 &&
           offsets_[static_cast<size_t>(group)] + static_cast<size_t>(param) < offsets_[static_cast<size_t>(group) + 1];
  }
  std::vector<size_t> offsets_;
  std::vector<unsigned char> bits_;
};

// Failed means this program is damaged but later ones may still be readable; Ended means the input
// is used up.
enum class ReadResult { Ok, Failed, Ended };

bool isStructural(std::string_view key) {
  return key == kProgramName || key == kParamGroupName;
}

// A line where an entry's line belongs: a structural key means the program is shorter than its
// header says; a "ProgramName" is handed back to start the next program.
ReadResult entryLine(LineReader& r, Line& line) {
  const LineStatus st = r.next(line);
  if (st == LineStatus::End) return ReadResult::Ended;
  if (st != LineStatus::Ok) return ReadResult::Failed;
  if (isStructural(line.k())) {
    // A "ParamGroupName" is not handed back, because reading resumes only at a program's start.
    if (line.k() == kProgramName) r.pushBack(line);
    return ReadResult::Failed;
  }
  return ReadResult::Ok;
}

// What stays the same for all entries of one program. The references are borrowed from the caller,
// and migrate may be null.
struct ProgramReadContext {
  AudioProgram& program;
  const char* version;
  AudioBankMigrate migrate;
  ReadMarks& marks;
};

// An entry is one line, or three under the same key when it carries a blob: "#data#N", the encoded
// text of at most N characters, then the value. Ok also covers entries that were read and dropped,
// so that the number of entries consumed keeps pace with the header's count; Failed gives up the
// rest of the program.
ReadResult readEntry(LineReader& r, ProgramReadContext& ctx, AudioParamGroup* group, int groupIndex) {
  Line line;
  ReadResult res = entryLine(r, line);
  if (res != ReadResult::Ok) return res;
  const std::string key(line.k());
  std::string_view valueText = line.v();

  std::optional<std::string> blob;
  // Both live outside the block below because valueText may point into valueLine after it.
  Line blobLine, valueLine;
  if (valueText.substr(0, kDataPrefix.size()) == kDataPrefix) {
    int declared = 0;
    if (!parseInt(valueText.substr(kDataPrefix.size()), declared)) return ReadResult::Failed;
    if ((res = entryLine(r, blobLine)) != ReadResult::Ok) return res;
    // The declared length is an upper limit, not an exact size, and a negative one counts as 0.
    if (blobLine.k() != key || blobLine.valueLen > static_cast<size_t>(std::max(declared, 0)))
      return ReadResult::Failed;
    blob = uncompressBytesFromBase64(blobLine.v());  // text that does not decode leaves the blob as it was
    if ((res = entryLine(r, valueLine)) != ReadResult::Ok) return res;
    if (valueLine.k() != key) return ReadResult::Failed;
    valueText = valueLine.v();
  }

  float v = 0.0f;
  // All lines of the entry are consumed by now, so dropping it leaves the reader at the next
  // entry.
  if (!parseFloat(valueText, v)) return ReadResult::Ok;  // an entry whose value does not parse is dropped
  if (!group) return ReadResult::Ok;                     // a group this program does not have
  const int index = group->indexOf(key.c_str());
  // A NaN stands for the parameter's default. A name without a parameter has no default, so such
  // an entry is dropped before the callback sees it.
  if (std::isnan(v)) {
    if (index < 0) return ReadResult::Ok;
    v = group->param(index).defaultValue;
  }
  v = clamp01(v);

  void* data = nullptr;
  int dataLen = 0;
  if (blob) {
    // At least one byte is allocated, so an empty blob still differs from no blob, which is a null
    // pointer. The decoder's cap of 1 MiB keeps the size within an int.
    data = std::malloc(std::max<size_t>(blob->size(), 1));
    if (!data) return ReadResult::Failed;
    std::memcpy(data, blob->data(), blob->size());
    dataLen = static_cast<int>(blob->size());
  }
  if (ctx.migrate) {
    ctx.migrate(&ctx.program, group, ctx.version, key.c_str(), v, data, dataLen, ctx.marks);
    // The value is checked again after the callback, so set receives a number in 0..1.
    if (std::isnan(v)) v = index >= 0 ? group->param(index).defaultValue : 0.0f;
    v = clamp01(v);
  }
  // Tested only after the callback, so that a name this group does not have still reaches it.
  if (index < 0) {
    std::free(data);
    return ReadResult::Ok;  // no such parameter here
  }
  AudioParam& p = group->param(index);
  p.set(v);
  ctx.marks.set(groupIndex, index);
  if (data) {
    // The size must match the parameter's exactly; nothing is copied otherwise. The value above is
    // already stored and marked by then, even though the program counts as failed.
    const bool fits = dataLen == p.getDataLen();
    if (fits && dataLen > 0) std::memcpy(p.getData(), data, static_cast<size_t>(dataLen));
    std::free(data);
    if (!fits) {
      std::fputs("Incorrect data len!\n", stderr);
      return ReadResult::Failed;
    }
  }
  return ReadResult::Ok;
}

int findGroup(const AudioProgram& program, std::string_view name) {
  for (int g = 0; g < program.getNumParamGroups(); ++g)
    if (name == program.group(g).getName()) return g;
  return -1;
}

void setProgramName(AudioProgram& program, std::string_view value) {
  // Cut so that no UTF-8 character is split, and copied because setName needs a terminated string.
  const std::string name(value.substr(0, FenzUtf8Prefix(value, kBankNameBytes)));
  program.setName(name.c_str());
}

ReadResult readProgram(LineReader& r, AudioProgram& program, int numParamGroups, const int* paramCounts,
                       const char* version, AudioBankMigrate migrate, ReadMarks& marks) {
  Line line;
  LineStatus st = r.next(line);
  if (st == LineStatus::End) return ReadResult::Ended;
  if (st != LineStatus::Ok || line.k() != kProgramName) return ReadResult::Failed;
  setProgramName(program, line.v());
  // Must come before the first entry: it fits the marks to this program's groups and clears those
  // of the program read before.
  marks.reset(program);
  ProgramReadContext ctx{program, version, migrate, marks};
  for (int g = 0; g < numParamGroups; ++g) {
    st = r.next(line);
    if (st == LineStatus::End) return ReadResult::Ended;
    if (st != LineStatus::Ok) return ReadResult::Failed;
    if (line.k() != kParamGroupName) {
      if (line.k() == kProgramName) r.pushBack(line);
      return ReadResult::Failed;
    }
    // The entries of an unknown group are still read, with a null group, because the next group's
    // line comes after them.
    const int groupIndex = findGroup(program, line.v());
    AudioParamGroup* group = groupIndex >= 0 ? &program.group(groupIndex) : nullptr;
    // The count goes by the group's position in the file, not by groupIndex, since the two orders
    // may differ.
    for (int e = 0; e < paramCounts[g]; ++e) {
      const ReadResult res = readEntry(r, ctx, group, groupIndex);
      if (res != ReadResult::Ok) return res;
    }
  }
  return ReadResult::Ok;
}

ReadResult skipProgram(LineReader& r) {
  Line line;
  // Takes the program's own "ProgramName" line first; otherwise the search below would stop at the
  // program being skipped. If no further program follows, the next read reports the end.
  if (r.next(line) == LineStatus::End) return ReadResult::Ended;
  r.skipToProgramName();
  return ReadResult::Ok;
}

int readHeaderFrom(std::streambuf* sb, int& numPrograms, int& numParamGroups, std::vector<int>& paramCounts,
                   char* version) {
  Line line;
  if (readLine(sb, line) != LineStatus::Ok || line.k() != "FenzSynth") return -1;
  // Copies the terminator too, so version needs room for kBankKVCapacity bytes.
  if (version) std::memcpy(version, line.value, line.valueLen + 1);
  int count = 0;
  if (readLine(sb, line) != LineStatus::Ok || line.k() != "NumPrograms" || !parseInt(line.v(), count) || count < 0 ||
      count > kMaxBankPrograms)
    return -1;
  // Results are stored as their lines pass, so the earlier ones may already be set when a later
  // line makes the header fail.
  numPrograms = count;
  if (readLine(sb, line) != LineStatus::Ok || line.k() != "NumParamGroups" || !parseInt(line.v(), count) || count < 0 ||
      count > kMaxBankParamGroups)
    return -1;
  numParamGroups = count;
  paramCounts.assign(static_cast<size_t>(numParamGroups), 0);
  for (int& pc : paramCounts) {
    if (readLine(sb, line) != LineStatus::Ok || line.k() != "ParamCount" || !parseInt(line.v(), count) || count < 0 ||
        count > kMaxBankParamCount)
      return -1;
    pc = count;
  }
  return 0;
}

// ---- writing ----------------------------------------------------------------------------------

void writeLine(std::ostream& out, std::string_view key, std::string_view value) {
  out.write(key.data(), static_cast<std::streamsize>(key.size()));
  out.put('\t');
  out.write(value.data(), static_cast<std::streamsize>(value.size()));
  out.put('\n');
}

// A name never carries a line break into the file, and stays within one value.
std::string nameForFile(const char* name) {
  std::string s(name ? name : "");
  // A tab may stay in the name: the reader splits at the first tab, which is the one writeLine
  // puts after the key.
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  s.resize(FenzUtf8Prefix(s, kMaxKV));
  return s;
}

// Writes text to a new file beside path and renames it over path: the old file stays whole until
// the new one is complete.
bool replaceFile(const char* path, const std::string& text, std::string& error) {
  // The temporary file lies in the same folder because rename cannot move a file across file
  // systems. mkostemp replaces the X characters in place.
  std::string tmp = std::string(path) + ".tmp-XXXXXX";
  const int fd = mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = std::string("cannot create a temporary file: ") + std::strerror(errno);
    return false;
  }
  struct stat st {};
  // mkostemp creates the file for its owner only, so the old file's permission bits are carried
  // over, or 0644 is used for a new file.
  fchmod(fd, stat(path, &st) == 0 ? (st.st_mode & 07777) : 0644);
  const char* p = text.data();
  size_t left = text.size();
  bool ok = true;
  while (ok && left > 0) {
    const ssize_t w = write(fd, p, left);
    // An interrupted write is repeated and a short one continues with the rest. A write of zero
    // bytes is treated as a full disk, since retrying it could loop forever.
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      error = std::string("cannot write: ") + std::strerror(w < 0 ? errno : ENOSPC);
      ok = false;
      break;
    }
    p += w;
    left -= static_cast<size_t>(w);
  }
  // The data must be on disk before the rename; after a crash the name could otherwise lead to an
  // incomplete file.
  if (ok && fsync(fd) != 0) {
    error = std::string("cannot write: ") + std::strerror(errno);
    ok = false;
  }
  // close runs in every case, but its error is reported only when no earlier one is waiting to be
  // told.
  if (close(fd) != 0 && ok) {
    error = std::string("cannot close: ") + std::strerror(errno);
    ok = false;
  }
  if (ok && std::rename(tmp.c_str(), path) != 0) {
    error = std::string("cannot replace the file: ") + std::strerror(errno);
    ok = false;
  }
  if (!ok) unlink(tmp.c_str());
  return ok;
}

}  // namespace

// ---- member functions -----------------------------------------------------------------------------

int AudioBank::readKV(std::istream& in, char* key, char* value, const char* expectedKey) {
  Line line;
  // Works on the stream's buffer directly, so the stream's eof and fail flags do not change.
  const LineStatus st = readLine(in.rdbuf(), line);
  // Both buffers must hold kBankKVCapacity bytes. After an overlong field the copy is still
  // terminated, because the last byte of a Line buffer only ever holds zero.
  if (key) std::memcpy(key, line.key, line.keyLen + 1);
  if (value) std::memcpy(value, line.value, line.valueLen + 1);
  if (st == LineStatus::TooLongKey || st == LineStatus::TooLongValue) return -1;
  // The end of the input and a line without a tab are no errors by themselves: they return 0
  // unless an expected key is given and differs.
  if (expectedKey && line.k() != expectedKey) return -1;
  return 0;
}

int AudioBank::readHeader(std::istream& in, int& numPrograms, int& numParamGroups, std::vector<int>& paramCounts,
                          char* version) {
  return readHeaderFrom(in.rdbuf(), numPrograms, numParamGroups, paramCounts, version);
}

int AudioProgram::read(std::istream& in, int numParamGroups, const int* paramCounts, const char* version,
                       AudioBankMigrate migrate) {
  if (numParamGroups < 0 || (numParamGroups > 0 && !paramCounts)) return -1;
  // This reader lives for one call, and a line handed back on failure goes with it. To continue
  // past a damaged program, one reader must serve all programs, as in AudioBank::load.
  LineReader r(in.rdbuf());
  ReadMarks marks;
  return readProgram(r, *this, numParamGroups, paramCounts, version ? version : "", migrate, marks) == ReadResult::Ok
             ? 0
             : -1;
}

void AudioProgram::write(std::ostream& out) const {
  writeLine(out, kProgramName, nameForFile(name_));
  for (int g = 0; g < numParamGroups_; ++g) {
    const AudioParamGroup& grp = paramGroups_[g];
    writeLine(out, kParamGroupName, grp.getName());
    for (int i = 0; i < grp.getNumParams(); ++i) {
      const AudioParam& p = grp.param(i);
      // A parameter without a name is written under its position, such as "Param3".
      const std::string key = p.name && *p.name ? std::string(p.name) : "Param" + std::to_string(i);
      if (p.hasData()) {
        // A blob that cannot be encoded is left out; its value line still counts as the entry.
        if (const auto text = compressBytesToBase64(p.getData(), static_cast<size_t>(p.getDataLen()))) {
          writeLine(out, key, std::string(kDataPrefix) + std::to_string(text->size()));
          writeLine(out, key, *text);
        }
      }
      writeLine(out, key, formatFloat(p.value));
    }
  }
}

void AudioBank::writeHeader(std::ostream& out) const {
  // The counts come from program 0 and stand for the whole bank, so the programs must share its
  // layout. An empty bank writes zero groups.
  const int groups = numPrograms_ > 0 ? programs_[0].getNumParamGroups() : 0;
  writeLine(out, "FenzSynth", kBankFileVersion);
  writeLine(out, "NumPrograms", std::to_string(numPrograms_));
  writeLine(out, "NumParamGroups", std::to_string(groups));
  for (int g = 0; g < groups; ++g) writeLine(out, "ParamCount", std::to_string(programs_[0].group(g).getNumParams()));
}

bool AudioBank::save(const char* path, std::string* error) const {
  std::string why;
  bool ok = path && *path;
  if (!ok) why = "no path";
  if (ok) ok = replaceFile(path, FenzBankText(*this), why);
  if (!ok) {
    FenzLog("Error saving bank %s: %s", FenzPrintable(path ? path : "").c_str(), why.c_str());
    if (error) *error = why;
  }
  return ok;
}

int AudioBank::load(std::istream& in, int firstProgram, AudioBankLoadReport* report) {
  int fileCount = 0, numParamGroups = 0;
  std::vector<int> paramCounts;
  char version[kBankKVCapacity] = {};
  if (readHeaderFrom(in.rdbuf(), fileCount, numParamGroups, paramCounts, version) != 0) return 0;
  // The report is only added to, never cleared, so the caller should pass a fresh one.
  if (report) report->headerRead = true;
  LineReader r(in.rdbuf());
  ReadMarks marks;
  // A bank of 128 and a file of 64 read 64 programs; a longer file is read only as far as the bank
  // has room.
  const int n = std::min(numPrograms_, fileCount);
  for (int i = 0; i < n; ++i) {
    const ReadResult res =
        i < firstProgram ? skipProgram(r)
                         : readProgram(r, programs_[i], numParamGroups, paramCounts.data(), version, migrate, marks);
    if (res == ReadResult::Ended) {
      // Programs from here on are not in the file: say so, so that the caller fills them elsewhere.
      if (report) report->endedEarly = true;
      return i;
    }
    if (res == ReadResult::Failed) {
      if (report) report->failedPrograms.push_back(i);
      // Without a later program the damaged one still counts as reached: with n = 10 and damage in
      // program 3, the result is 4 and endedEarly is set. When the damaged program is the last one
      // wanted, nothing is missing and the file's count is returned.
      if (!r.skipToProgramName()) {
        if (report && i + 1 < n) report->endedEarly = true;
        return i + 1 < n ? i + 1 : fileCount;
      }
    }
  }
  return fileCount;
}

int AudioBank::load(const char* path, int firstProgram, AudioBankLoadReport* report) {
  std::ifstream in(path ? path : "", std::ios::binary);
  if (!in) {
    FenzLog("Error opening bank %s: %s", FenzPrintable(path ? path : "").c_str(), std::strerror(errno));
    return 0;
  }
  // A local report stands in when the caller passes none, because the messages below are built
  // from it.
  AudioBankLoadReport local;
  AudioBankLoadReport& rep = report ? *report : local;
  const int n = load(in, firstProgram, &rep);
  const std::string shown = FenzPrintable(path);  // a file name from outside, on its way to a terminal
  if (!rep.headerRead) FenzLog("Error reading bank %s: no valid header", shown.c_str());
  for (int i : rep.failedPrograms)
    FenzLog("Error reading bank %s: program %d is damaged; went on with the next program", shown.c_str(), i);
  if (rep.endedEarly) FenzLog("Error reading bank %s: the file ends after %d programs", shown.c_str(), n);
  return n;
}

// ---- text in memory ---------------------------------------------------------------------------

std::string FenzBankText(const AudioBank& bank) {
  std::ostringstream out;
  bank.writeHeader(out);
  for (int i = 0; i < bank.getNumPrograms(); ++i) bank.program(i).write(out);
  return std::move(out).str();
}

std::string FenzProgramText(const AudioBank& bank, const AudioProgram& program) {
  // The header states the bank's program count although one program follows; FenzReadProgramText
  // reads that count but does not use it.
  std::ostringstream out;
  bank.writeHeader(out);
  program.write(out);
  return std::move(out).str();
}

int FenzLoadBankText(AudioBank& bank, std::string_view text, int firstProgram, AudioBankLoadReport* report) {
  // Reads the text in place, so it must stay valid until load returns.
  ViewBuf buf(text);
  std::istream in(&buf);
  return bank.load(in, firstProgram, report);
}

int FenzReadProgramText(std::string_view text, AudioProgram& program, AudioBankMigrate migrate) {
  ViewBuf buf(text);
  std::istream in(&buf);
  int numPrograms = 0, numParamGroups = 0;
  std::vector<int> paramCounts;
  char version[kBankKVCapacity] = {};
  if (AudioBank::readHeader(in, numPrograms, numParamGroups, paramCounts, version) != 0) return -1;
  // The header reader takes no character beyond its last line, so the program starts where the
  // header stopped. A bad header returns above and leaves the program untouched.
  return program.read(in, numParamGroups, paramCounts.data(), version, migrate);
}
