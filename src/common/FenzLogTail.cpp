// The log report's sentence tail. Apart from the log writer so that code which only logs does
// not pull ICU into its link.
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>
#include <vector>

#include "common/FenzLog.h"

std::optional<std::string> FenzGetLogFromFile(int n) {
  std::optional<std::string> bytes = FenzLogReadTail();
  if (!bytes) return std::nullopt;
  if (n <= 0 || bytes->empty()) return std::string();

  // fromUTF8 replaces each malformed sequence with U+FFFD, so one stray byte costs one character.
  const icu::UnicodeString text =
      icu::UnicodeString::fromUTF8(icu::StringPiece(bytes->data(), static_cast<int32_t>(bytes->size())));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createSentenceInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !it) return bytes;
  it->setText(text);
  std::vector<int32_t> starts;
  for (int32_t b = it->first(); b != icu::BreakIterator::DONE; b = it->next()) starts.push_back(b);
  if (!starts.empty()) starts.pop_back();  // the end of the text starts no sentence
  const size_t count = starts.size();
  const int32_t from = count > static_cast<size_t>(n) ? starts[count - static_cast<size_t>(n)] : 0;
  std::string out;
  text.tempSubString(from).toUTF8String(out);
  return out;
}
