#pragma once
// A browser's file upload: a multipart/form-data body (RFC 7578) cut into its parts. The boundary
// comes from the request's Content-Type, and each part's field name and file name from its
// Content-Disposition, with ICU regular expressions; the parts' contents are found by a plain
// search for the boundary and never copied. Pure functions: the upload is outside input, and its
// fuzz target calls them directly.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fenz {

// What a form may hold before it is refused as not a browser's upload.
inline constexpr size_t kMultipartMaxParts = 64;
inline constexpr size_t kMultipartMaxHeaderBytes = 16 * 1024;

struct MultipartPart {
  std::string name;                     // the form field ("newfile")
  std::optional<std::string> fileName;  // as the browser sent it, when the part is a file
  std::string contentType;              // the part's own Content-Type, "" when it has none
  std::string_view content;             // points into the body given to parseMultipartForm
};

struct MultipartForm {
  std::vector<MultipartPart> parts;
  std::string error;  // empty when the body was a whole form
  bool ok() const { return error.empty(); }
};

// The boundary a multipart/form-data Content-Type names (quoted or not); none for another type, a
// missing boundary, or one that RFC 2046 does not allow (1 to 70 of its characters, no trailing
// space).
std::optional<std::string> multipartBoundary(std::string_view contentType);

// The field name and file name of a Content-Disposition value ("form-data; name=\"newfile\";
// filename=\"take.wav\""). Quoted values lose their quotes and backslash escapes; browsers write
// a quote in a file name as %22 and keep it so, as the file name is not a URL.
struct FormDisposition {
  std::string name;
  std::optional<std::string> fileName;
};
std::optional<FormDisposition> parseFormDisposition(std::string_view value);

// The parts of body. A body that ends before its closing boundary, a part without a
// form-data disposition, headers past kMultipartMaxHeaderBytes or more than kMultipartMaxParts
// parts make an error.
MultipartForm parseMultipartForm(std::string_view contentType, std::string_view body);

// The first part of field name that carries a file, or null.
const MultipartPart* findFilePart(const MultipartForm& form, std::string_view name);

}  // namespace fenz
