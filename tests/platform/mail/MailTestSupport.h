#pragma once
// Reading back what the mail formatter writes: headers, MIME parts, quoted-printable and base64,
// so the tests compare decoded content with what went in.

#include <QByteArray>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace fenz::test {

inline std::string decodeQuotedPrintable(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '=') {
      out.push_back(s[i]);
    } else if (s.substr(i, 3) == "=\r\n") {
      i += 2;
    } else {
      out.push_back(static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16)));
      i += 2;
    }
  }
  return out;
}

inline std::string decodeBase64(std::string_view s) {
  return QByteArray::fromBase64(QByteArray(s.data(), static_cast<qsizetype>(s.size()))).toStdString();
}

// RFC 2047 words of a header value, decoded and joined; plain text stays as it is.
inline std::string decodeHeaderValue(const std::string& value) {
  if (value.rfind("=?UTF-8?B?", 0) != 0) return value;
  std::string out;
  for (size_t at = value.find("=?UTF-8?B?"); at != std::string::npos; at = value.find("=?UTF-8?B?", at)) {
    const size_t end = value.find("?=", at + 10);
    out += decodeBase64(value.substr(at + 10, end - at - 10));
    at = end + 2;
  }
  return out;
}

struct MimePart {
  std::vector<std::pair<std::string, std::string>> headers;  // unfolded, in order
  std::string body;                                          // as written (still encoded)

  std::string header(const std::string& name) const {
    for (const auto& [n, v] : headers)
      if (n == name) return v;
    return {};
  }
};

// Headers up to the first empty line (continuation lines joined with their CRLF kept, as
// encoded-words are separated by it) and the rest as the body.
inline MimePart parsePart(std::string_view text) {
  MimePart p;
  const size_t end = text.find("\r\n\r\n");
  std::string_view head = text.substr(0, end);
  p.body = end == std::string_view::npos ? "" : std::string(text.substr(end + 4));
  while (!head.empty()) {
    size_t nl = head.find("\r\n");
    std::string_view line = head.substr(0, nl);
    head.remove_prefix(nl == std::string_view::npos ? head.size() : nl + 2);
    if (!line.empty() && line.front() == ' ' && !p.headers.empty()) {
      p.headers.back().second += std::string("\r\n") + std::string(line);
      continue;
    }
    const size_t colon = line.find(": ");
    p.headers.emplace_back(std::string(line.substr(0, colon)), std::string(line.substr(colon + 2)));
  }
  return p;
}

// The parts between "--boundary" lines; the CRLF before each delimiter belongs to the delimiter.
inline std::vector<MimePart> parseMultipart(const std::string& body, const std::string& boundary) {
  std::vector<MimePart> parts;
  const std::string delim = "--" + boundary;
  size_t at = body.find(delim);
  while (at != std::string::npos) {
    const size_t start = at + delim.size();
    if (body.compare(start, 2, "--") == 0) break;
    const size_t next = body.find("\r\n" + delim, start);
    parts.push_back(parsePart(std::string_view(body).substr(start + 2, next - start - 2)));
    at = next == std::string::npos ? next : next + 2;
  }
  return parts;
}

}  // namespace fenz::test
