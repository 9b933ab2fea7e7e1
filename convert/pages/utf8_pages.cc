/*
 * Writes GBK pages as UTF-8. The frame's fixed pieces are converted once in the constructor, then
 * encode copies them around a table lookup for each two-byte content cell. When a
 * CarriedCharacters is given, each page's carried cells are taken first and written from their
 * characters.
 */
#include "convert/pages/utf8_pages.h"

#include <cassert>
#include <cstring>
#include <utility>

#include "text/display_width.h"
#include "text/gbk_codec.h"

namespace calvane {

// The top and bottom lines are cut from a rendered empty page, so they match the frame byte for
// byte; the right symbol carries the line break so a row ends with one piece.
Utf8Pages::Utf8Pages(PageShape shape, const BorderSet& border)
    : shape_(shape),
      frame_(shape, border),
      carriedCells_(shape, border),
      leftBytes_(border.left.size()),
      dividerBytes_(border.divider.size()) {
  std::string page;
  appendEmptyPage(page, shape, border);
  const std::string_view text = page;
  top_.set(
      gbkToUtf8(text.substr(0, static_cast<std::size_t>(frame_.topLength))));
  bottom_.set(gbkToUtf8(text.substr(
      text.size() - static_cast<std::size_t>(frame_.bottomLength))));
  left_.set(gbkToUtf8(border.left));
  divider_.set(gbkToUtf8(border.divider));
  rightEnd_.set(gbkToUtf8(border.right) + "\r\n");
}

void Utf8Pages::Piece::set(std::string utf8) {
  bytes = std::move(utf8);
  word = 0;
  if (bytes.size() <= sizeof word) {
    std::memcpy(&word, bytes.data(), bytes.size());
  }
}

// A short piece always stores all eight bytes of its word but advances only by its true length, so
// the next store overwrites the surplus; capacityFor's extra eight bytes cover the last one.
char* Utf8Pages::Piece::put(char* out) const {
  if (bytes.size() <= sizeof word) {
    std::memcpy(out, &word, sizeof word);
  } else {
    std::memcpy(out, bytes.data(), bytes.size());
  }
  return out + bytes.size();
}

std::size_t Utf8Pages::capacityFor(int64_t count) const {
  // A cell is at most three bytes, a carried character four and a space;
  // the last store may write up to eight bytes where a piece or a cell
  // ends.
  const std::size_t row = left_.bytes.size() + rightEnd_.bytes.size() +
                          static_cast<std::size_t>(shape_.columnsPerPage) *
                              (5 + divider_.bytes.size());
  // Example: 3 columns, left 3 bytes, right end 5, divider 3 give a row bound of 3 + 5 + 3 × 8 =
  // 32; the divider is counted for every column though encode writes only columns − 1 of them.
  const std::size_t page =
      top_.bytes.size() + bottom_.bytes.size() +
      static_cast<std::size_t>(shape_.charsPerColumn) * row;
  return static_cast<std::size_t>(count) * page + 8;
}

std::size_t Utf8Pages::encode(std::string_view pages, int64_t count, char* out,
                              CarriedCharacters* carried) {
  assert(static_cast<int64_t>(pages.size()) == count * frame_.pageLength);
  const auto& cellUtf8 = packedUtf8OfPairs();
  const auto* gbk = reinterpret_cast<const unsigned char*>(pages.data());
  const int32_t cols = shape_.columnsPerPage;
  // A GBK cell is two bytes followed by the divider's bytes, so this is the distance from one cell
  // to the next within a row.
  const std::size_t cellStep = 2 + dividerBytes_;
  char* o = out;
  auto put = [&o](const Piece& piece) { o = piece.put(o); };
  for (int64_t p = 0; p < count; ++p) {
    const unsigned char* page = gbk + p * frame_.pageLength;
    const unsigned char* row = page + frame_.topLength;
    // The common page, without a stand-in, pays nothing for them.
    const bool anyStandIn =
        carried != nullptr &&
        carriedCells_.take(
            std::string_view(reinterpret_cast<const char*>(page),
                             static_cast<std::size_t>(frame_.pageLength)),
            *carried);
    const std::vector<CarriedCells::Cell>& standIns = carriedCells_.cells();
    auto next = standIns.begin();
    put(top_);
    for (int32_t r = 0; r < shape_.charsPerColumn; ++r) {
      put(left_);
      const unsigned char* cell = row + leftBytes_;
      if (!anyStandIn) {
        for (int32_t c = 0; c < cols; ++c, cell += cellStep) {
          if (c > 0) put(divider_);
          // Indexed by lead × 256 + trail; the entry's top byte counts the UTF-8 bytes, so the
          // four-byte store is trimmed by advancing only that far.
          const uint32_t packed = cellUtf8[cell[0] << 8 | cell[1]];
          std::memcpy(o, &packed, 4);
          o += packed >> 24;
        }
      } else {
        for (int32_t c = 0; c < cols; ++c, cell += cellStep) {
          if (c > 0) put(divider_);
          // Carried cells are matched in the order cells() gives them, one comparison per cell, so
          // each is found only if they come in ascending page offset.
          if (next != standIns.end() && cell - page == next->offset) {
            o = writeUtf8(next->character, o);
            if (showsHalfWidth(next->character)) *o++ = ' ';
            ++next;
            continue;
          }
          const uint32_t packed = cellUtf8[cell[0] << 8 | cell[1]];
          std::memcpy(o, &packed, 4);
          o += packed >> 24;
        }
      }
      put(rightEnd_);
      row += frame_.rowLength;
    }
    put(bottom_);
  }
  return static_cast<std::size_t>(o - out);
}

}  // namespace calvane
