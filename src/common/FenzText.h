#pragma once
// UTF-8 helpers for names that travel through fixed-size fields, and for names and texts from
// outside that reach a terminal or a log line.

#include <cstddef>
#include <string>
#include <string_view>

// The longest prefix of text of at most maxBytes bytes that does not end inside a UTF-8 sequence.
size_t FenzUtf8Prefix(std::string_view text, size_t maxBytes);

// The length of the valid UTF-8 character at text[i]: 1 for ASCII, 2..4, or 0 where the bytes there
// are not valid UTF-8 (overlong forms, surrogates and code points past U+10FFFF are not).
size_t FenzUtf8CharLength(std::string_view text, size_t i);

// The text with every byte that a terminal could act on written as "\xNN": the C0 controls
// (ESC, CR, LF, BEL, ...), DEL, the C1 controls (U+0080..U+009F) and every byte that is not part
// of valid UTF-8. Printable ASCII and valid UTF-8 characters stay as they are, so a name shows as
// it was typed but can never move the cursor, retitle or clear the terminal, or forge a log line.
std::string FenzPrintable(std::string_view text);
