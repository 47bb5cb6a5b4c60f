#pragma once
// The user's settings ("user defaults"): readable keys in an INI file that QSettings keeps under
// $XDG_CONFIG_HOME/FenzSynth/, with a registration domain of defaults that a key reads as until
// the user changes it.
//
// The file is the user's and may be edited by hand, so every reader checks what it finds: a value
// that does not parse, or lies outside the range the caller gives, reads as the registered default
// (and, where that is missing or out of range too, as the range's low end or false). Values are
// stored as text: booleans "YES"/"NO", numbers in decimal ("C" locale), arrays as lists.
//
// The program makes one shared instance at start-up (createShared); tests make their own on a file
// in a temporary folder and may install it as the shared one. Any thread may read and write: calls
// are serialised by the object's own lock.
//
// The file is written by synchronize, soon after a change from the event loop, and at the end,
// through a temporary file renamed into place. A link to a regular file is followed.
// Anything else where the file should be (a FIFO, a device node, a folder, or a link to one) is
// never opened: reading a FIFO would block start-up, and the rename would put a regular file in the
// place of the device. Such a file is refused, at start or at any later synchronize, with one line
// in the program log; the settings then live for this session only and synchronize answers false.
//
// The file keeps the sound-sharing service's login, so it is its owner's alone: made with mode
// 0600, and a file found readable by group or others loses those bits.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

class QSettings;
class QTemporaryDir;

namespace fenz {

// A registered default: text ("YES", "440") or a list of integers.
using SettingValue = std::variant<std::string, std::vector<int>>;

class Settings {
 public:
  // $FENZ_CONFIG_DIR/FenzSynth.ini when that variable is set, else
  // $XDG_CONFIG_HOME/FenzSynth/FenzSynth.ini, else ~/.config/FenzSynth/FenzSynth.ini.
  static std::string defaultPath();

  // The process's settings: created once by start-up, before anyone reads them.
  static Settings& createShared(const std::string& iniPath = defaultPath());
  static Settings* shared();
  // Installs settings that the caller keeps owning (tests), or null; replaces a created instance.
  static void setShared(Settings* settings);
  static void destroyShared();

  explicit Settings(const std::string& iniPath);
  ~Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  const std::string& path() const { return path_; }

  // ---- the registration domain (not written to the file)
  void registerDefault(std::string_view key, SettingValue value);
  void registerDefaults(std::initializer_list<std::pair<std::string_view, SettingValue>> values);

  // ---- readers: the stored value, else the registered one, checked as described above
  // "YES"/"NO", "true"/"false", "1"/"0" (any case); anything else is not a boolean.
  bool boolForKey(std::string_view key) const;
  // A decimal integer within lo..hi.
  int integerForKey(std::string_view key, int lo, int hi) const;
  // A finite number within lo..hi.
  float floatForKey(std::string_view key, float lo, float hi) const;
  std::string stringForKey(std::string_view key) const;
  // Each element a decimal integer within lo..hi; an element that is not reads as lo. A stored
  // single value counts as a list of one. At most maxCount elements are read: a list longer than
  // its use reads as its first maxCount.
  std::vector<int> integerArrayForKey(std::string_view key, int lo, int hi, size_t maxCount = SIZE_MAX) const;
  // Whether the user's file holds the key (registered defaults do not count).
  bool hasStoredValue(std::string_view key) const;

  // ---- writers (to the file at the next synchronize, or when the object goes)
  void setBool(std::string_view key, bool value);
  void setInteger(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);
  void setIntegerArray(std::string_view key, const std::vector<int>& values);
  void remove(std::string_view key);

  // Writes pending changes to the file (a temporary file renamed into place) and reads changes
  // others made; false when the file cannot be written or is refused.
  bool synchronize();
  // Why a settings file at path cannot be used: what stands there, followed through links, when it
  // is not a regular file ("a FIFO", "a link to a character device"); none for a regular file or
  // for nothing at all (the first save makes it).
  static std::optional<std::string> unusableFile(const std::string& path);

  // The parsers the readers use, exposed for tests.
  static std::optional<bool> parseBool(std::string_view text);
  static std::optional<int> parseInteger(std::string_view text);
  static std::optional<float> parseFloat(std::string_view text);

 private:
  // The stored text (or list) of a key, else the registered value, else none.
  std::optional<SettingValue> lookup(std::string_view key, size_t maxCount = SIZE_MAX) const;
  // Moves the values to a store of this session only and logs why (mutex_ held).
  void refuse(const std::string& why);
  // Saves the store, the file kept its owner's alone (mutex_ held).
  void syncStore();

  std::string path_;
  mutable std::mutex mutex_;
  // The session store's folder once the file is refused; it outlives the store.
  std::unique_ptr<QTemporaryDir> scratch_;
  std::unique_ptr<QSettings> store_;
  std::string refusal_;
  bool changed_ = false;  // written since the last save
  std::vector<std::pair<std::string, SettingValue>> registered_;
};

}  // namespace fenz
