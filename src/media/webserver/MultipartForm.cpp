/*
 * Cuts an upload body into its parts in one forward pass. parseMultipartForm gets the boundary
 * from multipartBoundary, then steps from one boundary line to the next, reading each part's
 * headers and handing its Content-Disposition to parseFormDisposition. Header values pass through
 * ICU as UTF-16 and come back as UTF-8, while the body is searched as plain bytes. Each part's
 * content is a view, so the body's storage must outlive the form.
 */
#include "media/webserver/MultipartForm.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "media/webserver/RequestHead.h"

namespace fenz {

namespace {

// The patterns, compiled once; a RegexPattern is safe to share, each use makes its own matcher.
struct Patterns {
  std::unique_ptr<icu::RegexPattern> formData;     // the media type of a form upload
  std::unique_ptr<icu::RegexPattern> boundary;     // its boundary parameter
  std::unique_ptr<icu::RegexPattern> disposition;  // "form-data" opening a Content-Disposition
  std::unique_ptr<icu::RegexPattern> parameter;    // one "; key=value" after it

  Patterns() {
    formData = compile(u"^\\s*multipart/form-data\\s*(?:;|$)");
    // The quoted form fills group 1 and the bare form group 2, so at most one of them takes part
    // in a match. The leading "^" or ";" keeps a key that merely ends in "boundary" from matching.
    boundary = compile(u"(?:^|;)\\s*boundary\\s*=\\s*(?:\"([^\"]*)\"|([^\\s;\"]*))");
    disposition = compile(u"^\\s*form-data\\s*(?=;|$)");
    // A token, "=", and a quoted string (with backslash escapes) or a bare value.
    parameter =
        compile(u"\\s*;\\s*([A-Za-z0-9!#$%&'*+.^_`|~-]+)\\s*=\\s*(?:\"((?:[^\"\\\\]|\\\\.)*)\"|([^\\s;\"]*))\\s*");
  }

  static std::unique_ptr<icu::RegexPattern> compile(const char16_t* pattern) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::unique_ptr<icu::RegexPattern> p(
        icu::RegexPattern::compile(icu::UnicodeString(pattern), UREGEX_CASE_INSENSITIVE, parseError, status));
    if (U_FAILURE(status)) std::abort();  // a pattern of ours that does not compile is a programming error
    return p;
  }
};

// Built on the first call; C++ makes the initialization of a local static thread-safe.
const Patterns& patterns() {
  static const Patterns p;
  return p;
}

std::string utf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

// Bytes that are not valid UTF-8 become U+FFFD here, so a name taken from them differs from what
// was sent.
icu::UnicodeString unicode(std::string_view s) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

// Group n of a successful match, or none when it took no part in it.
std::optional<std::string> group(icu::RegexMatcher& m, int n) {
  UErrorCode status = U_ZERO_ERROR;
  // ICU gives a start of -1 for a group that took no part. That keeps an absent value apart from
  // an empty quoted one, which comes back as an empty string.
  if (m.start(n, status) < 0 || U_FAILURE(status)) return std::nullopt;
  status = U_ZERO_ERROR;
  const icu::UnicodeString g = m.group(n, status);
  if (U_FAILURE(status)) return std::nullopt;
  return utf8(g);
}

std::string unquote(const std::string& quoted) {
  std::string out;
  for (size_t i = 0; i < quoted.size(); ++i) {
    if (quoted[i] == '\\' && i + 1 < quoted.size()) ++i;
    out.push_back(quoted[i]);
  }
  return out;
}

bool isBoundaryChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         std::string_view("'()+_,-./:=? ").find(c) != std::string_view::npos;
}

size_t findIn(std::string_view text, std::string_view what, size_t from) {
  // An iterator past the end would be undefined, so a start beyond the text counts as not found.
  if (from > text.size()) return std::string_view::npos;
  const auto it = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
                              std::boyer_moore_horspool_searcher(what.begin(), what.end()));
  return it == text.end() ? std::string_view::npos : static_cast<size_t>(it - text.begin());
}

// Starts from a fresh form, so an error never comes with the parts cut before it.
MultipartForm failure(std::string why) {
  MultipartForm f;
  f.error = std::move(why);
  return f;
}

}  // namespace

std::optional<std::string> multipartBoundary(std::string_view contentType) {
  const icu::UnicodeString input = unicode(contentType);  // the matchers keep a reference: kept alive here
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> type(patterns().formData->matcher(input, status));
  if (U_FAILURE(status) || !type->lookingAt(status) || U_FAILURE(status)) return std::nullopt;
  std::unique_ptr<icu::RegexMatcher> m(patterns().boundary->matcher(input, status));
  if (U_FAILURE(status) || !m->find(status) || U_FAILURE(status)) return std::nullopt;
  std::optional<std::string> b = group(*m, 1);
  if (!b) b = group(*m, 2);
  // A space is allowed inside a boundary, so isBoundaryChar accepts it and only the last character
  // is checked for it here.
  if (!b || b->empty() || b->size() > 70 || b->back() == ' ') return std::nullopt;
  if (!std::all_of(b->begin(), b->end(), isBoundaryChar)) return std::nullopt;
  return b;
}

std::optional<FormDisposition> parseFormDisposition(std::string_view value) {
  const icu::UnicodeString input = unicode(value);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> head(patterns().disposition->matcher(input, status));
  if (U_FAILURE(status) || !head->lookingAt(status) || U_FAILURE(status)) return std::nullopt;
  // From here the parameters must follow one another without a gap up to the end of the value. For
  // form-data; name="a"; filename="b.wav" the position goes 9, 19, 37, and 37 is the length. A
  // lone ";" at the end matches no parameter and refuses the whole value.
  int64_t at = head->end(status);
  std::unique_ptr<icu::RegexMatcher> param(patterns().parameter->matcher(input, status));
  if (U_FAILURE(status)) return std::nullopt;
  std::optional<std::string> name;
  FormDisposition d;
  while (at < input.length()) {
    if (!param->lookingAt(at, status) || U_FAILURE(status)) return std::nullopt;
    const int64_t next = param->end(status);
    // Each round must move forward, or the loop would not end.
    if (U_FAILURE(status) || next <= at) return std::nullopt;
    at = next;
    const std::string key = group(*param, 1).value_or("");
    std::optional<std::string> quoted = group(*param, 2);
    const std::string v = quoted ? unquote(*quoted) : group(*param, 3).value_or("");
    // The first of each counts: a second "name" cannot rename a field after the fact.
    if (httpEqualsIgnoringCase(key, "name") && !name) {
      name = v;
    } else if (httpEqualsIgnoringCase(key, "filename") && !d.fileName) {
      d.fileName = v;
    }
  }
  if (!name) return std::nullopt;
  d.name = *name;
  return d;
}

MultipartForm parseMultipartForm(std::string_view contentType, std::string_view body) {
  const std::optional<std::string> boundary = multipartBoundary(contentType);
  if (!boundary) return failure("the request is not a multipart form with a boundary");
  const std::string dashBoundary = "--" + *boundary;
  const std::string delimiter = "\r\n" + dashBoundary;

  // pos is the offset of the first dash of a boundary line, here and at each turn of the loop. A
  // body may open with the boundary itself; otherwise the text before it is skipped, and the 2
  // steps over the CRLF that belongs to the delimiter.
  size_t pos;
  if (body.substr(0, dashBoundary.size()) == dashBoundary) {
    pos = 0;
  } else {
    const size_t found = findIn(body, delimiter, 0);
    if (found == std::string_view::npos) return failure("the form holds no boundary");
    pos = found + 2;
  }

  MultipartForm form;
  for (;;) {
    // With boundary XY and a part holding the 40-byte header Content-Disposition: form-data;
    // name="a" and the content hi, pos is 0, p 4 and start 6. In the part, headerEnd is 40 and
    // contentStart 44; end is 52, so pos becomes 54, where the next boundary line begins.
    size_t p = pos + dashBoundary.size();
    if (body.substr(p, 2) == "--") return form;  // the closing boundary; an epilogue may follow
    while (p < body.size() && (body[p] == ' ' || body[p] == '\t')) ++p;
    if (body.substr(p, 2) != "\r\n") return failure("a boundary line of the form is damaged");
    const size_t start = p + 2;
    const size_t end = findIn(body, delimiter, start);
    if (end == std::string_view::npos) return failure("the form ends before its closing boundary");
    // Checked after the closing boundary, so a form of exactly kMultipartMaxParts parts still
    // passes.
    if (form.parts.size() == kMultipartMaxParts) return failure("the form has too many parts");

    const std::string_view part = body.substr(start, end - start);
    size_t headerEnd, contentStart;
    // A blank line straight away means no headers; such a part is then refused for lack of a
    // disposition.
    if (part.substr(0, 2) == "\r\n") {
      headerEnd = 0;
      contentStart = 2;
    } else {
      // The 4 extra bytes let a terminator that starts exactly at the limit be found, while a long
      // content is not scanned for one.
      headerEnd = part.substr(0, kMultipartMaxHeaderBytes + 4).find("\r\n\r\n");
      if (headerEnd == std::string_view::npos || headerEnd > kMultipartMaxHeaderBytes)
        return failure("a part of the form has no end to its headers");
      contentStart = headerEnd + 4;
    }

    MultipartPart out;
    bool disposed = false;
    const std::string_view headers = part.substr(0, headerEnd);
    for (size_t lineStart = 0; lineStart < headers.size();) {
      size_t lineEnd = headers.find("\r\n", lineStart);
      if (lineEnd == std::string_view::npos) lineEnd = headers.size();
      const std::string_view line = headers.substr(lineStart, lineEnd - lineStart);
      // After the last line this lands past the end of the headers, which ends the loop.
      lineStart = lineEnd + 2;
      const size_t colon = line.find(':');
      if (colon == std::string_view::npos) return failure("a part of the form has a damaged header");
      const std::string_view key = httpTrim(line.substr(0, colon)), value = httpTrim(line.substr(colon + 1));
      if (httpEqualsIgnoringCase(key, "Content-Disposition")) {
        if (disposed) return failure("a part of the form has two dispositions");
        const std::optional<FormDisposition> d = parseFormDisposition(value);
        if (!d) return failure("a part of the form is not form data");
        out.name = d->name;
        out.fileName = d->fileName;
        disposed = true;
      } else if (httpEqualsIgnoringCase(key, "Content-Type")) {
        // A repeated Content-Type replaces the earlier one, unlike a second disposition, which is
        // refused.
        out.contentType = std::string(value);
      }
    }
    if (!disposed) return failure("a part of the form has no disposition");
    out.content = part.substr(contentStart);
    form.parts.push_back(std::move(out));
    pos = end + 2;
  }
}

// A part sent with filename="" counts as a file too, since its fileName is set though empty. The
// pointer leads into form.parts and lasts only as long as that vector is neither changed nor
// destroyed.
const MultipartPart* findFilePart(const MultipartForm& form, std::string_view name) {
  for (const MultipartPart& p : form.parts)
    if (p.name == name && p.fileName) return &p;
  return nullptr;
}

}  // namespace fenz
