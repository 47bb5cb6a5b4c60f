/*
 * Checks a line edit in LCD style: when it accepts Return, and its colour, font, frame and
 * keyboard hint.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "ui/lcd/DigiColor.h"
#include "ui/lcd/DigiField.h"

namespace {

TEST(DigiField, ReturnIsTakenOnlyWhenTheFieldHoldsText) {
  DigiField field;
  int returns = 0;
  QObject::connect(&field, &QLineEdit::returnPressed, [&] { ++returns; });
  // The field is still empty. A plain QLineEdit would emit returnPressed here, so the field has to
  // hold it back.
  QTest::keyClick(&field, Qt::Key_Return);
  EXPECT_EQ(returns, 0);
  QTest::keyClicks(&field, "Pad");
  QTest::keyClick(&field, Qt::Key_Return);
  EXPECT_EQ(returns, 1);
}

TEST(DigiField, DrawsInTheLcdColoursWithoutAFrame) {
  DigiField field;
  EXPECT_EQ(field.palette().color(QPalette::Text), DigiColor::foregroundColor());
  EXPECT_FALSE(field.hasFrame());
  EXPECT_TRUE(field.font().bold());
  EXPECT_TRUE(field.inputMethodHints() & Qt::ImhNoAutoUppercase);
}

}  // namespace
