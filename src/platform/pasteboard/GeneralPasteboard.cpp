/*
 * Packs a list of pasteboard items into one QMimeData and reads it back, by coding each item's
 * index and type into a format name. The writing side stores the item count and one format per
 * representation; the reading functions check a format's index against that count or the fixed
 * limit. ClipboardPasteboard forwards to the free functions with the clipboard's current data, so
 * the same logic also works on a QMimeData with no clipboard behind it.
 */
#include "platform/pasteboard/GeneralPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>

namespace fenz {

namespace {

constexpr char kItemFormatPrefix[] = "application/x-fenz-pasteboard-item.";
constexpr int kMaxTypeLength = 128;

// Compares against ASCII ranges, so the locale has no say; the bytes of a non-ASCII character fall
// outside them and fail.
bool isPlainType(std::string_view type) {
  if (type.empty() || type.size() > static_cast<size_t>(kMaxTypeLength)) return false;
  for (char c : type) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::optional<int> parseCount(const QByteArray& text) {
  // Four digits keep n at 9999 at most, so the sum cannot overflow before the limit is checked.
  // 1024 is accepted, 1025 is not.
  if (text.isEmpty() || text.size() > 4) return std::nullopt;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n > kPasteboardMaxItems) return std::nullopt;
  return n;
}

class ClipboardPasteboard : public GeneralPasteboard {
 public:
  void setItems(const std::vector<PasteboardItem>& items) override {
    // setMimeData takes ownership, so the unique_ptr lets go of the object.
    QGuiApplication::clipboard()->setMimeData(mimeDataForItems(items).release());
  }
  std::vector<int> itemsWithType(std::string_view type) const override {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // The fenz:: is needed: the unqualified name would find this member, which hides the free
    // function.
    return data ? fenz::itemsWithType(*data, type) : std::vector<int>{};
  }
  std::vector<QByteArray> dataForType(std::string_view type, const std::vector<int>& indexes) const override {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data ? fenz::dataForType(*data, type, indexes) : std::vector<QByteArray>{};
  }
};

}  // namespace

QString pasteboardItemFormat(int index, std::string_view type) {
  return QString::fromLatin1(kItemFormatPrefix) + QString::number(index) + QLatin1Char('.') +
         QString::fromLatin1(type.data(), static_cast<qsizetype>(type.size()));
}

std::optional<std::pair<int, std::string>> parsePasteboardItemFormat(const QString& format) {
  const QString prefix = QString::fromLatin1(kItemFormatPrefix);
  if (!format.startsWith(prefix)) return std::nullopt;
  const QString rest = format.mid(prefix.size());
  // The first dot ends the index and later ones belong to the type: after the prefix,
  // 12.public.audio gives 12 and public.audio.
  const qsizetype dot = rest.indexOf(QLatin1Char('.'));
  if (dot <= 0 || dot > 4) return std::nullopt;
  int index = 0;
  for (qsizetype i = 0; i < dot; ++i) {
    const QChar c = rest.at(i);
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    index = index * 10 + (c.unicode() - '0');
  }
  // Indexes start at 0, so 1024 is already past the end, though as a count it is allowed.
  if (index >= kPasteboardMaxItems) return std::nullopt;
  const QString type = rest.mid(dot + 1);
  if (type.size() > kMaxTypeLength) return std::nullopt;
  const std::string t = type.toStdString();
  if (!isPlainType(t)) return std::nullopt;
  return std::make_pair(index, t);
}

std::unique_ptr<QMimeData> mimeDataForItems(const std::vector<PasteboardItem>& items) {
  auto data = std::make_unique<QMimeData>();
  data->setData(QString::fromLatin1(kPasteboardItemCountFormat), QByteArray::number(qsizetype(items.size())));
  for (size_t i = 0; i < items.size(); ++i)
    for (const auto& [type, bytes] : items[i].representations)
      data->setData(pasteboardItemFormat(static_cast<int>(i), type), bytes);
  return data;
}

std::vector<PasteboardItem> itemsFromMimeData(const QMimeData& data) {
  const QString countFormat = QString::fromLatin1(kPasteboardItemCountFormat);
  if (!data.hasFormat(countFormat)) return {};
  const std::optional<int> count = parseCount(data.data(countFormat).trimmed());
  if (!count) return {};
  // Sized by the count up front, so an item with no readable format stays in place as an empty one
  // and later items keep their index.
  std::vector<PasteboardItem> items(static_cast<size_t>(*count));
  for (const QString& format : data.formats()) {
    const auto parsed = parsePasteboardItemFormat(format);
    if (!parsed || parsed->first >= *count) continue;
    items[static_cast<size_t>(parsed->first)].representations.emplace_back(parsed->second, data.data(format));
  }
  return items;
}

std::vector<int> itemsWithType(const QMimeData& data, std::string_view type) {
  const QString countFormat = QString::fromLatin1(kPasteboardItemCountFormat);
  if (!data.hasFormat(countFormat)) return {};
  const std::optional<int> count = parseCount(data.data(countFormat).trimmed());
  if (!count) return {};
  // Flags by index make the result ascending and free of duplicates whatever order formats() has:
  // item 2 seen before item 0 still gives 0, 2.
  std::vector<bool> has(static_cast<size_t>(*count), false);
  for (const QString& format : data.formats()) {
    const auto parsed = parsePasteboardItemFormat(format);
    if (parsed && parsed->first < *count && parsed->second == type) has[static_cast<size_t>(parsed->first)] = true;
  }
  std::vector<int> indexes;
  for (size_t i = 0; i < has.size(); ++i)
    if (has[i]) indexes.push_back(static_cast<int>(i));
  return indexes;
}

std::vector<QByteArray> dataForType(const QMimeData& data, std::string_view type, const std::vector<int>& indexes) {
  std::vector<QByteArray> out;
  if (!isPlainType(type)) return out;
  for (int i : indexes) {
    // The result carries no indexes, so a skipped entry shifts the later ones; a repeated index
    // yields its data again.
    if (i < 0 || i >= kPasteboardMaxItems) continue;
    const QString format = pasteboardItemFormat(i, type);
    if (data.hasFormat(format)) out.push_back(data.data(format));
  }
  return out;
}

std::unique_ptr<GeneralPasteboard> makeSystemPasteboard() {
  return std::make_unique<ClipboardPasteboard>();
}

}  // namespace fenz
