#pragma once
// What the application gives the screens through the main screen (besides its alerts()): the mail
// composer and the loading of a patch file into the current sound as an opened file loads (the
// same reader and the same message when it fails). The delegate fills them in at start-up; a
// screen finds an empty one in a test that gives none, and then mails nothing, shows nothing and
// loads nothing.

#include <QString>
#include <functional>

namespace fenz {

class MailComposer;

struct ScreenServices {
  MailComposer* mailComposer = nullptr;  // not owned
  // Reads the file and, when it holds a sound, loads it into the current instrument with the
  // keyboards refreshed; done runs on the main thread with the failure's message (shown to the user
  // already), or empty when the sound loaded.
  std::function<void(const QString& path, std::function<void(const QString& failure)> done)> loadPatchFile;
};

}  // namespace fenz
