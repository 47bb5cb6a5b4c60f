#pragma once
// The text-view additions of the on-screen log: the text always ends in a newline, and the last
// character before it is scrolled into view.

#include <string_view>

class QPlainTextEdit;

// text := text + line + "\n"; then scrolls.
void KVZAppendText(QPlainTextEdit* view, std::string_view line);
// text := line + "\n"; then scrolls.
void KVZReplaceText(QPlainTextEdit* view, std::string_view line);
