#include "ui/lists/MediaListItem.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QString>

namespace fenz::ui {

MediaListItem::MediaListItem(std::string name, Clock::time_point date)
    : ListItem(std::move(name), mediaListDateText(date, QLocale()), ""), date_(date) {}

MediaListItem::MediaListItem(std::string name, Clock::time_point date, float secs, int type)
    : ListItem(std::move(name), mediaListDateText(date, QLocale()), mediaListLengthText(secs)),
      date_(date),
      secs_(secs),
      type_(type) {}

std::string mediaListDateText(MediaListItem::Clock::time_point date, const QLocale& locale) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms);
  // A medium date: the day, the month's short name and the year, in the locale's words.
  const QString day = locale.toString(local.date(), QStringLiteral("d MMM yyyy"));
  // A short time without seconds, also where the locale's short form has them (the C locale's).
  QString time = locale.timeFormat(QLocale::ShortFormat);
  time.remove(QRegularExpression(QStringLiteral("[:.]ss?")));
  return (day + QLatin1Char(' ') + locale.toString(local.time(), time)).toStdString();
}

std::string mediaListLengthText(float secs) {
  return (QString::number(static_cast<double>(secs), 'f', 1) + QStringLiteral(" sec")).toStdString();
}

}  // namespace fenz::ui
