#include "ui/kvz/KVZTextView.h"

#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

// Selects the one character before the final newline and brings it into view; a text that is only
// the newline does not scroll.
void scrollToEnd(QPlainTextEdit* view) {
  const int length = view->document()->characterCount() - 1;  // the document's own end mark excluded
  if (length < 2) return;
  QTextCursor cursor(view->document());
  cursor.setPosition(length - 2);
  cursor.setPosition(length - 1, QTextCursor::KeepAnchor);
  view->setTextCursor(cursor);
  view->ensureCursorVisible();
}

QString utf8(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

void KVZAppendText(QPlainTextEdit* view, std::string_view line) {
  if (!view) return;
  QTextCursor end(view->document());
  end.movePosition(QTextCursor::End);
  end.insertText(utf8(line) + QLatin1Char('\n'));
  scrollToEnd(view);
}

void KVZReplaceText(QPlainTextEdit* view, std::string_view line) {
  if (!view) return;
  view->setPlainText(utf8(line) + QLatin1Char('\n'));
  scrollToEnd(view);
}
