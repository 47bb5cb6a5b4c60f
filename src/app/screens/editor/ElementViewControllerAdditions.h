#pragma once
// What every parameter page can do besides its parameters: lay the About page over the main
// screen, or take it away. The main screen keeps the one About page; a page without a main screen
// does nothing.

class ElementViewController;
class QObject;

void showAbout(ElementViewController& page, QObject* sender);
void hideAbout(ElementViewController& page, QObject* sender);
