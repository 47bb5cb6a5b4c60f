/*
 * Builds the text of a mail by appending to one string: headers first, then the body, then any
 * attachments. formatMailMessage drives the rest: addresses, subject and date lose their control
 * characters before they are checked, encoded or written, the body goes through quoted-printable,
 * and attachment bytes go through base64. The functions keep no state between calls, so each can
 * be called alone.
 */
#include "platform/mail/MailFormat.h"

#include <QByteArray>

#include "common/FenzText.h"
#include "platform/folders/SafeFileName.h"
#include "platform/mail/MailComposer.h"

namespace fenz {

namespace {

constexpr char kCrlf[] = "\r\n";

bool isAsciiLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isPrintableAscii(std::string_view s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) return false;
  return true;
}

std::string base64(std::string_view bytes) {
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toBase64().toStdString();
}

// A MIME type as given when it has the type/subtype form, else the neutral one.
std::string safeMimeType(std::string_view type) {
  const size_t slash = type.find('/');
  // Both sides of the slash must hold something, so "audio/" falls back. A second slash, a blank
  // or ";" fails the loop below, so the type cannot bring parameters of its own.
  bool ok = slash != std::string_view::npos && slash > 0 && slash + 1 < type.size();
  for (size_t i = 0; ok && i < type.size(); ++i) {
    const char c = type[i];
    ok = i == slash || isAsciiLetterOrDigit(c) || std::string_view("!#$&^_.+-").find(c) != std::string_view::npos;
  }
  return ok ? std::string(type) : std::string("application/octet-stream");
}

// RFC 2231 form of a parameter value: UTF-8 with everything but letters, digits and a few marks
// percent-encoded.
std::string rfc2231(std::string_view value) {
  // "Köln" becomes UTF-8''K%C3%B6ln: the ö is two bytes, and each gives its own escape.
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "UTF-8''";
  for (const char c : value) {
    const auto u = static_cast<unsigned char>(c);
    if (isAsciiLetterOrDigit(c) || std::string_view("!#$&+-.^_`|~").find(c) != std::string_view::npos) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[u >> 4]);
      out.push_back(kHex[u & 15]);
    }
  }
  return out;
}

// A file name parameter that every client reads: quoted ASCII, or RFC 2231 for anything else.
std::string fileNameParameter(std::string_view param, std::string_view name) {
  bool plain = isPrintableAscii(name);
  // A quote or backslash would need escaping inside the quoted form, so such a name takes the RFC
  // 2231 form, which percent-encodes both.
  for (const char c : name)
    if (c == '"' || c == '\\') plain = false;
  if (plain) return std::string(param) + "=\"" + std::string(name) + "\"";
  return std::string(param) + "*=" + rfc2231(name);
}

// Used for a whole message and for the first part of a multipart one. The blank line that ends the
// headers is left to the caller.
std::string bodyHeaders(const MailMessage& m) {
  std::string h = m.html ? "Content-Type: text/html; charset=UTF-8" : "Content-Type: text/plain; charset=UTF-8";
  h += kCrlf;
  h += "Content-Transfer-Encoding: quoted-printable";
  h += kCrlf;
  return h;
}

}  // namespace

std::string sanitizeHeaderText(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (const char c : value) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) continue;
    out.push_back(c);
  }
  return out;
}

bool isPlainMailAddress(std::string_view a) {
  const size_t at = a.find('@');
  // Rejects an empty side or a second "@", so local and domain are not empty below and front() and
  // back() are valid.
  if (at == std::string_view::npos || at == 0 || at + 1 >= a.size() || a.find('@', at + 1) != std::string_view::npos)
    return false;
  const std::string_view local = a.substr(0, at), domain = a.substr(at + 1);
  // A leading "-" could be read as an option on a command line.
  if (local.front() == '-' || local.front() == '.' || local.back() == '.') return false;
  for (const char c : local)
    if (!isAsciiLetterOrDigit(c) && std::string_view("._%+-").find(c) == std::string_view::npos) return false;
  if (domain.front() == '.' || domain.back() == '.' || domain.front() == '-') return false;
  char prev = 0;
  for (const char c : domain) {
    if (!isAsciiLetterOrDigit(c) && c != '-' && c != '.') return false;
    // Two dots in a row would make an empty label, as in "a..b".
    if (c == '.' && prev == '.') return false;
    prev = c;
  }
  return true;
}

std::string encodeHeaderValue(std::string_view headerName, std::string_view value) {
  // For "Subject" the room is 78 - 9 = 69 bytes. The cap of 40 keeps the subtraction from wrapping
  // around for a very long header name.
  const size_t firstLineRoom = 78 - std::min<size_t>(headerName.size() + 2, 40);
  // Plain text holding "=?" is encoded too, since a reader could take it for an encoded-word.
  if (isPrintableAscii(value) && value.size() <= firstLineRoom && value.find("=?") == std::string_view::npos)
    return std::string(value);
  // 39 bytes of UTF-8 make 52 base64 characters, a word of 64: with "Subject: " before it or a
  // blank of folding, every line stays within the 76 RFC 2047 allows.
  std::string out;
  while (!value.empty()) {
    size_t take = FenzUtf8Prefix(value, 39);
    if (take == 0) take = std::min<size_t>(value.size(), 1);  // a stray byte: keep it, never loop
    // The blank after the line break marks a continuation line. Readers drop the white space
    // between adjacent encoded-words, so the pieces join without a gap.
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + base64(value.substr(0, take)) + "?=";
    value.remove_prefix(take);
  }
  return out;
}

std::string encodeQuotedPrintable(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() + text.size() / 8 + 8);
  size_t lineLen = 0;
  // Takes a character or a whole escape at once, so a soft break never splits "=C3". With 73
  // characters on the line an escape would reach 76 and moves to the next line; with 72 it still
  // fits.
  auto put = [&](std::string_view piece) {
    if (lineLen + piece.size() > 75) {  // 75 plus the "=" of the soft break
      out += "=\r\n";
      lineLen = 0;
    }
    out += piece;
    lineLen += piece.size();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // CRLF counts as one line end; a lone CR or LF is one as well.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += kCrlf;
      lineLen = 0;
      continue;
    }
    const auto u = static_cast<unsigned char>(c);
    // A blank or tab at the end of a line is written as =20 or =09, because mail transport may
    // strip trailing white space.
    const bool lineEndsHere = i + 1 == text.size() || text[i + 1] == '\r' || text[i + 1] == '\n';
    const bool literal = (u >= 33 && u <= 126 && c != '=') || ((c == ' ' || c == '\t') && !lineEndsHere);
    if (literal) {
      put(std::string_view(&c, 1));
    } else {
      const char esc[3] = {'=', kHex[u >> 4], kHex[u & 15]};
      put(std::string_view(esc, 3));
    }
  }
  return out;
}

std::string encodeBase64Lines(std::string_view bytes) {
  const std::string b = base64(bytes);
  std::string out;
  // Two bytes of CRLF for each 76 characters is one extra byte in 38.
  out.reserve(b.size() + b.size() / 38 + 2);
  for (size_t i = 0; i < b.size(); i += 76) {
    out.append(b, i, 76);
    out += kCrlf;
  }
  return out;
}

std::string mailFileName(std::string_view name, std::string_view fallback) {
  std::string plain(name);
  // Swaps one ASCII byte for another, so UTF-8 characters stay whole and the length is unchanged
  // for the cut in safeFileName. The fallback is not passed through this loop.
  for (char& c : plain)
    if (c == '"' || c == '\'' || c == '`' || c == '\\' || c == ',') c = '_';
  return safeFileName(plain, fallback);
}

std::string formatMailMessage(const MailMessage& m, const std::string& fromAddress, const std::string& boundary,
                              const std::string& date) {
  std::string msg;
  auto header = [&](std::string_view name, std::string_view value) {
    msg.append(name);
    msg += ": ";
    msg.append(value);
    msg += kCrlf;
  };
  const std::string from = sanitizeHeaderText(fromAddress);
  if (isPlainMailAddress(from)) header("From", from);
  const std::string to = sanitizeHeaderText(m.to);
  if (isPlainMailAddress(to)) header("To", to);
  // Cleaning has to come before encoding: afterwards it would remove the line breaks of the
  // folding and miss control characters hidden in base64.
  header("Subject", encodeHeaderValue("Subject", sanitizeHeaderText(m.subject)));
  header("Date", sanitizeHeaderText(date));
  header("MIME-Version", "1.0");

  if (m.attachments.empty()) {
    msg += bodyHeaders(m);
    msg += kCrlf;
    msg += encodeQuotedPrintable(m.body);
    if (msg.size() < 2 || msg.compare(msg.size() - 2, 2, kCrlf) != 0) msg += kCrlf;  // the message ends a line
    return msg;
  }

  // The header and every delimiter use this same cleaned copy, since a reader finds the parts only
  // when they match exactly.
  const std::string b = sanitizeHeaderText(boundary);
  header("Content-Type", "multipart/mixed; boundary=\"" + b + "\"");
  msg += kCrlf;
  msg += "--" + b + kCrlf;
  msg += bodyHeaders(m);
  msg += kCrlf;
  msg += encodeQuotedPrintable(m.body);
  msg += kCrlf;  // belongs to the delimiter that follows, so the body keeps its own last line end
  for (const MailAttachment& a : m.attachments) {
    const std::string name = mailFileName(a.fileName, "attachment");
    msg += "--" + b + kCrlf;
    header("Content-Type", safeMimeType(a.mimeType) + "; " + fileNameParameter("name", name));
    header("Content-Transfer-Encoding", "base64");
    header("Content-Disposition", "attachment; " + fileNameParameter("filename", name));
    msg += kCrlf;
    // The CRLF that ends the last base64 line also puts the next delimiter at the start of a line,
    // so none is added here.
    msg += encodeBase64Lines(std::string_view(reinterpret_cast<const char*>(a.data.data()), a.data.size()));
  }
  // The two trailing hyphens mark the end of the last part.
  msg += "--" + b + "--" + kCrlf;
  return msg;
}

}  // namespace fenz
