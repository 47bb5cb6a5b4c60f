#pragma once
// How a message is handed to xdg-email (xdg-utils). xdg-email builds a mailto: URL from its
// options and opens it with the desktop's handler, or runs Thunderbird's -compose with the same
// fields; --attach names a file the client attaches, and every client xdg-email knows honours it.
// The body, though, travels inside the URL, percent-encoded (three bytes for most characters), and
// passes through "echo" in /bin/sh, which turns backslash sequences into other characters. URL
// handlers and clients cut long URLs, so a log report of 200 sentences would arrive cut short.
//
// So every attachment goes as a file, and the body goes inline only when it is short plain text
// that survives the trip; any other body (long, HTML, holding a backslash) is attached whole as a
// text or HTML file named after the subject, and the compose window's own body stays empty. The
// recipient goes as a separate argument only when it is a plain address, so it can neither become
// an option nor break the compose fields Thunderbird is given.

#include <string>
#include <string_view>
#include <vector>

namespace fenz {

struct MailMessage;

inline constexpr size_t kMaxInlineBodyBytes = 1800;

// The body can go through the mailto URL unchanged.
bool bodyFitsMailtoUrl(const MailMessage& message);

// The file that carries a body that does not fit: "<subject>.txt" or ".html".
std::string bodyFileName(const MailMessage& message);

// xdg-email's arguments (without the program): --utf8, the recipient when it is a plain address,
// --subject when there is one, --body when inlineBody, and --attach for each path.
std::vector<std::string> xdgEmailArguments(const MailMessage& message, bool inlineBody,
                                           const std::vector<std::string>& attachmentPaths);

// What xdg-email's exit status means, for the log.
std::string xdgEmailStatusText(int status);

}  // namespace fenz
