#include <gtest/gtest.h>

#include "ui/lcd/TitleShortening.h"

namespace {

using fenz::ui::graphemeClusters;
using fenz::ui::shortenTitle;

// Fits when the title has at most n characters.
auto atMost(qsizetype n) {
  return [n](const QString& s) { return graphemeClusters(s).size() <= n; };
}

TEST(TitleShortening, AnAsciiTitleLosesCharactersBeforeTheDotsUntilItFits) {
  EXPECT_EQ(shortenTitle("Resonance Peak", atMost(10)), "Resonan...");
  EXPECT_EQ(shortenTitle("Resonance Peak", atMost(14)), "Resonance Peak");
  // Never below six characters: three and the dots.
  EXPECT_EQ(shortenTitle("Resonance Peak", atMost(2)), "Res...");
  // Fewer than seven characters stay whole, even when they do not fit.
  EXPECT_EQ(shortenTitle("Cutoff", atMost(2)), "Cutoff");
  EXPECT_EQ(shortenTitle("Release", atMost(2)), "Rel...");
}

TEST(TitleShortening, ANonAsciiTitleIsCutBetweenWholeCharacters) {
  // "é" as e + combining acute, "ü" precomposed, a flag (two code points), Hangul and an emoji
  // outside the basic plane: each one character.
  const QString title = QString::fromUtf8("Ve\u0301lo\u00fc\U0001F1E9\U0001F1EA\uD55C\U0001F3B9 Pad");
  const QStringList chars = graphemeClusters(title);
  ASSERT_EQ(chars.size(), 12);
  EXPECT_EQ(chars[1], QString::fromUtf8("e\u0301"));
  EXPECT_EQ(chars[5], QString::fromUtf8("\U0001F1E9\U0001F1EA"));
  for (qsizetype n = 6; n <= 11; ++n) {
    const QString s = shortenTitle(title, atMost(n));
    EXPECT_EQ(graphemeClusters(s).size(), n);
    EXPECT_TRUE(s.endsWith("..."));
    EXPECT_TRUE(title.startsWith(s.chopped(3))) << "cut inside a character at " << n;
    // Back to UTF-8 and again: nothing was split.
    EXPECT_EQ(QString::fromUtf8(s.toUtf8()), s);
  }
  EXPECT_EQ(shortenTitle(title, atMost(9)), QString::fromUtf8("Ve\u0301lo\u00fc\U0001F1E9\U0001F1EA..."));
}

}  // namespace
