// The system's composer: xdg-email when a mail client is set up, else a ".eml" file in the media
// folder (see XdgEmail.h for how the message is handed over).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>

#include "common/FenzLog.h"
#include "common/FenzPath.h"
#include "common/FenzText.h"
#include "common/MainThread.h"
#include "platform/folders/AppFolders.h"
#include "platform/folders/EnsureFolder.h"
#include "platform/folders/NoReplaceFile.h"
#include "platform/mail/MailComposer.h"
#include "platform/mail/XdgEmail.h"

extern char** environ;

namespace fenz {

namespace {

constexpr auto kSpoolKeep = std::chrono::hours(24 * 7);
constexpr int kQueryTimeoutMs = 3000;

std::string systemError(int err) {
  return std::error_code(err, std::generic_category()).message();
}

// The first executable file called name in the folders of searchPath.
std::string findExecutable(const std::string& name, const std::string& searchPath) {
  size_t from = 0;
  while (from <= searchPath.size()) {
    size_t colon = searchPath.find(':', from);
    if (colon == std::string::npos) colon = searchPath.size();
    const std::string dir = searchPath.substr(from, colon - from);
    from = colon + 1;
    if (dir.empty() || dir.front() != '/') continue;  // a relative entry would depend on the working folder
    const std::string path = dir + "/" + name;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

// The process's environment with PATH set to searchPath, for the programs we start.
std::vector<std::string> childEnvironment(const std::string& searchPath) {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e)
    if (std::strncmp(*e, "PATH=", 5) != 0) env.emplace_back(*e);
  env.push_back("PATH=" + searchPath);
  return env;
}

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string* error) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    *error = path + ": " + systemError(errno);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t w = write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      *error = path + ": " + systemError(errno);
      close(fd);
      return false;
    }
    done += static_cast<size_t>(w);
  }
  if (close(fd) != 0) {
    *error = path + ": " + systemError(errno);
    return false;
  }
  return true;
}

std::string randomHex(size_t n) {
  std::random_device rd;
  static const char kHex[] = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) s.push_back(kHex[rd() & 15u]);
  return s;
}

class SystemMailComposer final : public MailComposer {
 public:
  explicit SystemMailComposer(SystemMailOptions o) : o_(std::move(o)) {
    if (o_.searchPath.empty()) {
      const char* path = std::getenv("PATH");
      o_.searchPath = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    }
  }

  bool canSendMail() const override {
    return ensureFolder(o_.mediaDir, kSharedFolderMode).ok || mailClientIsSetUp(nullptr);
  }

  ~SystemMailComposer() override {
    std::lock_guard<std::mutex> g(sendsMutex_);
    for (std::thread& t : sends_) t.join();
  }

  void sendInBackground(const MailMessage& message, std::function<void(const MailResult&)> done) override {
    std::lock_guard<std::mutex> g(sendsMutex_);
    // Each send on a thread of its own (asking xdg-mime and starting xdg-email take up to seconds);
    // the composer's end waits for them.
    sends_.emplace_back([this, message, done = std::move(done)] {
      const MailResult result = send(message);
      postToMainThread([done, result] {
        if (done) done(result);
      });
    });
  }

  MailResult send(const MailMessage& message) override {
    std::string whyNot;
    if (mailClientIsSetUp(&whyNot)) {
      if (handOver(message, &whyNot)) return {MailOutcome::kHandedToMailClient, {}, {}};
    }
    MailResult saved = saveAsFile(message);
    if (saved.outcome == MailOutcome::kSavedAsFile) {
      saved.error = whyNot;
      FenzLog("Mail not sent (%s): the message was saved as %s", FenzPrintable(whyNot).c_str(),
              FenzPrintable(saved.savedPath).c_str());
    } else {
      saved.error = whyNot + "; " + saved.error;
      FenzLog("Mail not sent (%s)", FenzPrintable(saved.error).c_str());
    }
    return saved;
  }

 private:
  // xdg-email is there and the desktop names a program for mailto: links (or $MAILER names one,
  // which xdg-email uses before anything else).
  bool mailClientIsSetUp(std::string* whyNot) const {
    auto no = [&](const char* why) {
      if (whyNot) *whyNot = why;
      return false;
    };
    if (findExecutable("xdg-email", o_.searchPath).empty()) return no("xdg-email is not installed");
    if (const char* mailer = std::getenv("MAILER"); mailer && *mailer) return true;
    const std::string xdgMime = findExecutable("xdg-mime", o_.searchPath);
    if (xdgMime.empty()) return no("xdg-mime is not installed");

    QProcess query;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PATH", QString::fromStdString(o_.searchPath));
    query.setProcessEnvironment(env);
    query.setStandardInputFile(QProcess::nullDevice());
    query.setStandardErrorFile(QProcess::nullDevice());
    query.start(QString::fromStdString(xdgMime), {"query", "default", "x-scheme-handler/mailto"});
    if (!query.waitForFinished(kQueryTimeoutMs)) return no("the mail client could not be asked for");
    if (query.readAllStandardOutput().trimmed().isEmpty()) return no("no mail client is set up");
    return true;
  }

  // Writes the files the mail client reads into a folder of their own and starts xdg-email.
  bool handOver(const MailMessage& m, std::string* whyNot) {
    const std::string xdgEmail = findExecutable("xdg-email", o_.searchPath);
    std::string folder;
    if (!makeSpoolFolder(&folder, whyNot)) return false;

    const bool inlineBody = bodyFitsMailtoUrl(m);
    std::vector<std::string> paths;
    auto spool = [&](const std::string& name, std::string_view bytes) {
      const std::optional<std::string> path = FenzUniquePath(folder, name);
      if (!path) {
        *whyNot = folder + ": no free name for " + name;
        return false;
      }
      if (!writeWholeFile(*path, bytes, whyNot)) return false;
      paths.push_back(*path);
      return true;
    };
    if (!inlineBody && !m.body.empty() && !spool(bodyFileName(m), m.body)) return false;
    for (const MailAttachment& a : m.attachments)
      if (!spool(mailFileName(a.fileName, "attachment"),
                 std::string_view(reinterpret_cast<const char*>(a.data.data()), a.data.size())))
        return false;
    return runXdgEmail(xdgEmail, xdgEmailArguments(m, inlineBody, paths), whyNot);
  }

  // A fresh folder in the spool; folders older than a week go first (their mails have long left).
  bool makeSpoolFolder(std::string* folder, std::string* whyNot) {
    if (const FolderStatus st = ensureFolder(o_.spoolDir, kPrivateFolderMode); !st) {
      *whyNot = st.error;
      return false;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(o_.spoolDir, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code e2;
      if (it->path().filename().string().rfind("send-", 0) == 0 && it->is_directory(e2) &&
          now - fs::last_write_time(it->path(), e2) > kSpoolKeep)
        fs::remove_all(it->path(), e2);
    }
    std::string tmpl = o_.spoolDir + "/send-XXXXXX";
    if (!mkdtemp(tmpl.data())) {
      *whyNot = o_.spoolDir + ": " + systemError(errno);
      return false;
    }
    *folder = tmpl;
    return true;
  }

  // Starts xdg-email without a shell, its arguments each a separate word. A quick exit tells
  // whether the client took the message. Still running after the time-out, it is the mail client
  // itself (xdg-email runs Thunderbird's -compose in the foreground when Thunderbird was not
  // running): it is left to run, never killed, and a thread of its own collects its exit.
  bool runXdgEmail(const std::string& program, const std::vector<std::string>& args, std::string* whyNot) {
    std::vector<std::string> env = childEnvironment(o_.searchPath);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setpgroup(&attr, 0);  // its own group: a Ctrl-C meant for us spares the client
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    pid_t pid = -1;
    const int err = posix_spawn(&pid, program.c_str(), &files, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    if (err != 0) {
      *whyNot = program + ": " + systemError(err);
      return false;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(o_.handOverTimeoutMs);
    for (;;) {
      int status = 0;
      const pid_t r = waitpid(pid, &status, WNOHANG);
      if (r == pid) {
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
        *whyNot = WIFEXITED(status) ? xdgEmailStatusText(WEXITSTATUS(status))
                                    : "xdg-email ended by signal " + std::to_string(WTERMSIG(status));
        return false;
      }
      if (r < 0 && errno != EINTR) {
        *whyNot = "xdg-email: " + systemError(errno);
        return false;
      }
      if (std::chrono::steady_clock::now() >= deadline) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::thread([pid] {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
    return true;
  }

  // The whole message as "<subject>.eml" in the media folder, under a name no file has, never
  // replacing one.
  MailResult saveAsFile(const MailMessage& m) {
    MailResult r;
    if (const FolderStatus st = ensureFolder(o_.mediaDir, kSharedFolderMode); !st) {
      r.error = st.error;
      return r;
    }
    const std::string text = formatMailMessage(m, "", "=_FenzSynth_" + randomHex(24),
                                               QDateTime::currentDateTime().toString(Qt::RFC2822Date).toStdString());
    NoReplaceFile file(o_.mediaDir, ".fenz-mail-");
    file.write(text);
    const std::optional<std::string> placed =
        file.place(mailFileName(sanitizeHeaderText(m.subject), "Message") + ".eml", 0644);
    if (!placed) {
      r.error = o_.mediaDir + ": " + file.error();
      return r;
    }
    r.outcome = MailOutcome::kSavedAsFile;
    r.savedPath = *placed;
    return r;
  }

  SystemMailOptions o_;
  std::mutex sendsMutex_;
  std::vector<std::thread> sends_;
};

}  // namespace

void MailComposer::sendInBackground(const MailMessage& message, std::function<void(const MailResult&)> done) {
  const MailResult result = send(message);
  postToMainThread([done = std::move(done), result] {
    if (done) done(result);
  });
}

std::unique_ptr<MailComposer> makeSystemMailComposer(const SystemMailOptions& options) {
  return std::make_unique<SystemMailComposer>(options);
}

std::unique_ptr<MailComposer> makeSystemMailComposer(const AppFolders& folders) {
  SystemMailOptions o;
  o.mediaDir = folders.mediaDir;
  o.spoolDir = folders.mailSpoolDir;
  return makeSystemMailComposer(o);
}

std::unique_ptr<MailComposer> makeSystemMailComposer(const std::string& mediaDir) {
  AppFolders folders = systemFolders();
  folders.mediaDir = mediaDir;
  return makeSystemMailComposer(folders);
}

}  // namespace fenz
