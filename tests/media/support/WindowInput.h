#pragma once
// Clicks and typing in a real window, as a user gives them: through the X server with xdotool when
// it is installed, else through the platform plugin's mouse and key handling. The test defines
// QTEST_QPA_MOUSE_HANDLING before it includes QTest.

#include <gtest/gtest.h>

#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

namespace fenz::test {

inline QString xdotool() {
  static const QString path = QStandardPaths::findExecutable("xdotool");
  return path;
}

// A click in the middle of the widget.
inline void click(QWidget* w) {
  ASSERT_NE(w, nullptr);
  const QPoint at = w->mapToGlobal(QPoint(w->width() / 2, w->height() / 2));
  if (!xdotool().isEmpty()) {
    // Without --sync: it waits for a motion that never comes when the pointer is there already.
    QProcess::execute(xdotool(), {"mousemove", QString::number(at.x()), QString::number(at.y())});
    QTest::qWait(30);
    QProcess::execute(xdotool(), {"mousedown", "1"});
    QTest::qWait(60);
    QProcess::execute(xdotool(), {"mouseup", "1"});
  } else {
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
  }
  QTest::qWait(60);
}

// The focused field's text replaced by text, and Return.
inline void type(QWidget* field, const QString& text) {
  if (!xdotool().isEmpty()) {
    QProcess::execute(xdotool(), {"key", "ctrl+a"});
    QProcess::execute(xdotool(), {"type", "--delay", "20", text});
    QProcess::execute(xdotool(), {"key", "Return"});
  } else {
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
  }
  QTest::qWait(100);
}

}  // namespace fenz::test
