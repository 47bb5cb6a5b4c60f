/*
 * Splits a title into grapheme clusters and drops whole clusters from its end until the caller's
 * test accepts it.
 */
#include "ui/lcd/TitleShortening.h"

#include <QTextBoundaryFinder>

namespace fenz::ui {

namespace {
constexpr qsizetype kMinShortened = 7;
const QString kEllipsis = QStringLiteral("...");
}  // namespace

QStringList graphemeClusters(const QString& text) {
  QStringList out;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype start = 0;
  for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary()) {
    if (at > start) out.push_back(text.mid(start, at - start));
    start = at;
  }
  return out;
}

QString shortenTitle(const QString& title, const std::function<bool(const QString&)>& fits) {
  QStringList chars = graphemeClusters(title);
  // The length is checked first, so a short title comes back whole even when it does not fit.
  if (chars.size() < kMinShortened || fits(title)) return title;
  // The last three characters become the three dots.
  chars.resize(chars.size() - 3);
  QString shortened = chars.join(QString()) + kEllipsis;
  // The dots count towards the length: 8 characters become 5 and the dots, then 4, then 3, where
  // the loop stops at 6 in all.
  while (chars.size() + 3 >= kMinShortened && !fits(shortened)) {
    chars.removeLast();
    shortened = chars.join(QString()) + kEllipsis;
  }
  return shortened;
}

}  // namespace fenz::ui
