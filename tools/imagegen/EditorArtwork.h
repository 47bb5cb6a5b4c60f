#pragma once
// The sound editor's pictures (see EditorArtwork.cpp): its page buttons and a background per page.

#include <QSizeF>

class QPainter;

namespace imagegen {

// The pages that have a background, named after their forms.
enum class EditorPageArt { kOsc1, kFilter1, kAmp, kEnv, kMod1, kMod2, kMod3, kEffect1, kEffect2 };

// A page button of the phone's editor row (edit_on, edit_off) or of the tablet's button column
// (the "blue" menu buttons): the main menu's button with a bluer face.
void drawEditButton(QPainter& p, QSizeF size, bool lit);

// A page's background. The phone's covers the whole screen (480 x 320: the button row, the page
// at y 40 and the keyboard band); the tablet's covers one editor (528 or 496 x 200: the button
// column at the left and the page beside it). Each control group of the page stands on a panel
// with its caption, and the steppers' captions sit where the knobs carry their titles.
void drawEditorBackground(QPainter& p, QSizeF size, EditorPageArt page, bool tablet);

}  // namespace imagegen
