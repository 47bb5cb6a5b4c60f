/*
 * Builds a whole program bank from text in two stages. The first reads the sources line by line,
 * creating programs in private slots and only noting the copy requests. The second, once each bank
 * is known to be declared and accounted for, carries out the copies and then writes the slots to
 * the caller's bank. One Builder holds the state between lines: the current bank, its defaults and
 * the open program that settings go to. A fault stores a message and returns false up the call
 * chain, which ends the build before the caller's bank is written.
 */
#include "engine/synth/instrument/FZBankSource.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace {

// The result is a view into the caller's characters, so it must not outlive them. A blank input
// gives an empty view.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool equalNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The first word and the rest of a line.
std::pair<std::string_view, std::string_view> splitWord(std::string_view s) {
  s = trim(s);
  size_t i = 0;
  while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  // "bank 4 Classic" gives "bank" and "4 Classic"; splitting the rest again gives "4" and
  // "Classic". A blank line gives two empty views.
  return {s.substr(0, i), trim(s.substr(i))};
}

// A plain decimal number, read without regard to the locale.
std::optional<float> parseNumber(std::string_view s) {
  if (s.empty() || s.size() > 32) return std::nullopt;
  // This filter keeps out spaces, hexadecimal forms and words such as "inf" or "nan" before any
  // digit is read.
  for (char c : s)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return std::nullopt;
  const std::string str(s);
  // The C locale's decimal point; strtof honours the global locale, so read digits ourselves.
  const char* p = str.c_str();
  bool neg = false;
  if (*p == '+' || *p == '-') neg = *p++ == '-';
  double v = 0.0, scale = 1.0;
  bool digits = false, dot = false;
  for (; *p && *p != 'e' && *p != 'E'; ++p) {
    if (*p == '.') {
      if (dot) return std::nullopt;
      dot = true;
    } else if (std::isdigit(static_cast<unsigned char>(*p))) {
      digits = true;
      if (dot) scale /= 10.0;
      // For "0.25" the scale goes to 0.1 and then 0.01, so v grows from 0 to 0.2 to 0.25.
      v = dot ? v + (*p - '0') * scale : v * 10.0 + (*p - '0');
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  if (*p) {
    char* end = nullptr;
    const long e = std::strtol(p + 1, &end, 10);
    // Anything left after the exponent's digits is refused, and the limit of 30 also bounds the
    // loop below. "2e-1" divides once and gives 0.2.
    if (*end || e < -30 || e > 30) return std::nullopt;
    for (long k = 0; k < (e < 0 ? -e : e); ++k) v = e < 0 ? v / 10.0 : v * 10.0;
  }
  return static_cast<float>(neg ? -v : v);
}

// A source setting fits on one line, so a display text of two lines can match as a whole only with
// its line break turned into a space.
std::string normalised(const char* text) {
  std::string s(text);
  for (char& c : s)
    if (c == '\n') c = ' ';
  return s;
}

// The step of a discrete parameter whose display text (whole, first or last line) is `want`.
std::optional<float> valueFromText(const AudioParam& p, std::string_view want) {
  // At least two steps are needed because the value of a step is k / (steps - 1). With 5 steps, k
  // = 2 stands for 0.5.
  if (!p.discrete || p.steps < 2 || !p.displayFunction) return std::nullopt;
  char text[kDisplayTextLen];
  for (int k = 0; k < p.steps; ++k) {
    const float v = static_cast<float>(k) / static_cast<float>(p.steps - 1);
    // Emptied each time, so a display function that writes nothing cannot leave the previous
    // step's text to be matched.
    text[0] = '\0';
    p.displayFunction(v, text, sizeof text);
    const std::string_view t(text);
    const size_t nl = t.find('\n');
    const size_t lastNl = t.rfind('\n');
    // The first match wins: if two steps show the same text, the lower value is taken.
    if (equalNoCase(normalised(text), want) ||
        (nl != std::string_view::npos &&
         (equalNoCase(t.substr(0, nl), want) || equalNoCase(t.substr(lastNl + 1), want))))
      return v;
  }
  return std::nullopt;
}

struct Setting {
  int group;
  int param;
  float value;
};

class Builder {
 public:
  Builder(AudioBank& bank_, const AudioProgram& initial_, int numBanks_, int perBank_)
      : titles(static_cast<size_t>(numBanks_)),
        bank(bank_),
        initial(initial_),
        numBanks(numBanks_),
        perBank(perBank_),
        filled(static_cast<size_t>(numBanks_), -1) {}

  // Order matters here: read everything, check the bank counts, copy, then write. The bank is
  // touched only in the last loop, after every check has passed.
  bool run(const std::vector<FZBankSource>& sources) {
    for (const FZBankSource& s : sources) {
      source = s.name;
      lineNo = 0;
      size_t pos = 0;
      while (pos <= s.text.size()) {
        size_t end = s.text.find('\n', pos);
        // Without a final newline the line runs to the end of the text, and pos then lands past
        // the size, which ends the loop.
        if (end == std::string::npos) end = s.text.size();
        ++lineNo;
        if (!line(std::string_view(s.text).substr(pos, end - pos))) return false;
        pos = end + 1;
      }
      if (!endProgram()) return false;
      current = -1;  // a bank ends with its file
    }
    for (int b = 0; b < numBanks; ++b) {
      if (filled[static_cast<size_t>(b)] < 0) return fail("bank " + std::to_string(b) + " is never declared", false);
      if (filled[static_cast<size_t>(b)] != perBank)
        return fail("bank " + std::to_string(b) + " holds " + std::to_string(filled[static_cast<size_t>(b)]) +
                        " programs; " + std::to_string(perBank) + " needed",
                    false);
    }
    // The counts checked above guarantee that a bank which is not itself a copy has all its slots
    // filled, and makeCopies dereferences them on that ground.
    if (!makeCopies()) return false;
    for (size_t i = 0; i < slots.size(); ++i) bank.program(static_cast<int>(i)).copyValues(*slots[i]);
    return true;
  }

  std::string error;
  std::vector<std::string> titles;

 private:
  // Returns false so that a caller can report and leave in one statement. Faults of the whole
  // input, such as a bank that is never declared, carry no line.
  bool fail(const std::string& what, bool withLine = true) {
    error = withLine ? source + ":" + std::to_string(lineNo) + ": " + what : what;
    return false;
  }

  bool line(std::string_view raw) {
    // The cut is made at the first '#' anywhere in the line, so titles and program names cannot
    // contain that character.
    const size_t hash = raw.find('#');
    const std::string_view text = trim(hash == std::string_view::npos ? raw : raw.substr(0, hash));
    if (text.empty()) return true;
    const auto [word, rest] = splitWord(text);
    if (word == "bank") return startBank(rest);
    if (current < 0) return fail("\"" + std::string(word) + "\" before any \"bank\" line");
    if (word == "defaults") {
      if (!endProgram()) return false;
      if (filled[static_cast<size_t>(current)] > 0 || !defaults.empty())
        return fail("\"defaults\" must come once, before the bank's first program");
      inDefaults = true;
      return true;
    }
    if (word == "program") return startProgram(rest);
    if (word == "copy") return copyBank(rest);
    // Any other word is taken as a parameter key, so a misspelt keyword is reported as a setting.
    return setting(word, rest);
  }

  bool startBank(std::string_view rest) {
    if (!endProgram()) return false;
    const auto [num, title] = splitWord(rest);
    const std::optional<float> n = parseNumber(num);
    const int b = n ? static_cast<int>(*n) : -1;
    // Comparing the truncated number with the original refuses fractions: "4.5" truncates to 4,
    // which differs.
    if (!n || static_cast<float>(b) != *n || b < 0 || b >= numBanks)
      return fail("a bank number from 0 to " + std::to_string(numBanks - 1) + " must follow \"bank\"");
    if (filled[static_cast<size_t>(b)] >= 0) return fail("bank " + std::to_string(b) + " is declared twice");
    if (title.empty()) return fail("bank " + std::to_string(b) + " needs a title");
    current = b;
    // Going from -1 to 0 marks the bank as declared, even while it has no programs.
    filled[static_cast<size_t>(b)] = 0;
    titles[static_cast<size_t>(b)] = std::string(title);
    defaults.clear();
    inDefaults = false;
    return true;
  }

  bool startProgram(std::string_view rest) {
    if (!endProgram()) return false;
    inDefaults = false;
    std::string_view name = rest, baseName;
    // Only a colon with a space on both sides separates name and base, so a name may contain a
    // bare colon.
    if (const size_t colon = rest.find(" : "); colon != std::string_view::npos) {
      name = trim(rest.substr(0, colon));
      baseName = trim(rest.substr(colon + 3));
    }
    if (name.empty()) return fail("a program needs a name");
    if (name.size() > 24) return fail("program name \"" + std::string(name) + "\" is longer than 24 characters");
    // Names must be unique across all banks, because a base program is looked up by name alone.
    // The comparison is case-sensitive.
    if (named.count(std::string(name))) return fail("program \"" + std::string(name) + "\" is defined twice");
    if (filled[static_cast<size_t>(current)] >= perBank)
      return fail("bank " + std::to_string(current) + " already holds " + std::to_string(perBank) + " programs");

    auto p = std::make_unique<AudioProgram>();
    p->initByCopy(initial);
    if (!baseName.empty()) {
      const auto it = named.find(std::string(baseName));
      if (it == named.end()) return fail("base program \"" + std::string(baseName) + "\" is not defined before");
      p->copyValues(*slots[static_cast<size_t>(it->second)]);
    } else {
      // Defaults are applied in the order they were read, so the last value given for a key
      // stands.
      for (const Setting& s : defaults) p->group(s.group).param(s.param).set(s.value);
    }
    // Set after the base's values are copied in, so the program ends up with its own name.
    p->setName(std::string(name).c_str());
    // With 32 programs per bank, the fourth program of bank 4 gets slot 4 * 32 + 3 = 131, and the
    // count then rises to 4.
    const int slot = current * perBank + filled[static_cast<size_t>(current)]++;
    // Banks may be declared in any order; growing the list leaves null entries for slots not
    // reached yet.
    if (static_cast<size_t>(slot) >= slots.size()) slots.resize(static_cast<size_t>(slot) + 1);
    slots[static_cast<size_t>(slot)] = std::move(p);
    named[std::string(name)] = slot;
    open = slot;
    return true;
  }

  // Copies are made once every source is read, so a bank may copy one that comes later.
  bool copyBank(std::string_view rest) {
    if (!endProgram()) return false;
    inDefaults = false;
    const std::optional<float> n = parseNumber(rest);
    const int from = n ? static_cast<int>(*n) : -1;
    if (!n || from < 0 || from >= numBanks || from == current) return fail("\"copy\" needs the number of another bank");
    int& f = filled[static_cast<size_t>(current)];
    // The old count is recorded before it is raised to full. A bank with 30 of 32 programs notes
    // first slot 30, and later "program" lines in it are refused.
    copies.push_back({current, from, f, source, lineNo});
    f = perBank;
    return true;
  }

  bool makeCopies() {
    for (const Copy& c : copies) {
      // Copying from a copy is refused because that bank's slots may still be null at this point,
      // depending on the order of the requests.
      for (const Copy& other : copies)
        if (other.bank == c.from) {
          source = c.source;
          lineNo = c.line;
          return fail("bank " + std::to_string(c.from) + " is itself a copy; copy its original");
        }
      // Each slot takes the program at the same position in the source bank; those before
      // firstSlot are passed over.
      for (int k = c.firstSlot; k < perBank; ++k) {
        auto p = std::make_unique<AudioProgram>();
        p->initByCopy(*slots[static_cast<size_t>(c.from * perBank + k)]);
        const size_t slot = static_cast<size_t>(c.bank * perBank + k);
        if (slot >= slots.size()) slots.resize(slot + 1);
        slots[slot] = std::move(p);
      }
    }
    return true;
  }

  bool setting(std::string_view key, std::string_view value) {
    if (!inDefaults && open < 0) return fail("setting \"" + std::string(key) + "\" outside a program");
    if (value.empty()) return fail("\"" + std::string(key) + "\" needs a value");
    int group = -1, index = -1;
    for (int g = 0; g < initial.getNumParamGroups(); ++g) {
      const int i = initial.group(g).indexOf(std::string(key).c_str());
      if (i >= 0) {
        group = g;
        index = i;
        break;
      }
    }
    if (group < 0) return fail("no parameter has the key \"" + std::string(key) + "\"");
    const AudioParam& proto = initial.group(group).param(index);
    // Step texts are tried before numbers, so a step shown as "2" can be named by it although 2
    // lies outside 0..1.
    std::optional<float> v = valueFromText(proto, value);
    if (!v) v = parseNumber(value);
    if (!v) return fail("\"" + std::string(value) + "\" is neither a number nor a step of " + std::string(key));
    if (!(*v >= 0.0f && *v <= 1.0f)) return fail(std::string(key) + " " + std::string(value) + " lies outside 0..1");
    if (inDefaults) {
      defaults.push_back({group, index, *v});
    } else {
      // Only the program's own lines are tracked, so overriding a value from the defaults or the
      // base is allowed.
      if (touched.count({group, index})) return fail(std::string(key) + " is set twice in one program");
      touched.insert({group, index});
      slots[static_cast<size_t>(open)]->group(group).param(index).set(*v);
    }
    return true;
  }

  // Runs before every new bank, defaults, program or copy line and at the end of each source.
  // Closing when nothing is open does no harm.
  bool endProgram() {
    open = -1;
    touched.clear();
    return true;
  }

  AudioBank& bank;
  const AudioProgram& initial;
  int numBanks;
  int perBank;
  std::vector<int> filled;  // programs per bank, -1 until declared
  // Indexed by bank * perBank + position, the same numbering as the target bank's programs; null
  // until filled.
  std::vector<std::unique_ptr<AudioProgram>> slots;
  std::map<std::string, int> named;
  struct Copy {
    int bank, from, firstSlot;
    std::string source;
    int line;
  };
  std::vector<Copy> copies;
  std::vector<Setting> defaults;
  std::set<std::pair<int, int>> touched;  // (group, parameter) set by the open program
  std::string source;
  int lineNo = 0;
  int current = -1;
  // The slot that settings are written to, or -1 when no program is open.
  int open = -1;
  bool inDefaults = false;
};

}  // namespace

FZBankBuildResult FZBuildBankFromSources(AudioBank& bank, const AudioProgram& initial, int numBanks,
                                         int programsPerBank, const std::vector<FZBankSource>& sources) {
  FZBankBuildResult r;
  // The product must match exactly, because slot i is written to program i of the bank.
  if (numBanks <= 0 || programsPerBank <= 0 || bank.getNumPrograms() != numBanks * programsPerBank) {
    r.error = "the bank holds " + std::to_string(bank.getNumPrograms()) + " programs, not " + std::to_string(numBanks) +
              " x " + std::to_string(programsPerBank);
    return r;
  }
  Builder b(bank, initial, numBanks, programsPerBank);
  r.ok = b.run(sources);
  r.error = b.error;
  // After a failure the titles of banks not reached are empty strings.
  r.titles = b.titles;
  return r;
}
