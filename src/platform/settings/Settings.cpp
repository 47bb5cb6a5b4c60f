/*
 * Keeps settings in an INI file through QSettings, with registered defaults in memory behind them.
 * Getters go through lookup, which prefers the stored value; the bool and single-number getters
 * parse it, and fall back to the default and then to a fixed value when it does not fit. One mutex
 * guards the store, the defaults and the state of saving. Until the path is refused, a save,
 * whether Qt's event loop, synchronize or the destructor starts it, first checks what stands at
 * the path; anything but a regular file or a free name moves the session to a temporary store.
 */
#include "platform/settings/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

#include "common/FenzLog.h"
#include "common/FenzText.h"

namespace fenz {

namespace {

// Holds only an instance made by createShared. gShared may also point to one that a caller of
// setShared owns, and is what shared() loads without a lock.
std::unique_ptr<Settings> gOwned;
std::atomic<Settings*> gShared{nullptr};

QString qkey(std::string_view key) {
  return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

// The result is a view into the caller's text and must not outlive it. The casts matter because
// isspace is undefined for negative char values.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The text of one stored value: a list of one element reads as that element.
std::optional<std::string> textOf(const SettingValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  const auto& list = std::get<std::vector<int>>(v);
  // An empty list, or one of several elements, has no single text, so the caller falls back.
  if (list.size() == 1) return std::to_string(list.front());
  return std::nullopt;
}

// Callers hold mutex_ while the list is searched; the returned copy stays valid after they let it
// go.
std::optional<SettingValue> registeredOf(const std::vector<std::pair<std::string, SettingValue>>& reg,
                                         std::string_view key) {
  for (const auto& [k, v] : reg)
    if (k == key) return v;
  return std::nullopt;
}

// QSettings writes its file by itself from the event loop soon after a change; here that write
// goes through Settings, which looks at what stands in the file's place first.
class Store final : public QSettings {
 public:
  Store(const QString& path, std::function<void()> save)
      : QSettings(path, QSettings::IniFormat), save_(std::move(save)) {}
  // From here on it writes nothing by itself.
  void retire() { save_ = nullptr; }

 protected:
  // The update request is swallowed even when save_ is empty, since passing it on would let
  // QSettings write the file itself.
  bool event(QEvent* event) override {
    if (event->type() != QEvent::UpdateRequest) return QSettings::event(event);
    if (save_) save_();
    return true;
  }

 private:
  std::function<void()> save_;
};

const char* kindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISSOCK(mode)) return "a socket";
  return "something special";
}

// The file holds the sound-sharing service's login, so only its owner may read it: a file made
// here starts as 0600, and one found readable by others loses those bits. QSettings saves through
// a temporary file that takes the mode of the file it replaces, so a file that exists before the
// first save keeps its mode; a save through a link that led nowhere makes the file with the
// process's umask, which the look after the save mends.
void keepOwnerOnly(const std::string& path, bool create) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    // The mask keeps the owner's bits and drops those of group and others: 0644 becomes 0600. As
    // stat follows links, the file a link leads to is the one changed.
    if (S_ISREG(st.st_mode) && (st.st_mode & 077) != 0) chmod(path.c_str(), st.st_mode & 07700);
    return;
  }
  if (!create) return;
  QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
  // O_EXCL fails on a name already taken, even by a dangling link, so nothing that exists is
  // opened here. A failure is passed over, and the save that follows deals with the path.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) close(fd);
}

}  // namespace

std::optional<std::string> Settings::unusableFile(const std::string& path) {
  struct stat st {};
  // Nothing there, or a link to nothing yet: the first save makes the file, where the link leads.
  if (stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return std::nullopt;
  struct stat own {};
  // stat looked through the link and lstat looks at the name itself, so a link to a FIFO is told
  // as "a link to a FIFO", while a link to a regular file has already passed as usable.
  const bool link = lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
  return std::string(link ? "a link to " : "") + kindOf(st.st_mode);
}

// An empty variable counts as unset. FENZ_CONFIG_DIR=/tmp/a gives /tmp/a/FenzSynth.ini, without
// the folder the other choices add; a relative XDG_CONFIG_HOME is passed over, and without HOME
// the path starts at the working directory.
std::string Settings::defaultPath() {
  if (const char* dir = std::getenv("FENZ_CONFIG_DIR"); dir && *dir) return std::string(dir) + "/FenzSynth.ini";
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && xdg[0] == '/')
    return std::string(xdg) + "/FenzSynth/FenzSynth.ini";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.config/FenzSynth/FenzSynth.ini";
}

Settings& Settings::createShared(const std::string& iniPath) {
  gOwned = std::make_unique<Settings>(iniPath);
  gShared.store(gOwned.get(), std::memory_order_release);
  return *gOwned;
}

Settings* Settings::shared() {
  return gShared.load(std::memory_order_acquire);
}

// Does not take ownership of settings. The new pointer is published before the owned instance
// goes, so a later shared() cannot return the one being destroyed.
void Settings::setShared(Settings* settings) {
  gShared.store(settings, std::memory_order_release);
  if (gOwned && gOwned.get() != settings) gOwned.reset();
}

void Settings::destroyShared() {
  gShared.store(nullptr, std::memory_order_release);
  gOwned.reset();
}

Settings::Settings(const std::string& iniPath) : path_(iniPath) {
  std::lock_guard<std::mutex> g(mutex_);
  // Checked before QSettings touches the path, as reading a FIFO could block.
  if (const std::optional<std::string> why = unusableFile(path_)) {
    refuse(*why);
  } else {
    keepOwnerOnly(path_, false);
    // The callback locks mutex_, which is not recursive. That works because QSettings posts its
    // update request to the event loop rather than sending it from inside setValue, where the lock
    // is held.
    store_ = std::make_unique<Store>(QString::fromStdString(path_), [this] { synchronize(); });
  }
}

Settings::~Settings() {
  std::lock_guard<std::mutex> g(mutex_);
  // The file may have been swapped since the last save, so the final one is checked too. It comes
  // before the store's own destructor, which would also write pending changes.
  if (refusal_.empty()) {
    if (const std::optional<std::string> why = unusableFile(path_)) refuse(*why);
  }
  syncStore();
}

// Called with mutex_ held. A non-empty refusal_ keeps later saves away from path_, and the values
// known so far are copied so that getters go on answering as before. From the constructor there is
// no store yet to copy.
void Settings::refuse(const std::string& why) {
  refusal_ = why;
  FenzLog("Settings: %s is %s, not a regular file: it is left alone, and the settings of this session are not kept",
          FenzPrintable(path_).c_str(), why.c_str());
  scratch_ = std::make_unique<QTemporaryDir>();
  auto session =
      std::make_unique<Store>(scratch_->filePath(QStringLiteral("FenzSynth.ini")), [this] { synchronize(); });
  if (store_) {
    for (const QString& key : store_->allKeys()) session->setValue(key, store_->value(key));
    // Its pending changes would be written where the file was: such a store is never destroyed
    // (only a file swapped for a device while the program runs gets here).
    static auto* retired = new std::vector<std::unique_ptr<QSettings>>;
    // The old store outlives this object, while its callback captures this; dropping the callback
    // leaves an update request still queued for it with nothing to call.
    static_cast<Store*>(store_.get())->retire();
    retired->push_back(std::move(store_));
  }
  store_ = std::move(session);
}

// Called with mutex_ held. The file is created ahead of the save only when changed_ is set, so
// that QSettings finds a 0600 file whose mode it can keep.
void Settings::syncStore() {
  const bool ownFile = refusal_.empty();
  if (ownFile) keepOwnerOnly(path_, changed_);
  store_->sync();
  if (ownFile) keepOwnerOnly(path_, false);
  changed_ = false;
}

void Settings::registerDefault(std::string_view key, SettingValue value) {
  std::lock_guard<std::mutex> g(mutex_);
  // A key registered again takes the newer value instead of a second entry, which the search from
  // the front would never reach.
  for (auto& [k, v] : registered_) {
    if (k == key) {
      v = std::move(value);
      return;
    }
  }
  registered_.emplace_back(std::string(key), std::move(value));
}

void Settings::registerDefaults(std::initializer_list<std::pair<std::string_view, SettingValue>> values) {
  // registerDefault locks for each entry, so mutex_ must not be held here.
  for (const auto& [k, v] : values) registerDefault(k, v);
}

std::optional<SettingValue> Settings::lookup(std::string_view key, size_t maxCount) const {
  std::lock_guard<std::mutex> g(mutex_);
  const QVariant stored = store_->value(qkey(key));
  if (stored.isValid()) {
    // QSettings reads an unquoted 1,x,3 as a string list. It becomes 1, INT_MIN, 3 here, and
    // integerArrayForKey then turns the middle one into its lo.
    if (stored.typeId() == QMetaType::QStringList) {
      // An element that is not a number is kept as a value no range holds.
      std::vector<int> list;
      const QStringList items = stored.toStringList();
      for (qsizetype i = 0; i < items.size() && list.size() < maxCount; ++i)
        list.push_back(parseInteger(items[i].toStdString()).value_or(std::numeric_limits<int>::min()));
      return SettingValue(list);
    }
    return SettingValue(stored.toString().toStdString());
  }
  return registeredOf(registered_, key);
}

bool Settings::boolForKey(std::string_view key) const {
  if (auto v = lookup(key)) {
    if (auto t = textOf(*v)) {
      if (auto b = parseBool(*t)) return *b;
    }
  }
  // lookup has released mutex_ by now. This second look is for a stored text that is no bool, such
  // as "maybe": the default answers in its place, or false without one.
  std::lock_guard<std::mutex> g(mutex_);
  if (auto r = registeredOf(registered_, key)) {
    if (auto t = textOf(*r)) return parseBool(*t).value_or(false);
  }
  return false;
}

// Out of range is not clamped: for 0 to 127, a stored 200 gives the registered default if that
// lies in the range, and otherwise 0.
int Settings::integerForKey(std::string_view key, int lo, int hi) const {
  auto inRange = [&](const std::optional<SettingValue>& v) -> std::optional<int> {
    if (!v) return std::nullopt;
    auto t = textOf(*v);
    if (!t) return std::nullopt;
    auto n = parseInteger(*t);
    if (!n || *n < lo || *n > hi) return std::nullopt;
    return n;
  };
  if (auto n = inRange(lookup(key))) return *n;
  std::lock_guard<std::mutex> g(mutex_);
  return inRange(registeredOf(registered_, key)).value_or(lo);
}

float Settings::floatForKey(std::string_view key, float lo, float hi) const {
  auto inRange = [&](const std::optional<SettingValue>& v) -> std::optional<float> {
    if (!v) return std::nullopt;
    auto t = textOf(*v);
    if (!t) return std::nullopt;
    auto f = parseFloat(*t);
    if (!f || !(*f >= lo && *f <= hi)) return std::nullopt;
    return f;
  };
  if (auto f = inRange(lookup(key))) return *f;
  std::lock_guard<std::mutex> g(mutex_);
  return inRange(registeredOf(registered_, key)).value_or(lo);
}

std::string Settings::stringForKey(std::string_view key) const {
  auto v = lookup(key);
  if (!v) return {};
  // A stored list of several elements reads as an empty string, not as its default.
  return textOf(*v).value_or(std::string());
}

// A bad element does not bring in the default but becomes lo in its own place, so the others keep
// their positions: for 0 to 10, a stored 3,99,x gives 3,0,0. A stored blank text gives an empty
// list.
std::vector<int> Settings::integerArrayForKey(std::string_view key, int lo, int hi, size_t maxCount) const {
  auto v = lookup(key, maxCount);
  if (!v || maxCount == 0) return {};
  std::vector<int> out;
  if (const auto* list = std::get_if<std::vector<int>>(&*v)) {
    // lookup cuts only stored lists to maxCount; a registered one is cut here.
    out.assign(list->begin(), list->begin() + static_cast<std::ptrdiff_t>(std::min(list->size(), maxCount)));
  } else {
    const auto& text = std::get<std::string>(*v);
    if (trim(text).empty()) return {};
    out.push_back(parseInteger(text).value_or(std::numeric_limits<int>::min()));
  }
  for (int& n : out)
    if (n < lo || n > hi) n = lo;
  return out;
}

// Registered defaults do not count.
bool Settings::hasStoredValue(std::string_view key) const {
  std::lock_guard<std::mutex> g(mutex_);
  return store_->contains(qkey(key));
}

void Settings::setBool(std::string_view key, bool value) {
  setString(key, value ? "YES" : "NO");
}

void Settings::setInteger(std::string_view key, int value) {
  setString(key, std::to_string(value));
}

void Settings::setFloat(std::string_view key, float value) {
  char buf[32];
  // to_chars ignores the locale and writes the shortest text that reads back as the same float, so
  // 0.1f is stored as 0.1. An infinity or NaN is written too, but parseFloat refuses it on
  // reading.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  setString(key, ec == std::errc() ? std::string_view(buf, static_cast<size_t>(end - buf)) : "0");
}

void Settings::setString(std::string_view key, std::string_view value) {
  std::lock_guard<std::mutex> g(mutex_);
  // Set even when the value is the same as before; it lets the next save create the file.
  changed_ = true;
  store_->setValue(qkey(key), QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
}

void Settings::setIntegerArray(std::string_view key, const std::vector<int>& values) {
  QStringList list;
  for (int n : values) list << QString::number(n);
  std::lock_guard<std::mutex> g(mutex_);
  // QSettings writes a list of one as a plain value; the readers take either form.
  changed_ = true;
  store_->setValue(qkey(key), list);
}

void Settings::remove(std::string_view key) {
  std::lock_guard<std::mutex> g(mutex_);
  changed_ = true;
  // QSettings also removes the keys below this one, such as a/b with a. Getters then answer with
  // the registered default again.
  store_->remove(qkey(key));
}

bool Settings::synchronize() {
  std::lock_guard<std::mutex> g(mutex_);
  if (refusal_.empty()) {
    if (const std::optional<std::string> why = unusableFile(path_)) refuse(*why);
  }
  syncStore();
  // True only when the user's own file was written without error; after a refusal it stays false,
  // though the temporary store was synced.
  return refusal_.empty() && store_->status() == QSettings::NoError;
}

std::optional<bool> Settings::parseBool(std::string_view text) {
  text = trim(text);
  if (equalsIgnoringCase(text, "YES") || equalsIgnoringCase(text, "true") || text == "1") return true;
  if (equalsIgnoringCase(text, "NO") || equalsIgnoringCase(text, "false") || text == "0") return false;
  return std::nullopt;
}

std::optional<int> Settings::parseInteger(std::string_view text) {
  text = trim(text);
  // from_chars takes a leading minus but not a plus.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The whole text must be the number: "12px" gives nothing, and neither does a value too large
  // for int.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

std::optional<float> Settings::parseFloat(std::string_view text) {
  text = trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  float f = 0.0f;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), f);
  // from_chars also accepts "inf" and "nan", which isfinite turns away.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(f)) return std::nullopt;
  return f;
}

}  // namespace fenz
