/*
 * Checks the reading of browser form uploads at three levels: the boundary taken from a content
 * type, the field and file names taken from a disposition, and a whole body split into parts. The
 * bodies share one fixed boundary: filePart writes a part and close ends the form, so a
 * well-formed body has its parts first and close after them. Tables of cases drive the two small
 * parsers and the refused bodies. Where parts are read, the form's ok and the number of parts are
 * asserted first.
 */
#include <gtest/gtest.h>

#include <string>

#include "media/webserver/MultipartForm.h"

namespace {

using fenz::MultipartForm;

constexpr char kType[] = "multipart/form-data; boundary=----WebKitFormBoundaryAbC123";
// In a body the boundary is preceded by two more dashes, so the four dashes in kType become six
// here. The two constants must change together, or no part would be found.
constexpr char kDash[] = "------WebKitFormBoundaryAbC123";

// Gives one part: delimiter line, two headers, blank line, content. The last CRLF belongs to the
// delimiter that follows and not to the content, so content "abc" must come back as three bytes.
// The form stays open, which lets parts be joined before close is added.
std::string filePart(const std::string& disposition, const std::string& content,
                     const std::string& type = "audio/wav") {
  return std::string(kDash) + "\r\nContent-Disposition: " + disposition + "\r\nContent-Type: " + type + "\r\n\r\n" +
         content + "\r\n";
}

// Two dashes right after the delimiter mark the end of the form.
std::string close() {
  return std::string(kDash) + "--\r\n";
}

TEST(MultipartForm, TheBoundaryComesFromTheContentType) {
  struct Case {
    const char* type;
    // Empty when the type must be refused: not form data, no boundary, or one that is empty, ends
    // in a space or holds a character that is not allowed.
    std::optional<std::string> boundary;
  } cases[] = {
      {"multipart/form-data; boundary=----WebKitFormBoundaryAbC123", "----WebKitFormBoundaryAbC123"},
      {"Multipart/Form-Data;BOUNDARY=abc", "abc"},
      {"multipart/form-data; charset=utf-8; boundary=\"quoted with space\"", "quoted with space"},
      {"multipart/form-data; boundary=---------------------------9051914041544843365972754266",
       "---------------------------9051914041544843365972754266"},
      {"multipart/form-data", std::nullopt},
      {"multipart/mixed; boundary=abc", std::nullopt},
      {"text/plain; boundary=abc", std::nullopt},
      {"multipart/form-data; boundary=", std::nullopt},
      {"multipart/form-data; boundary=\"\"", std::nullopt},
      {"multipart/form-data; boundary=\"trailing space \"", std::nullopt},
      {"multipart/form-data; boundary=has<angle", std::nullopt},
      {"multipart/form-dataX; boundary=abc", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(fenz::multipartBoundary(c.type), c.boundary) << c.type;
  // 70 characters is the longest boundary accepted; 71 gives none.
  EXPECT_EQ(fenz::multipartBoundary("multipart/form-data; boundary=" + std::string(70, 'b')), std::string(70, 'b'));
  EXPECT_EQ(fenz::multipartBoundary("multipart/form-data; boundary=" + std::string(71, 'b')), std::nullopt);
}

TEST(MultipartForm, DispositionsGiveTheFieldAndFileNames) {
  struct Case {
    const char* value;
    bool ok;
    std::string name;
    // No value means the part is a plain field; an empty string means a file name was sent but is
    // blank. Names come back as sent apart from backslash escapes: %22 and ../ stay, while an
    // escaped quote or backslash loses its escape.
    std::optional<std::string> fileName;
  } cases[] = {
      {"form-data; name=\"newfile\"; filename=\"take.wav\"", true, "newfile", "take.wav"},
      {"form-data; name=\"comment\"", true, "comment", std::nullopt},
      {"FORM-DATA;NAME=newfile;FILENAME=bare.wav", true, "newfile", "bare.wav"},
      {"form-data; name=\"newfile\"; filename=\"\"", true, "newfile", ""},
      {"form-data; filename=\"a.wav\"; name=\"newfile\"", true, "newfile", "a.wav"},
      // What a quoted value holds stays its own: a "name=" inside a file name is no field name.
      {"form-data; name=\"newfile\"; filename=\"x; name=%22evil%22.wav\"", true, "newfile", "x; name=%22evil%22.wav"},
      {"form-data; filename=\"x; name=other.wav\"; name=\"newfile\"", true, "newfile", "x; name=other.wav"},
      {"form-data; name=\"newfile\"; filename=\"back\\\\slash \\\"q\\\".wav\"", true, "newfile",
       "back\\slash \"q\".wav"},
      {"form-data; name=\"newfile\"; filename=\"../../etc/passwd\"", true, "newfile", "../../etc/passwd"},
      {"form-data; name=\"newfile\"; filename=\"naïve ♪.wav\"", true, "newfile", "naïve ♪.wav"},
      {"attachment; name=\"newfile\"", false, "", std::nullopt},
      {"form-data; filename=\"a.wav\"", false, "", std::nullopt},  // no field name
      {"form-data; name=\"unclosed", false, "", std::nullopt},
      {"form-data; name", false, "", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto d = fenz::parseFormDisposition(c.value);
    // Must stop the test on a mismatch, since the names below are read through d. Refused cases
    // have no names to compare and are skipped.
    ASSERT_EQ(d.has_value(), c.ok) << c.value;
    if (!d) continue;
    EXPECT_EQ(d->name, c.name) << c.value;
    EXPECT_EQ(d->fileName, c.fileName) << c.value;
  }
}

// The near miss stands at the start of a line and matches the delimiter up to AbC12, then has a
// space where the 3 belongs, so only a comparison of the whole delimiter keeps the file in one
// piece.
TEST(MultipartForm, ABrowsersUploadGivesItsFileWholeWhateverItHolds) {
  // Content that looks like the form's own syntax but is not the boundary.
  std::string content = "RIFF\r\n\r\n--\r\n------WebKitFormBoundaryAbC12 almost the boundary\r\n";
  // Adds each byte value once, zero included, so content cut at a zero byte would fail the
  // comparison below.
  for (int i = 0; i < 256; ++i) content.push_back(static_cast<char>(i));
  // Text before the first delimiter and after the closing one must not turn up in a part.
  const std::string body = "preamble to ignore\r\n" + filePart("form-data; name=\"comment\"", "hello", "text/plain") +
                           filePart("form-data; name=\"newfile\"; filename=\"take.wav\"", content) + close() +
                           "epilogue";
  const MultipartForm form = fenz::parseMultipartForm(kType, body);
  ASSERT_TRUE(form.ok()) << form.error;
  ASSERT_EQ(form.parts.size(), 2u);
  EXPECT_EQ(form.parts[0].name, "comment");
  EXPECT_EQ(form.parts[0].content, "hello");
  EXPECT_FALSE(form.parts[0].fileName);
  const fenz::MultipartPart* file = fenz::findFilePart(form, "newfile");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->fileName, "take.wav");
  EXPECT_EQ(file->contentType, "audio/wav");
  // Compared inside EXPECT_TRUE, so a failure does not print the binary content.
  EXPECT_TRUE(file->content == content);
  EXPECT_EQ(fenz::findFilePart(form, "comment"), nullptr);  // a field, not a file
}

TEST(MultipartForm, EmptyFilesAndPartsWithoutHeadersAreFine) {
  // With no content, the blank line after the headers is followed at once by the CRLF of the next
  // delimiter.
  const std::string body = filePart("form-data; name=\"newfile\"; filename=\"empty.wav\"", "") + close();
  const MultipartForm form = fenz::parseMultipartForm(kType, body);
  ASSERT_TRUE(form.ok()) << form.error;
  ASSERT_EQ(form.parts.size(), 1u);
  EXPECT_TRUE(form.parts[0].content.empty());

  EXPECT_TRUE(fenz::parseMultipartForm(kType, close()).ok());  // a form of no parts
}

TEST(MultipartForm, DamagedFormsAreRefused) {
  // Well formed but not closed: cases add close when the damage lies elsewhere. It ends in "abc"
  // and CRLF, so dropping 5 bytes leaves a body that stops right after the headers.
  const std::string good = filePart("form-data; name=\"newfile\"; filename=\"a.wav\"", "abc");
  struct Case {
    const char* what;
    std::string type;
    std::string body;
  } cases[] = {
      {"no boundary in the type", "multipart/form-data", good + close()},
      {"not a form", "application/x-www-form-urlencoded", "newfile=abc"},
      {"the boundary never appears", kType, "just bytes"},
      {"cut before its closing boundary", kType, good},
      {"cut inside a part", kType, good.substr(0, good.size() - 5)},
      {"a part without a disposition", kType,
       std::string(kDash) + "\r\nContent-Type: text/plain\r\n\r\nabc\r\n" + close()},
      {"a part that is not form data", kType,
       std::string(kDash) + "\r\nContent-Disposition: attachment; filename=\"a\"\r\n\r\nabc\r\n" + close()},
      {"headers without an end", kType,
       std::string(kDash) + "\r\nContent-Disposition: form-data; name=\"x\"" + std::string(20000, ' ') + "\r\n" +
           close()},
      {"a header line without a colon", kType,
       std::string(kDash) + "\r\nContent-Disposition form-data\r\n\r\nabc\r\n" + close()},
      {"junk after a boundary", kType, std::string(kDash) + "junk\r\n" + close()},
  };
  // Only the refusal is checked, not which error was given.
  for (const auto& c : cases) EXPECT_FALSE(fenz::parseMultipartForm(c.type, c.body).ok()) << c.what;

  std::string many;
  // The <= makes one part more than the limit. Each is well formed and the form is closed, so the
  // count alone is the reason to refuse.
  for (size_t i = 0; i <= fenz::kMultipartMaxParts; ++i) many += filePart("form-data; name=\"f\"", "x");
  EXPECT_FALSE(fenz::parseMultipartForm(kType, many + close()).ok()) << "more parts than a browser sends";
}

}  // namespace
