#include "convert/conversion.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <string>

#include "convert/pages/conversion_stream.h"
#include "convert/pages/page_layout.h"
#include "convert/pages/page_writer.h"
#include "text/numbers.h"

namespace calvane {

namespace {

// A page-shape field from its box's text: below 1 (with the tolerance) or
// truncating below 1 is refused with the field's own message. A value of
// 2^31 or more would wrap around in the truncation and could come out as a
// small, plausible count; no such page fits in memory, so it is refused as
// too large instead.
std::variant<int32_t, Refusal> readShapeField(std::string_view text,
                                              std::string_view belowOne,
                                              InputField field) {
  const double x = toNumber(text);
  if (x - 1 < -kTolerance) return Refusal{belowOne, field};
  if (std::trunc(x) >= 2147483648.0) {
    return Refusal{messages::kPagesTooLarge, field};
  }
  const int32_t value = truncToInt(x);
  if (value < 1) return Refusal{belowOne, field};
  return value;
}

// Collects the pages into one text, asking keepGoing after every batch;
// with nothing but a count when only the size is wanted.
class CollectingSink : public PageSink {
 public:
  CollectingSink(const KeepGoing& keepGoing, bool keep)
      : keepGoing_(keepGoing), keep_(keep) {}

  bool takePages(std::string_view pages, int64_t count) override {
    if (keep_) text_ += pages;
    pages_ += count;
    return !keepGoing_ || keepGoing_();
  }

  std::string& text() { return text_; }
  int64_t pages() const { return pages_; }

 private:
  const KeepGoing& keepGoing_;
  const bool keep_;
  std::string text_;
  int64_t pages_ = 0;
};

// More cells than the text can make: at most one per byte, and a column of
// padding at most for each paragraph, of which there is at most one per
// two bytes ("\r\n") and one more. A column that keeps the break rules
// holds at least one cell of text, so the rules can make a column of every
// byte at worst.
int64_t cellBound(std::size_t bytes, PageShape shape, ColumnBreaks breaks) {
  const auto n = static_cast<int64_t>(bytes);
  const int64_t perByte =
      breaks == ColumnBreaks::kAvoidMarks ? shape.charsPerColumn : 1;
  int64_t text, padding, cells;
  if (__builtin_mul_overflow(n, perByte, &text) ||
      __builtin_mul_overflow(n / 2 + 1, int64_t{shape.charsPerColumn},
                             &padding) ||
      __builtin_add_overflow(text, padding, &cells)) {
    return INT64_MAX;
  }
  return cells;
}

}  // namespace

std::variant<PageShape, Refusal> readPageShape(std::string_view columnsText,
                                               std::string_view charsText) {
  const auto columns = readShapeField(columnsText, messages::kColumnsBelowOne,
                                      InputField::kColumns);
  if (const auto* refusal = std::get_if<Refusal>(&columns)) return *refusal;
  const auto chars =
      readShapeField(charsText, messages::kCharsBelowOne, InputField::kChars);
  if (const auto* refusal = std::get_if<Refusal>(&chars)) return *refusal;
  return PageShape{std::get<int32_t>(columns), std::get<int32_t>(chars)};
}

std::variant<BorderSet, Refusal> readBorderSet(int32_t borderPosition,
                                               std::string_view borderText) {
  std::optional<BorderSet> set = parseBorderSet(borderText);
  if (set) return *std::move(set);
  return Refusal{borderPosition == -1 ? messages::kNoBorderSelected
                                      : messages::kBorderIncomplete,
                 InputField::kBorder};
}

bool pageTooLarge(PageShape shape, const BorderSet& border) {
  return int64_t{shape.columnsPerPage} * shape.charsPerColumn > kMaxPageCells ||
         pageTextSize(1, shape, border) > kMaxPageTextBytes;
}

ConversionResult::Outcome checkPageTextSize(
    std::string_view source, TraditionalMode traditional, PageShape shape,
    const BorderSet& border, const KeepGoing& keepGoing, ColumnBreaks breaks) {
  assert(shape.columnsPerPage >= 1 && shape.charsPerColumn >= 1);
  if (pageTooLarge(shape, border)) return ConversionResult::Outcome::kTooLarge;
  const int64_t cap = int64_t{shape.columnsPerPage} * shape.charsPerColumn;
  const int64_t pagesBound = cellBound(source.size(), shape, breaks) / cap + 1;
  if (pageTextSize(pagesBound, shape, border) <= kMaxPageTextBytes) {
    return ConversionResult::Outcome::kDone;
  }
  // Too many pages may come: count them, without keeping them.
  CollectingSink counter(keepGoing, /*keep=*/false);
  ConversionStream dryRun(shape, border, traditional, counter, breaks);
  if (!dryRun.feed(source) || !dryRun.finish()) {
    return ConversionResult::Outcome::kStopped;
  }
  return pageTextSize(counter.pages(), shape, border) > kMaxPageTextBytes
             ? ConversionResult::Outcome::kTooLarge
             : ConversionResult::Outcome::kDone;
}

ConversionResult convertToPages(std::string_view source,
                                TraditionalMode traditional, PageShape shape,
                                const BorderSet& border,
                                const KeepGoing& keepGoing,
                                ColumnBreaks breaks) {
  const ConversionResult::Outcome size =
      checkPageTextSize(source, traditional, shape, border, keepGoing, breaks);
  if (size != ConversionResult::Outcome::kDone) return {size, GbkText()};
  const int64_t cap = int64_t{shape.columnsPerPage} * shape.charsPerColumn;
  CollectingSink sink(keepGoing, /*keep=*/true);
  // Room for a cell per byte: enough for most texts, and what is not
  // touched costs no memory.
  sink.text().reserve(static_cast<std::size_t>(
      std::min(pageTextSize(static_cast<int64_t>(source.size()) / cap + 1,
                            shape, border),
               kMaxPageTextBytes)));
  ConversionStream stream(shape, border, traditional, sink, breaks);
  if (!stream.feed(source) || !stream.finish()) {
    return {ConversionResult::Outcome::kStopped, GbkText()};
  }
  return {ConversionResult::Outcome::kDone, GbkText(std::move(sink.text()))};
}

}  // namespace calvane
