#pragma once
// Mail leaves the program through the user's mail client: a whole RFC 5322 message with its MIME
// attachments is written to a file and handed to xdg-email; with no mail client set up the message
// is kept as a ".eml" file in the media folder for the user to send. Screens build a MailMessage
// and hand it to a MailComposer, which tests replace with a fake.

#include <memory>
#include <string>
#include <vector>

namespace fenz {

struct MailAttachment {
  std::string fileName;  // as the receiver sees it; path separators are removed
  std::string mimeType;  // "audio/midi", "binary/octet-stream", ...
  std::vector<unsigned char> data;
};

struct MailMessage {
  std::string to;       // may be empty: the user fills it in
  std::string subject;  // UTF-8
  std::string body;     // UTF-8, plain text unless html is set
  bool html = false;
  std::vector<MailAttachment> attachments;
};

enum class MailOutcome {
  kHandedToMailClient,  // xdg-email took the message
  kSavedAsFile,         // no mail client: the message was saved (savedPath)
  kFailed,              // neither worked (error)
};

struct MailResult {
  MailOutcome outcome = MailOutcome::kFailed;
  std::string savedPath;
  std::string error;
};

class MailComposer {
 public:
  virtual ~MailComposer() = default;
  // False when mail cannot leave at all (the About page's report then does nothing).
  virtual bool canSendMail() const = 0;
  virtual MailResult send(const MailMessage& message) = 0;
};

// The system's composer: xdg-email when a mail client is set up, else a ".eml" file in mediaDir.
std::unique_ptr<MailComposer> makeSystemMailComposer(const std::string& mediaDir);

// The message as RFC 5322 text with MIME parts (CRLF line ends, base64 attachments, encoded-word
// headers for non-ASCII subjects): a pure function for tests.
std::string formatMailMessage(const MailMessage& message, const std::string& fromAddress,
                              const std::string& boundary, const std::string& date);

}  // namespace fenz
