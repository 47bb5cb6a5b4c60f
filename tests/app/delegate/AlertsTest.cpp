/*
 * Shows alerts on a plain parent widget and reads the result back from the QMessageBox children
 * that Qt builds there. Clicking a box's front button answers that alert and lets the next waiting
 * one appear, so the flood test alternates between looking at the visible box and clicking it.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QWidget>

#include "app/delegate/Alerts.h"

namespace {

// Events are processed first so that pending shows and closes take effect. An answered box may
// still be a child of the window, so the visible ones are picked out.
QList<QMessageBox*> shownBoxes(QWidget& window) {
  QCoreApplication::processEvents();
  QList<QMessageBox*> shown;
  for (QMessageBox* b : window.findChildren<QMessageBox*>())
    if (b->isVisible()) shown << b;
  return shown;
}

// The label is found by the object name Qt gives it. The box must have an informative text, or
// there is no label to read.
QString informativeText(QMessageBox* box) {
  return box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))->text();
}

// A file or sound name from outside reaches the message as it is written, never as markup.
TEST(MessageBoxAlerts, NamesFromOutsideShowAsPlainText) {
  QWidget window;
  fenz::MessageBoxAlerts alerts(&window);
  // No button has the index -2, so the value stays put if the callback is not run.
  int pressed = -2;
  alerts.show(
      {QStringLiteral("<b>Title</b>"), QStringLiteral("\u201C<img src=x>.fenz\u201D is damaged."), {}, [&](int b) {
         pressed = b;
       }});
  auto* box = window.findChild<QMessageBox*>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->textFormat(), Qt::PlainText);
  auto* info = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->textFormat(), Qt::PlainText);
  EXPECT_EQ(info->text(), QStringLiteral("\u201C<img src=x>.fenz\u201D is damaged."));
  // The alert names no buttons, yet its box has one to click, and that click reports index 0.
  box->buttons().front()->click();
  EXPECT_EQ(pressed, 0);
}

// 300 damaged links sent to the running copy: one box, the rest counted into it; an alert of
// another title, and one that wants an answer, wait their turn.
TEST(MessageBoxAlerts, OneAtATimeAndAFloodIsCounted) {
  QWidget window;
  window.show();
  fenz::MessageBoxAlerts alerts(&window);
  for (int i = 0; i < 300; ++i) alerts.show({"Cannot open the link", QString("link %1").arg(i), {}, nullptr});
  int answered = -2;
  alerts.show({"Cannot import a file", "take.wav", {}, nullptr});
  alerts.show({"SoundCloud Authentication", "launch?", {"Launch"}, [&](int b) { answered = b; }});
  // Counted into the waiting "take.wav" alert of the same title, although an alert of another
  // title was queued in between.
  alerts.show({"Cannot import a file", "take1.wav", {}, nullptr});

  QList<QMessageBox*> shown = shownBoxes(window);
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(informativeText(shown[0]), "link 0\n\n(and 299 more)");
  shown[0]->buttons().front()->click();

  shown = shownBoxes(window);
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0]->windowTitle(), "Cannot import a file");
  EXPECT_EQ(informativeText(shown[0]), "take.wav\n\n(and 1 more)");
  shown[0]->buttons().front()->click();

  shown = shownBoxes(window);
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0]->windowTitle(), "SoundCloud Authentication");
  shown[0]->buttons().front()->click();
  EXPECT_EQ(answered, 0);
  EXPECT_TRUE(shownBoxes(window).isEmpty());

  // The queue is empty by now, so the count starts afresh and the text carries no "more" line.
  alerts.show({"Cannot open the link", "again", {}, nullptr});
  shown = shownBoxes(window);
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(informativeText(shown[0]), "again");
}

}  // namespace
