#pragma once
// Opens a web address in the user's browser. Answers whether the desktop took it.

#include <string_view>

class QUrl;

bool KVZOpenURL(const QUrl& url);
bool KVZOpenURL(std::string_view url);
