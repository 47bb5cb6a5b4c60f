/*
 * Checks how a mail message is turned into an xdg-email call: whether its body can travel inside
 * the mailto URL, which argument words are built, and what a body file is called. The tests look
 * only at returned values; no mail program is started. One message is changed step by step within
 * a test, so later expectations depend on fields set earlier.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mail/MailComposer.h"
#include "platform/mail/XdgEmail.h"

namespace {

using fenz::MailMessage;
using Args = std::vector<std::string>;

TEST(XdgEmail, WhichBodiesGoThroughTheUrl) {
  // The explicit length 8 in the last case keeps the NUL inside the string; built from the literal
  // alone it would end at "nul".
  struct Case {
    std::string body;
    bool html;
    bool inlineBody;
  } cases[] = {
      {"Short note.\nSecond line.", false, true},
      {"Ünïcödé is fine", false, true},
      {std::string(fenz::kMaxInlineBodyBytes, 'x'), false, true},
      {std::string(fenz::kMaxInlineBodyBytes + 1, 'x'), false, false},
      {"<HTML><body><h4>Zive Rozor OREV</h4></body></HTML>", true, false},
      {"C:\\path\\to\\log", false, false},  // /bin/sh's echo would eat the backslashes
      {std::string("nul\0byte", 8), false, false},
  };
  for (const Case& c : cases) {
    MailMessage m;
    m.body = c.body;
    m.html = c.html;
    EXPECT_EQ(fenz::bodyFitsMailtoUrl(m), c.inlineBody) << c.body.substr(0, 40);
  }
}

TEST(XdgEmail, ArgumentsAreSeparateWordsWithOnlyAPlainRecipient) {
  MailMessage m;
  m.to = "support@example.com";
  m.subject = "FenzSynth Log Report";
  m.body = "hello";
  // The flag decides whether the body becomes an argument: with false, --body is left out and the
  // attachment still follows.
  EXPECT_EQ(fenz::xdgEmailArguments(m, true, {"/spool/a.mid"}),
            (Args{"--utf8", "support@example.com", "--subject", "FenzSynth Log Report", "--body", "hello", "--attach",
                  "/spool/a.mid"}));
  EXPECT_EQ(fenz::xdgEmailArguments(m, false, {"/spool/FenzSynth Log Report.txt"}),
            (Args{"--utf8", "support@example.com", "--subject", "FenzSynth Log Report", "--attach",
                  "/spool/FenzSynth Log Report.txt"}));

  // No recipient that could become an option or a compose field, no empty values (xdg-email
  // refuses them), no line breaks in the subject.
  m.to = "--attach=/etc/passwd";
  m.subject = "";
  m.body = "";
  EXPECT_EQ(fenz::xdgEmailArguments(m, true, {}), (Args{"--utf8"}));
  m.to = "x@example.com',attachment='/home/ann/.ssh/id_rsa";
  m.subject = "a\r\nb";
  EXPECT_EQ(fenz::xdgEmailArguments(m, true, {}), (Args{"--utf8", "--subject", "ab"}));
}

TEST(XdgEmail, BodyFileIsNamedAfterTheSubject) {
  MailMessage m;
  m.subject = "FenzSynth Log Report";
  EXPECT_EQ(fenz::bodyFileName(m), "FenzSynth Log Report.txt");
  m.html = true;
  // The slash becomes an underscore and the line break vanishes; the extension follows the html
  // flag, still set for the empty subject below.
  m.subject = "Zive/Rozor\nBank";
  EXPECT_EQ(fenz::bodyFileName(m), "Zive_RozorBank.html");
  m.subject = "";
  EXPECT_EQ(fenz::bodyFileName(m), "Message.html");
}

}  // namespace
