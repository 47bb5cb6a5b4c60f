/*
 * Checks that appending and replacing text in a plain text edit end it with a newline and select
 * the last character before it, which brings the end into view.
 */
#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include "ui/kvz/KVZTextView.h"

namespace {

TEST(KVZTextView, AppendEndsWithANewlineAndShowsTheLastCharacterBeforeIt) {
  QPlainTextEdit view;
  KVZAppendText(&view, "abc");
  EXPECT_EQ(view.toPlainText(), "abc\n");
  // The range starting at length - 2, one character long: the "c".
  EXPECT_EQ(view.textCursor().selectionStart(), 2);
  EXPECT_EQ(view.textCursor().selectedText(), "c");
  KVZAppendText(&view, "de");
  EXPECT_EQ(view.toPlainText(), "abc\nde\n");
  // The text now has 7 characters, so the selection starts at 5, the "e".
  EXPECT_EQ(view.textCursor().selectedText(), "e");
}

TEST(KVZTextView, ReplaceKeepsOnlyTheNewLine) {
  QPlainTextEdit view;
  KVZAppendText(&view, "old");
  KVZReplaceText(&view, "Ünïcode");
  EXPECT_EQ(view.toPlainText(), QString::fromUtf8("Ünïcode\n"));
  EXPECT_EQ(view.textCursor().selectedText(), "e");
}

TEST(KVZTextView, ATextOfOnlyTheNewlineDoesNotScroll) {
  QPlainTextEdit view;
  KVZReplaceText(&view, "");
  EXPECT_EQ(view.toPlainText(), "\n");
  // With a length of 1 the start would be -1, so nothing is selected.
  EXPECT_FALSE(view.textCursor().hasSelection());
}

}  // namespace
