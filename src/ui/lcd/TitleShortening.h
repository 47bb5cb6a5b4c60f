#pragma once
// Shortening a left-aligned LCD title that runs past the face: with at least 7 characters, its
// last three become "...", and then one more character at a time goes from before the "..." until
// the title fits or has fewer than 7 characters. A character is a grapheme cluster, so an accented
// letter, an emoji or a Hangul syllable is never cut in two.

#include <QString>
#include <QStringList>
#include <functional>

namespace fenz::ui {

// text split into its grapheme clusters.
QStringList graphemeClusters(const QString& text);

// The title, shortened until fits(title) holds or it has fewer than 7 characters.
QString shortenTitle(const QString& title, const std::function<bool(const QString&)>& fits);

}  // namespace fenz::ui
