#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QWidget>

#include "app/delegate/Alerts.h"

namespace {

// A file or sound name from outside reaches the message as it is written, never as markup.
TEST(MessageBoxAlerts, NamesFromOutsideShowAsPlainText) {
  QWidget window;
  fenz::MessageBoxAlerts alerts(&window);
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
  box->buttons().front()->click();
  EXPECT_EQ(pressed, 0);
}

}  // namespace
