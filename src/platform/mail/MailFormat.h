#pragma once
// A mail message as RFC 5322 text with MIME parts: what the system composer saves as a ".eml" file
// when no mail client takes the message. Pure functions, so tests call them directly.
//
// Text from outside (a program title in a subject, a recipient from the settings file) can never
// add a header line: CR, LF and the other control characters are removed from every header value,
// and a recipient that is not a plain address is left out for the user to fill in.

#include <string>
#include <string_view>

namespace fenz {

struct MailMessage;

// The whole message: headers (From only when fromAddress is a plain address, To only when the
// recipient is one), a text/plain or text/html UTF-8 body in quoted-printable, and each attachment
// in base64; CRLF line ends throughout. With attachments the message is multipart/mixed with the
// given boundary, which must be an RFC 2046 boundary that no encoded content can contain: one
// holding "=_" never occurs in quoted-printable or base64. date is an RFC 5322 date.
std::string formatMailMessage(const MailMessage& message, const std::string& fromAddress, const std::string& boundary,
                              const std::string& date);

// ---- the pieces, each on its own

// value without CR, LF, other control characters and DEL.
std::string sanitizeHeaderText(std::string_view value);

// A plain address (local@domain, letters, digits and . _ % + - only; the domain in labels of
// letters, digits and -), the only form that reaches a header or the mail client's command line.
bool isPlainMailAddress(std::string_view address);

// A header's value after "Name: ": plain text when it is printable ASCII and the header line stays
// within 78 characters, else RFC 2047 encoded-words (UTF-8, base64) that never split a character,
// folded onto continuation lines. headerName sizes the first line.
std::string encodeHeaderValue(std::string_view headerName, std::string_view value);

// UTF-8 text as quoted-printable with CRLF line ends (any LF, CR or CRLF in text ends a line), soft
// line breaks keeping every line within 76 characters.
std::string encodeQuotedPrintable(std::string_view text);

// Bytes as base64 in lines of 76 characters, each ended by CRLF.
std::string encodeBase64Lines(std::string_view bytes);

// name as the file name of an attachment or a saved message: a safe file name (SafeFileName.h)
// that also holds none of the characters the mail hand-over scripts trip on (quotes, backquote,
// backslash, comma: each becomes "_").
std::string mailFileName(std::string_view name, std::string_view fallback);

}  // namespace fenz
