// Checks that the layers keep to their order by the headers they include: no file of a layer
// includes a header of a layer above it, and nothing below the interface line includes a Qt
// header. Every target exports all of src/, so the compiler alone would not notice.
//
// usage: fenz_check_layers ROOT   (scans ROOT/src and ROOT/tools)
// Prints each offending include as "file:line: ..." and exits 1 when there is one.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The folders of src/platform that use Qt; the rest of the platform does not.
const std::set<std::string> kPlatformQtModules = {"settings", "main_thread", "mail",
                                                  "network",  "pasteboard",  "zeroconf"};

// What each layer may include, itself included. The media layer stands above the application
// shell (its tape screen is a perform screen, its screens talk to the main screen); the shell
// reaches the media screens only through its screen interfaces. The program (main() and the list
// of every screen) may use everything. A tool may use the layers below the interface line; a tool
// that includes Qt may use everything but the application (shell, media and program).
const std::map<std::string, std::set<std::string>> kAllowed = {
    {"common", {"common"}},
    {"engine", {"engine", "common"}},
    {"platform", {"platform", "common"}},
    {"platform_qt", {"platform_qt", "platform", "common"}},
    {"host", {"host", "engine", "platform", "common"}},
    {"ui", {"ui", "host", "engine", "platform", "platform_qt", "common"}},
    {"midi", {"midi", "ui", "host", "engine", "platform", "platform_qt", "common"}},
    {"app", {"app", "midi", "ui", "host", "engine", "platform", "platform_qt", "common"}},
    {"media", {"media", "app", "midi", "ui", "host", "engine", "platform", "platform_qt", "common"}},
    {"program", {"program", "media", "app", "midi", "ui", "host", "engine", "platform", "platform_qt", "common"}},
    {"tool", {"tool", "host", "engine", "platform", "common"}},
    {"qt_tool", {"tool", "midi", "ui", "host", "engine", "platform", "platform_qt", "common"}},
};

// Layers that may not include Qt at all.
const std::set<std::string> kBelowTheLine = {"common", "engine", "platform", "host"};

struct Tree {
  fs::path root, src, tools;
};

// The layer a file of the tree belongs to: the first folder under src/ (the Qt modules of the
// platform apart), "tool" under tools/; nothing for a file elsewhere.
std::optional<std::string> layerOf(const Tree& t, const fs::path& file) {
  const fs::path inSrc = file.lexically_relative(t.src);
  if (!inSrc.empty() && *inSrc.begin() != "..") {
    auto it = inSrc.begin();
    const std::string top = it->string();
    if (top == "platform" && ++it != inSrc.end() && kPlatformQtModules.count(it->string())) return "platform_qt";
    return top;
  }
  const fs::path inTools = file.lexically_relative(t.tools);
  if (!inTools.empty() && *inTools.begin() != "..") return "tool";
  return std::nullopt;
}

bool isRegularFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// Where a quoted include is found, as the compiler looks: beside the including file, then under
// src/, then (for tools) under tools/. Nothing for a header made by the build or from outside.
std::optional<fs::path> resolve(const Tree& t, const fs::path& from, const std::string& name, bool quoted,
                                bool fromTool) {
  std::vector<fs::path> bases;
  if (quoted) bases.push_back(from.parent_path());
  bases.push_back(t.src);
  if (fromTool) bases.push_back(t.tools);
  for (const fs::path& b : bases) {
    const fs::path p = (b / name).lexically_normal();
    if (isRegularFile(p)) return p;
  }
  return std::nullopt;
}

struct Include {
  int line;
  std::string name;
  bool quoted;
};

// The header named by an #include line: "x" or <x>; nothing for any other line.
std::optional<Include> parseInclude(const std::string& text, int line) {
  size_t i = 0;
  auto spaces = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  };
  spaces();
  if (i >= text.size() || text[i] != '#') return std::nullopt;
  ++i;
  spaces();
  if (text.compare(i, 7, "include") != 0) return std::nullopt;
  i += 7;
  spaces();
  if (i >= text.size() || (text[i] != '"' && text[i] != '<')) return std::nullopt;
  const bool quoted = text[i] == '"';
  const size_t end = text.find(quoted ? '"' : '>', i + 1);
  if (end == std::string::npos || end == i + 1) return std::nullopt;
  return Include{line, text.substr(i + 1, end - i - 1), quoted};
}

std::vector<Include> includesOf(const fs::path& file) {
  std::vector<Include> out;
  std::ifstream in(file);
  std::string text;
  for (int line = 1; std::getline(in, text); ++line)
    if (std::optional<Include> inc = parseInclude(text, line)) out.push_back(*inc);
  return out;
}

bool isSource(const fs::path& p) {
  const std::string e = p.extension().string();
  return e == ".h" || e == ".hpp" || e == ".cpp" || e == ".cc" || e == ".mm";
}

bool isQtHeader(const Include& inc) {
  return !inc.quoted && inc.name.size() > 1 && inc.name[0] == 'Q' &&
         std::isalpha(static_cast<unsigned char>(inc.name[1]));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s ROOT\n", argv[0]);
    return 2;
  }
  Tree t;
  t.root = fs::weakly_canonical(argv[1]);
  t.src = t.root / "src";
  t.tools = t.root / "tools";
  if (!fs::is_directory(t.src)) {
    std::fprintf(stderr, "%s: no src folder\n", t.root.c_str());
    return 2;
  }

  std::vector<fs::path> files;
  for (const fs::path& dir : {t.src, t.tools}) {
    if (!fs::is_directory(dir)) continue;
    for (const auto& e : fs::recursive_directory_iterator(dir))
      if (e.is_regular_file() && isSource(e.path())) files.push_back(e.path().lexically_normal());
  }
  std::sort(files.begin(), files.end());

  int faults = 0;
  auto report = [&](const fs::path& file, int line, const std::string& what) {
    std::printf("%s:%d: %s\n", file.lexically_relative(t.root).c_str(), line, what.c_str());
    ++faults;
  };
  for (const fs::path& file : files) {
    std::string layer = layerOf(t, file).value_or("");
    const std::vector<Include> incs = includesOf(file);
    const bool usesQt = std::any_of(incs.begin(), incs.end(), isQtHeader);
    if (layer == "tool" && usesQt) layer = "qt_tool";
    const auto allowed = kAllowed.find(layer);
    if (allowed == kAllowed.end()) {
      report(file, 1, "src/" + layer + " is no known layer");
      continue;
    }
    for (const Include& inc : incs) {
      if (isQtHeader(inc)) {
        if (kBelowTheLine.count(layer)) report(file, inc.line, layer + " includes the Qt header <" + inc.name + ">");
        continue;
      }
      const std::optional<fs::path> target =
          resolve(t, file, inc.name, inc.quoted, layer == "tool" || layer == "qt_tool");
      if (!target) continue;
      const std::optional<std::string> to = layerOf(t, *target);
      if (!to) continue;
      if (!allowed->second.count(*to))
        report(file, inc.line, layer + " includes " + inc.name + " of " + *to + ", which it may not use");
    }
  }
  if (faults > 0) {
    std::printf("%d include(s) break the layering\n", faults);
    return 1;
  }
  std::printf("layering holds in %zu files\n", files.size());
  return 0;
}
