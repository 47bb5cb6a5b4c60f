/*
 * Formats mail messages and reads them back, comparing the decoded headers, bodies and attachments
 * with what went in, so the tests rest on content as well as exact wording. Most messages go
 * through one helper that fixes the boundary and date and leaves the sender empty; the result is
 * checked for line ends and then split by the parsers of the support header. The quoted-printable
 * encoder, the address check and the attachment name rule are also called directly with tables of
 * cases. The tests share constants and helpers but no mutable state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

#include "MailTestSupport.h"
#include "platform/mail/MailComposer.h"
#include "platform/mail/MailFormat.h"

namespace {

using fenz::MailAttachment;
using fenz::MailMessage;
using fenz::test::decodeBase64;
using fenz::test::decodeHeaderValue;
using fenz::test::decodeQuotedPrintable;
using fenz::test::parseMultipart;
using fenz::test::parsePart;

// Holds "=_", which neither encoding can produce: quoted-printable follows = with hex digits or a
// line break, and base64 has = only as padding at its end. No encoded body can therefore contain
// the delimiter.
constexpr char kBoundary[] = "=_FenzSynth_0123456789abcdef";
constexpr char kDate[] = "05 Mar 2024 10:00:00 +0100";

std::string format(const MailMessage& m) {
  return fenz::formatMailMessage(m, "", kBoundary, kDate);
}

// Every line ends with CRLF, none alone, none longer than the hard limit of 998.
void expectWellFormedLines(const std::string& text) {
  // Index just past the last LF. An ASSERT here leaves only this helper, so the calling test still
  // goes on to its own checks.
  size_t lineStart = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare CR at " << i;
    } else if (text[i] == '\n') {
      ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
      // The length leaves out the CRLF: for "ab\r\n" the LF is at 3, giving 3 - 1 - 0 = 2. The
      // check above has already ensured a CR at i - 1, so the subtraction cannot wrap.
      ASSERT_LE(i - 1 - lineStart, 998u);
      lineStart = i + 1;
    }
  }
  ASSERT_EQ(lineStart, text.size()) << "the message ends with CRLF";
}

// Expects bare LF line ends; a CRLF in the input would come out as CR CR LF.
std::string withCrlf(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\n')
      out += "\r\n";
    else
      out.push_back(s[i]);
  }
  return out;
}

// The log report's body: 200 sentences, the way the program log writes them.
std::string logOf200Sentences() {
  // Each line mixes what the encoder must treat specially: a literal =, multi-byte characters, a
  // length that forces soft breaks, and spaces right before the line end, where mail transport may
  // strip them.
  std::string log;
  for (int i = 0; i < 200; ++i)
    log += "2024-03-05 10:00:" + std::to_string(i % 60) +
           " +0100: Voice overflow! Engine load 93 % = " + std::to_string(i) +
           ", naïve “quotes” ♪ and a rather long tail of words that runs past the line " +
           "limit of quoted-printable     \n";
  return log;
}

TEST(MailFormat, PlainMessageHasItsHeadersAndBody) {
  MailMessage m;
  m.to = "support@example.com";
  m.subject = "FenzSynth Log Report";
  m.body = "Line one\nLine two = 2\n";
  const std::string text = format(m);
  expectWellFormedLines(text);
  const fenz::test::MimePart p = parsePart(text);
  EXPECT_EQ(p.header("To"), "support@example.com");
  EXPECT_EQ(p.header("Subject"), "FenzSynth Log Report");
  EXPECT_EQ(p.header("Date"), kDate);
  EXPECT_EQ(p.header("MIME-Version"), "1.0");
  EXPECT_EQ(p.header("Content-Type"), "text/plain; charset=UTF-8");
  EXPECT_EQ(p.header("Content-Transfer-Encoding"), "quoted-printable");
  EXPECT_EQ(p.header("From"), "") << "no sender given: the client fills it in";
  EXPECT_EQ(decodeQuotedPrintable(p.body), "Line one\r\nLine two = 2\r\n");
  m.body = "no line end";
  EXPECT_EQ(decodeQuotedPrintable(parsePart(format(m)).body), "no line end\r\n") << "the message ends a line";
}

TEST(MailFormat, LongUtf8BodyRoundTripsThroughQuotedPrintable) {
  MailMessage m;
  m.subject = "Log";
  m.body = logOf200Sentences();
  const std::string text = format(m);
  expectWellFormedLines(text);
  const fenz::test::MimePart p = parsePart(text);
  size_t longest = 0;
  // Measures the encoded lines, so the = of a soft break counts towards the 76.
  for (size_t at = 0, nl; (nl = p.body.find("\r\n", at)) != std::string::npos; at = nl + 2)
    longest = std::max(longest, nl - at);
  EXPECT_LE(longest, 76u);
  EXPECT_EQ(decodeQuotedPrintable(p.body), withCrlf(m.body));
}

TEST(MailFormat, AttachmentsRoundTripThroughBase64) {
  MailMessage m;
  m.subject = "Bank";
  m.body = "<HTML><body><h4>Bank</h4></body></HTML>";
  m.html = true;
  MailAttachment binary{"Warm Pad.fenz", "binary/octet-stream", {}};
  // 7 is odd, so the values run through all 256 bytes every 256 steps; CR, LF, NUL and = all
  // occur, and 3000 bytes become 4000 base64 characters, far more than one line.
  for (int i = 0; i < 3000; ++i) binary.data.push_back(static_cast<unsigned char>((i * 7) & 255));
  const MailAttachment odd{"../Sé/x\"y.mid", "not a type", {'M', 'T', 'h', 'd'}};
  const MailAttachment empty{"", "audio/midi", {}};
  m.attachments = {binary, odd, empty};

  const std::string text = format(m);
  expectWellFormedLines(text);
  const fenz::test::MimePart top = parsePart(text);
  EXPECT_EQ(top.header("Content-Type"), std::string("multipart/mixed; boundary=\"") + kBoundary + "\"");
  const auto parts = parseMultipart(top.body, kBoundary);
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[0].header("Content-Type"), "text/html; charset=UTF-8");
  // Equal without an added line end, unlike the plain message: the CRLF after this part belongs to
  // the next delimiter.
  EXPECT_EQ(decodeQuotedPrintable(parts[0].body), m.body);

  EXPECT_EQ(parts[1].header("Content-Type"), "binary/octet-stream; name=\"Warm Pad.fenz\"");
  EXPECT_EQ(parts[1].header("Content-Disposition"), "attachment; filename=\"Warm Pad.fenz\"");
  EXPECT_EQ(parts[1].header("Content-Transfer-Encoding"), "base64");
  EXPECT_EQ(decodeBase64(parts[1].body), std::string(binary.data.begin(), binary.data.end()));
  for (size_t at = 0, nl; (nl = parts[1].body.find("\r\n", at)) != std::string::npos; at = nl + 2)
    ASSERT_LE(nl - at, 76u);

  // Separators, quotes and the leading dots out of the name, the non-ASCII name in RFC 2231 form, a bad
  // type neutral.
  EXPECT_EQ(parts[2].header("Content-Type"), "application/octet-stream; name*=UTF-8''_S%C3%A9_x_y.mid");
  EXPECT_EQ(parts[2].header("Content-Disposition"), "attachment; filename*=UTF-8''_S%C3%A9_x_y.mid");
  EXPECT_EQ(decodeBase64(parts[2].body), "MThd");
  EXPECT_EQ(parts[3].header("Content-Disposition"), "attachment; filename=\"attachment\"");
  EXPECT_EQ(decodeBase64(parts[3].body), "");
  // Checked on its own because parseMultipart also stops when it simply finds no further
  // delimiter.
  EXPECT_NE(text.find(std::string("\r\n--") + kBoundary + "--\r\n"), std::string::npos);
}

TEST(MailFormat, HeaderInjectionIsImpossible) {
  MailMessage m;
  m.to = "a@example.com\r\nBcc: victim@example.org";
  m.subject = "Warm Pad\r\nBcc: victim@example.org\nX-Evil: 1";
  m.body = "body";
  const std::string text = format(m);
  expectWellFormedLines(text);
  const fenz::test::MimePart p = parsePart(text);
  // parsePart makes a separate entry of every line that does not start with a space, so a line
  // break surviving in a value would show up here as a header of its own.
  for (const auto& [name, value] : p.headers) {
    EXPECT_NE(name, "Bcc");
    EXPECT_NE(name, "X-Evil");
  }
  EXPECT_EQ(p.header("To"), "") << "what is left is no plain address: the user fills it in";
  EXPECT_EQ(p.header("Subject"), "Warm PadBcc: victim@example.orgX-Evil: 1");
  // Looks for "Bcc: x" and not just "Bcc: ", because the subject rightly still contains "Bcc:
  // victim" as plain text.
  EXPECT_EQ(fenz::formatMailMessage(m, "me@example.com\r\nBcc: x@y.z", kBoundary, kDate).find("Bcc: x"),
            std::string::npos);
}

TEST(MailFormat, SubjectsBecomeEncodedWordsWhenTheyMust) {
  struct Case {
    std::string subject;
    bool encoded;
  } cases[] = {
      {"FenzSynth Log Report", false},
      {"Zive Rozor OREV Bank", false},
      {"Sound patch Warm%20Pad", false},
      {"Journal de bord — FenzSynth", true},
      {"Звук \"Тёплый пэд\" для синтезатора FenzSynth, версия 2.6, банк пользователя", true},
      {"🎹🎹🎹🎹🎹🎹🎹🎹🎹🎹🎹🎹🎹🎹🎹🎹🎹🎹🎹🎹🎹🎹🎹🎹🎹🎹🎹🎹🎹🎹", true},
      {"looks =?UTF-8?B?encoded?= but is not", true},
      {std::string(90, 'x'), true},  // too long for one line
      {"", false},
  };
  // Plain ASCII is encoded too if it looks like an encoded word, which a reader would otherwise
  // decode, or if it does not fit: "Subject: " and 90 characters make 99, over the 78 allowed.
  for (const Case& c : cases) {
    MailMessage m;
    m.subject = c.subject;
    const std::string text = format(m);
    expectWellFormedLines(text);
    const std::string value = parsePart(text).header("Subject");
    EXPECT_EQ(value.rfind("=?UTF-8?B?", 0) == 0, c.encoded) << c.subject;
    EXPECT_EQ(decodeHeaderValue(value), c.subject);
    // Every word is at most 75 characters and decodes to whole characters; each line within 76.
    size_t lineStart = text.find("Subject: ");
    // Relies on Date following Subject directly. The CRLF found here ends the subject's last line,
    // and nl <= end keeps that line in the measurement.
    const size_t end = text.find("\r\nDate: ");
    for (size_t nl = text.find("\r\n", lineStart); nl <= end; nl = text.find("\r\n", lineStart)) {
      EXPECT_LE(nl - lineStart, c.encoded ? 76u : 78u) << c.subject;
      lineStart = nl + 2;
    }
    if (c.encoded) {
      for (size_t at = value.find("=?"); at != std::string::npos; at = value.find("=?", at + 2)) {
        const size_t close = value.find("?=", at + 10);
        // The 10-character prefix and the closing ?= leave 63 characters, 60 in whole base64
        // groups, or 45 bytes. That is eleven 4-byte emoji and one byte over, so a word filled to
        // the brim would split a character.
        EXPECT_LE(close + 2 - at, 75u);
        const std::string word = decodeBase64(value.substr(at + 10, close - at - 10));
        // fromUtf8 replaces an incomplete sequence with U+FFFD, so a split character does not
        // survive the round trip.
        EXPECT_EQ(QString::fromUtf8(word.data(), static_cast<qsizetype>(word.size())).toStdString(), word)
            << "a word splits a character";
        // Moves past the closing ?=, since a padded word ends in "=?=", whose first two characters
        // would pass for the start of another word.
        at = close;
      }
    }
  }
}

TEST(MailFormat, QuotedPrintableCases) {
  struct Case {
    const char* text;
    const char* encoded;
  } cases[] = {
      {"plain", "plain"},
      {"a=b", "a=3Db"},
      {"trailing space \nnext", "trailing space=20\r\nnext"},
      {"tab\t\r\n", "tab=09\r\n"},
      {"mixed\rends\r\nand\n", "mixed\r\nends\r\nand\r\n"},
      {"é", "=C3=A9"},
      {"nul\x01", "nul=01"},
  };
  // CR, LF and CRLF each become one CRLF, and a space or tab is escaped only at a line end. Text
  // without a final line end gets none here; formatMailMessage adds it.
  for (const Case& c : cases) EXPECT_EQ(fenz::encodeQuotedPrintable(c.text), c.encoded) << c.text;

  // A soft break never splits an escape.
  const std::string longLine = std::string(74, 'a') + "é";
  // After 74 characters "=C3" would reach column 77, so the break comes first and the line ends at
  // 75 with its =.
  const std::string qp = fenz::encodeQuotedPrintable(longLine);
  EXPECT_EQ(qp, std::string(74, 'a') + "=\r\n=C3=A9");
  EXPECT_EQ(decodeQuotedPrintable(qp), longLine);
}

TEST(MailFormat, PlainAddresses) {
  struct Case {
    const char* address;
    bool plain;
  } cases[] = {
      {"support@example.com", true},
      {"first.last+fenz@mail.example.co.uk", true},
      {"a_b%c-d@x-y.org", true},
      {"", false},
      {"no-at-sign", false},
      {"@example.com", false},
      {"user@", false},
      {"a@b@c", false},
      {"with space@example.com", false},
      {"Name <a@example.com>", false},
      {"a@example.com, b@example.com", false},
      {"o'brien@example.com", false},
      {"-option@example.com", false},
      {"a@-example.com", false},
      {"a@example..com", false},
      {".a@example.com", false},
      {"a@exa_mple.com", false},
      {"jürgen@example.de", false},
      {"a*@example.com", false},
      {"a@example.com\r\n", false},
  };
  // One bare address passes, with no display name, list or surrounding space. An underscore is
  // accepted before the @ but not after it, and neither side may start with a hyphen.
  for (const Case& c : cases) EXPECT_EQ(fenz::isPlainMailAddress(c.address), c.plain) << c.address;
}

// The safe-name rules themselves are tested with SafeFileName; mail adds the characters the
// hand-over scripts trip on.
TEST(MailFormat, MailFileNamesAreSafeAndHoldNoQuotes) {
  struct Case {
    std::string name;
    std::string safe;
  } cases[] = {
      {"Warm Pad.fenz", "Warm Pad.fenz"},
      {"it's, \"quoted\"\\`", "it_s_ _quoted___"},
      {"../../etc/passwd", "_.._etc_passwd"},
      {".hidden.eml", "hidden.eml"},
      {"", "fallback"},
  };
  // Each replaced character gives one underscore, so the closing quote, backslash and backtick
  // become three. The fallback stands in when the name is empty.
  for (const Case& c : cases) EXPECT_EQ(fenz::mailFileName(c.name, "fallback"), c.safe) << c.name;
}

}  // namespace
