#pragma once
// UTF-8 helpers for names that travel through fixed-size fields.

#include <cstddef>
#include <string_view>

// The longest prefix of text of at most maxBytes bytes that does not end inside a UTF-8 sequence.
size_t FenzUtf8Prefix(std::string_view text, size_t maxBytes);
