#pragma once
// Where FenzSynth keeps its files, after the XDG base-directory rules:
//   data folder     $XDG_DATA_HOME/FenzSynth (default ~/.local/share/FenzSynth), or $FENZ_DATA_DIR
//   private folder  <data>/FenzPrivate: banks, recordings ("Records" inside it), and "Mail",
//                   where files handed to the mail client wait for it
//   log folder      <data>/KelvanePrivate: "log.txt"
//   media folder    $XDG_DOCUMENTS_DIR/FenzSynth as user-dirs.dirs names it (default
//                   ~/Documents/FenzSynth), or $FENZ_MEDIA_DIR: the recordings and files the user keeps
// A relative XDG_DATA_HOME or XDG_CONFIG_HOME is ignored, as the XDG rules require. The FENZ_*
// variables exist so tests and portable set-ups can put everything in a folder of their own.
// Nothing here creates a folder; see EnsureFolder.h.

#include <optional>
#include <string>
#include <string_view>

namespace fenz {

inline constexpr char kPrivateFolderName[] = "FenzPrivate";
inline constexpr char kLogFolderName[] = "KelvanePrivate";
inline constexpr char kRecordsFolderName[] = "Records";
inline constexpr char kMailSpoolFolderName[] = "Mail";
inline constexpr char kMediaFolderName[] = "FenzSynth";

// What the folder rules read from the environment. Empty means unset.
struct FolderEnvironment {
  std::string home;           // $HOME, else the home folder of the user's password entry
  std::string xdgDataHome;    // $XDG_DATA_HOME
  std::string xdgConfigHome;  // $XDG_CONFIG_HOME
  std::string dataOverride;   // $FENZ_DATA_DIR: replaces $XDG_DATA_HOME/FenzSynth
  std::string mediaOverride;  // $FENZ_MEDIA_DIR: replaces the media folder

  static FolderEnvironment fromProcess();
};

struct AppFolders {
  std::string dataDir;
  std::string privateDir;
  std::string logDir;
  std::string recordsDir;
  std::string mailSpoolDir;
  std::string mediaDir;
};

// $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config/user-dirs.dirs).
std::string userDirsPath(const FolderEnvironment& env);

// The folders for env, given the text of user-dirs.dirs (none when there is no such file).
AppFolders resolveFolders(const FolderEnvironment& env, std::optional<std::string_view> userDirsText);

// The process's folders: its environment and its user's user-dirs.dirs.
AppFolders systemFolders();

}  // namespace fenz
