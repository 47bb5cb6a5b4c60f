#pragma once
// Mail leaves the program through the user's mail client. Screens build a MailMessage and hand it
// to a MailComposer, which tests replace with a fake. The system's composer gives the message to
// xdg-email; when no mail client is set up, or xdg-email fails, it saves the whole message as a
// ".eml" file in the media folder for the user to send, and says where. The interface sends in
// the background and hears the result on the main thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/mail/MailFormat.h"

namespace fenz {

struct AppFolders;

struct MailAttachment {
  std::string fileName;  // as the receiver sees it; path separators are removed
  std::string mimeType;  // "audio/midi", "binary/octet-stream", ...
  std::vector<unsigned char> data;
};

struct MailMessage {
  std::string to;       // may be empty: the user fills it in; anything but a plain address is left out
  std::string subject;  // UTF-8
  std::string body;     // UTF-8, plain text unless html is set
  bool html = false;
  std::vector<MailAttachment> attachments;
};

enum class MailOutcome {
  kHandedToMailClient,  // xdg-email took the message
  kSavedAsFile,         // no mail client took it: the message was saved (savedPath)
  kFailed,              // neither worked (error)
};

struct MailResult {
  MailOutcome outcome = MailOutcome::kFailed;
  std::string savedPath;
  std::string error;  // why the mail client did not take it (saved), or why nothing worked (failed)
};

class MailComposer {
 public:
  virtual ~MailComposer() = default;
  // False when mail cannot leave at all (the About page's report then does nothing).
  virtual bool canSendMail() const = 0;
  // Blocks until the mail client took the message or it was saved (seconds, with xdg-email).
  virtual MailResult send(const MailMessage& message) = 0;
  // What the interface calls: done(result) runs later on the main thread, through the installed
  // main-thread poster. The system's composer sends on a worker thread, so the main thread (and
  // the MIDI notes queued for the playing keyboard) never waits for the mail client; this one
  // sends at once.
  virtual void sendInBackground(const MailMessage& message, std::function<void(const MailResult&)> done);
};

struct SystemMailOptions {
  std::string mediaDir;          // where a message no mail client takes is saved
  std::string spoolDir;          // private: the files handed to the mail client wait here for it
  std::string searchPath;        // where xdg-email and xdg-mime are looked for; empty: $PATH
  int handOverTimeoutMs = 3000;  // a hand-over still running then is the mail client itself
};

std::unique_ptr<MailComposer> makeSystemMailComposer(const SystemMailOptions& options);
// The media folder and the private outgoing-mail folder of folders.
std::unique_ptr<MailComposer> makeSystemMailComposer(const AppFolders& folders);
// mediaDir, with the outgoing-mail folder of the process's folders.
std::unique_ptr<MailComposer> makeSystemMailComposer(const std::string& mediaDir);

}  // namespace fenz
