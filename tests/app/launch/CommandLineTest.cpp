/*
 * Passes argument lists, without a program name, to parseCommandLine and checks the fields of the
 * result. An empty error means the line was accepted; otherwise the error is a single line of text
 * ready to print.
 */
#include <gtest/gtest.h>

#include "app/launch/CommandLine.h"

namespace {

using fenz::parseCommandLine;

TEST(CommandLine, OptionsAndTheArgument) {
  // The rows cover both spellings of an option with a value, options before and after each other,
  // and a lone dash, which is an argument and not an option.
  struct Case {
    QStringList args;
    bool phone;
    const char* midi;
    const char* argument;
  } cases[] = {
      {{}, false, "", ""},
      {{"--phone"}, true, "", ""},
      {{"--midi", "jack", "a.fenz"}, false, "jack", "a.fenz"},
      {{"--midi=none", "--phone"}, true, "none", ""},
      {{"fenzmidi://name=x___patch=y"}, false, "", "fenzmidi://name=x___patch=y"},
      {{"--", "--phone"}, false, "", "--phone"},  // a file that begins with dashes
      {{"-"}, false, "", "-"},
  };
  for (const Case& c : cases) {
    const auto cl = parseCommandLine(c.args);
    EXPECT_TRUE(cl.error.isEmpty()) << c.args.join(' ').toStdString() << ": " << cl.error.toStdString();
    EXPECT_EQ(cl.phone, c.phone) << c.args.join(' ').toStdString();
    // An unset QString equals an empty one, so "" here means that no value was given.
    EXPECT_EQ(cl.midi, QString(c.midi));
    EXPECT_EQ(cl.argument, QString(c.argument));
  }
  EXPECT_TRUE(parseCommandLine({"--help"}).help);
  EXPECT_TRUE(parseCommandLine({"--version"}).version);
  EXPECT_FALSE(parseCommandLine({"--", "--version"}).version);
}

TEST(CommandLine, UsageErrorsAreOneLine) {
  // In order: a missing value, a value outside the accepted ones, an unknown option, and a second
  // argument where one is allowed.
  const QStringList cases[] = {{"--midi"}, {"--midi", "coremidi"}, {"--tablet"}, {"a.fenz", "b.fenz"}};
  for (const QStringList& args : cases) {
    const auto cl = parseCommandLine(args);
    EXPECT_FALSE(cl.error.isEmpty()) << args.join(' ').toStdString();
    EXPECT_FALSE(cl.error.contains('\n'));
  }
}

// What an error line echoes of the command line cannot move the cursor or retitle the terminal.
TEST(CommandLine, ErrorsEscapeWhatTheyEcho) {
  // Control bytes become four visible characters, as 0x07 becomes \x07, with two upper-case hex
  // digits; printable ones such as "]0;" pass unchanged.
  const struct {
    QStringList args;
    const char* error;
  } cases[] = {
      {{QStringLiteral("--bad\x1B]0;owned\x07")}, "unknown option --bad\\x1B]0;owned\\x07"},
      {{"--midi", QStringLiteral("jack\x1B[2J")}, "--midi needs alsa, jack or none, not \"jack\\x1B[2J\""},
      {{QStringLiteral("--midi=\r\nnone")}, "--midi needs alsa, jack or none, not \"\\x0D\\x0Anone\""},
  };
  for (const auto& c : cases) EXPECT_EQ(parseCommandLine(c.args).error.toStdString(), c.error);
}

}  // namespace
