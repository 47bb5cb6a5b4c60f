/*
 * Both calls find the main screen from the page and pass the page to the main screen's About
 * controller; the sender is not used.
 */
#include "app/screens/editor/ElementViewControllerAdditions.h"

#include "app/main/MainViewController.h"
#include "ui/page/ElementViewController.h"
#include "ui/views/AboutViewController.h"

namespace {

AboutViewController* aboutOf(ElementViewController& page) {
  // A page with another kind of main controller, or none, yields null.
  auto* main = dynamic_cast<MainViewController*>(page.mainViewController());
  return main ? main->aboutViewController() : nullptr;
}

}  // namespace

void showAbout(ElementViewController& page, QObject*) {
  if (AboutViewController* about = aboutOf(page)) about->showAbout(&page);
}

void hideAbout(ElementViewController& page, QObject*) {
  if (AboutViewController* about = aboutOf(page)) about->hideAbout(&page);
}
