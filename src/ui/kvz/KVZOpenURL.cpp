/*
 * Hands a URL to the desktop, turning away invalid or empty ones first.
 */
#include "ui/kvz/KVZOpenURL.h"

#include <QDesktopServices>
#include <QUrl>

#include "common/FenzLog.h"

bool KVZOpenURL(const QUrl& url) {
  if (!url.isValid() || url.isEmpty()) return false;
  const bool opened = QDesktopServices::openUrl(url);
  if (!opened) FenzLog("Cannot open %s", url.toEncoded().constData());
  return opened;
}

bool KVZOpenURL(std::string_view url) {
  // Strict parsing makes a malformed address invalid, so the other overload returns false.
  return KVZOpenURL(QUrl(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())), QUrl::StrictMode));
}
