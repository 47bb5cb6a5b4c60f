/*
 * Checks how pasteboard items are carried as formats of one QMimeData and read back from it. One
 * format holds the item count, and each representation has a format named after its item's index
 * and type. The first tests work on such objects directly, built from items or with formats set by
 * hand. The last one goes through the system clipboard: it splits a file into pieces, copies them,
 * reads them back by index and joins them.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <memory>
#include <string>
#include <vector>

#include "platform/pasteboard/GeneralPasteboard.h"
#include "platform/pasteboard/PasteboardItems.h"

namespace {

using fenz::PasteboardItem;

PasteboardItem item(std::vector<std::pair<std::string, QByteArray>> reps) {
  return PasteboardItem{std::move(reps)};
}

QString countFormat() {
  return QString::fromLatin1(fenz::kPasteboardItemCountFormat);
}

TEST(GeneralPasteboard, ItemFormatsNameTheirIndexAndTypeAndRefuseAnythingElse) {
  EXPECT_EQ(fenz::pasteboardItemFormat(3, "public.audio"),
            QStringLiteral("application/x-fenz-pasteboard-item.3.public.audio"));
  const auto parsed =
      fenz::parsePasteboardItemFormat(QStringLiteral("application/x-fenz-pasteboard-item.12.public.audio"));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->first, 12);
  EXPECT_EQ(parsed->second, "public.audio");
  // These break the format in its prefix, its index or its type. Index 1024 is refused, so valid
  // indexes end below it.
  for (const char* bad :
       {"text/plain", "application/x-fenz-pasteboard-item.", "application/x-fenz-pasteboard-item.x.a",
        "application/x-fenz-pasteboard-item..public.audio",
        "application/x-fenz-pasteboard-item.99999.public.audio",  // past the item limit
        "application/x-fenz-pasteboard-item.1024.public.audio", "application/x-fenz-pasteboard-item.-1.public.audio",
        "application/x-fenz-pasteboard-item.1.",  // no type
        "application/x-fenz-pasteboard-item.1.public audio", "application/x-fenz-pasteboard-item.1.a/b"})
    EXPECT_FALSE(fenz::parsePasteboardItemFormat(QString::fromLatin1(bad))) << bad;
}

TEST(GeneralPasteboard, ItemsTravelInOneMimeObjectInOrderWithTheirTypes) {
  const std::vector<PasteboardItem> items = {
      item({{"public.audio", QByteArray("first")}, {"public.text", QByteArray("label")}}),
      item({{"public.text", QByteArray("no audio here")}}),
      item({{"public.audio", QByteArray()}}),  // an empty piece is a piece
      item({{"public.audio", QByteArray("last")}}),
  };
  const std::unique_ptr<QMimeData> data = fenz::mimeDataForItems(items);
  // Item 1 has no audio representation and is skipped, while item 2 counts although its audio is
  // empty: having the type decides, not the size.
  EXPECT_EQ(fenz::itemsWithType(*data, "public.audio"), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(fenz::itemsWithType(*data, "public.text"), (std::vector<int>{0, 1}));
  EXPECT_TRUE(fenz::itemsWithType(*data, "public.image").empty());
  EXPECT_EQ(fenz::dataForType(*data, "public.audio", {0, 2, 3}),
            (std::vector<QByteArray>{"first", QByteArray(), "last"}));
  // An index without that type is left out rather than read as empty.
  EXPECT_EQ(fenz::dataForType(*data, "public.audio", {1, 3}), (std::vector<QByteArray>{"last"}));

  const std::vector<PasteboardItem> back = fenz::itemsFromMimeData(*data);
  ASSERT_EQ(back.size(), items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    // Both sides are sorted copies, because the order of the representations within an item is not
    // part of what must survive. The order of the items is, so they are compared index by index.
    auto a = items[i].representations, b = back[i].representations;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b) << "item " << i;
  }
}

TEST(GeneralPasteboard, AClipboardOfAnotherKindOrWithABadCountHoldsNoItems) {
  QMimeData plain;
  plain.setText(QStringLiteral("just text"));
  EXPECT_TRUE(fenz::itemsWithType(plain, "public.audio").empty());
  EXPECT_TRUE(fenz::itemsFromMimeData(plain).empty());

  // Item 0 is present each time, so only the unusable count can make the result empty.
  for (const char* count : {"", "-1", "99999", "1025", "two", "1 2"}) {
    QMimeData data;
    data.setData(countFormat(), QByteArray(count));
    data.setData(fenz::pasteboardItemFormat(0, "public.audio"), "x");
    EXPECT_TRUE(fenz::itemsWithType(data, "public.audio").empty()) << '"' << count << '"';
  }
  // Items past the count are not the copy's.
  QMimeData data;
  data.setData(countFormat(), "1");
  data.setData(fenz::pasteboardItemFormat(0, "public.audio"), "a");
  data.setData(fenz::pasteboardItemFormat(5, "public.audio"), "stray");
  EXPECT_EQ(fenz::itemsWithType(data, "public.audio"), (std::vector<int>{0}));
}

// Needs a QGuiApplication to exist already, since the clipboard belongs to it.
TEST(GeneralPasteboard, TheSystemClipboardCarriesAFileSplitIntoItems) {
  // One full piece and 1000 bytes more, so the split gives two items, indexes 0 and 1.
  const std::string file(fenz::kPasteboardItemBytes + 1000, 'w');
  std::vector<PasteboardItem> items;
  // The pieces are views into file, and QByteArray copies their bytes into the items.
  for (std::string_view piece : fenz::splitPasteboardItems(file))
    items.push_back(
        item({{fenz::kPasteboardAudioType, QByteArray(piece.data(), static_cast<qsizetype>(piece.size()))}}));
  const std::unique_ptr<fenz::GeneralPasteboard> pasteboard = fenz::makeSystemPasteboard();
  pasteboard->setItems(items);

  const std::vector<int> indexes = pasteboard->itemsWithType(fenz::kPasteboardAudioType);
  ASSERT_EQ(indexes, (std::vector<int>{0, 1}));
  const std::vector<QByteArray> data = pasteboard->dataForType(fenz::kPasteboardAudioType, indexes);
  // These views point into the arrays in data, which must stay alive and unchanged until the join
  // is done.
  std::vector<std::string_view> pieces;
  for (const QByteArray& d : data) pieces.emplace_back(d.constData(), static_cast<size_t>(d.size()));
  std::string joined;
  ASSERT_TRUE(fenz::joinPasteboardItems(pieces, &joined));
  // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of text.
  EXPECT_TRUE(joined == file);

  // Whatever else copies next replaces the items.
  QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
  EXPECT_TRUE(pasteboard->itemsWithType(fenz::kPasteboardAudioType).empty());
}

}  // namespace
