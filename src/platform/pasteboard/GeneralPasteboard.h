#pragma once
// The general pasteboard: what one program copies and another pastes, as a list of items, each
// holding its data under one or more type identifiers ("public.audio"). On Linux it is the
// desktop's clipboard (QClipboard), which carries one MIME data object: the items travel in it
// under formats of our own, so any number of them survive a copy between two programs:
//   "application/x-fenz-pasteboard-items"                 the number of items, in decimal
//   "application/x-fenz-pasteboard-item.<index>.<type>"   item <index>'s data for <type>
// The clipboard is outside input: a count or an index past the limits, or a type that is not a
// plain identifier, is ignored.

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QMimeData;

namespace fenz {

struct PasteboardItem {
  std::vector<std::pair<std::string, QByteArray>> representations;  // type identifier, data
};

inline constexpr char kPasteboardItemCountFormat[] = "application/x-fenz-pasteboard-items";
// The most items a pasteboard is read with: enough for a paste of kPasteboardMaxBytes.
inline constexpr int kPasteboardMaxItems = 1024;

// The format of item index's data for type.
QString pasteboardItemFormat(int index, std::string_view type);
// A format back as its index and type; none for any other format or a type that is not a plain
// identifier (letters, digits, ".", "-", "_", at most 128 characters).
std::optional<std::pair<int, std::string>> parsePasteboardItemFormat(const QString& format);

// The items as one MIME data object, and back. A clipboard without our count holds no items.
std::unique_ptr<QMimeData> mimeDataForItems(const std::vector<PasteboardItem>& items);
std::vector<PasteboardItem> itemsFromMimeData(const QMimeData& data);
// The same questions as the pasteboard's below, of a MIME data object: only the data asked for is
// fetched (from another program, each format is a round trip through the display server).
std::vector<int> itemsWithType(const QMimeData& data, std::string_view type);
std::vector<QByteArray> dataForType(const QMimeData& data, std::string_view type, const std::vector<int>& indexes);

class GeneralPasteboard {
 public:
  virtual ~GeneralPasteboard() = default;
  // Replaces what the pasteboard holds.
  virtual void setItems(const std::vector<PasteboardItem>& items) = 0;
  // The items that hold type, by index in order; empty when none does.
  virtual std::vector<int> itemsWithType(std::string_view type) const = 0;
  // Their data for type, in the order of indexes; an index that holds no such data is left out.
  virtual std::vector<QByteArray> dataForType(std::string_view type, const std::vector<int>& indexes) const = 0;
};

// The desktop's clipboard (the application's QClipboard); needs a QGuiApplication.
std::unique_ptr<GeneralPasteboard> makeSystemPasteboard();

}  // namespace fenz
