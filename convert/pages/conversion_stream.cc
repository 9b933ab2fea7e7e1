#include "convert/pages/conversion_stream.h"

#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "convert/lead_bytes.h"

namespace calvane {

ConversionStream::ConversionStream(PageShape shape, const BorderSet& border,
                                   TraditionalMode traditional, PageSink& sink,
                                   ColumnBreaks breaks)
    : cells_(cellTables(traditional == TraditionalMode::kCharacters)),
      blocks_(traditional),
      writer_(shape, border, sink, breaks) {}

bool ConversionStream::feed(std::string_view block) {
  if (writer_.stopped()) return false;
  blocks_.feed(block, [this](std::string_view text, bool last) {
    return convert(text, last);
  });
  return !writer_.stopped();
}

bool ConversionStream::finish() {
  if (!writer_.stopped()) {
    blocks_.finish([this](std::string_view text, bool last) {
      return convert(text, last);
    });
  }
  if (paragraphOpen_ && !writer_.stopped()) writer_.endParagraph();
  paragraphOpen_ = false;
  return writer_.finish();
}

namespace {

// Places a cell through the cursor; true when that filled the column. With
// the break rules, the first cell of a column that continues a paragraph
// may first take cells from the column before.
// The column's height comes as a local, not from the writer: the stores
// through char pointers would make the compiler read the writer again.
template <bool kAvoidMarks>
inline bool place(PageWriter& writer, int32_t rows, PageWriter::Cursor& cursor,
                  const char* cell, int64_t step) {
  if constexpr (kAvoidMarks) {
    if (cursor.rowsLeft == rows && cursor.placed) {
      cursor = writer.keepMarksOffEdges(cursor, cell);
    }
  }
  std::memcpy(cursor.at, cell, 2);
  cursor.at += step;
  cursor.placed = true;
  return --cursor.rowsLeft == 0;
}

// Bit k set where byte k of the 64 at p is a backslash or a CR: the two
// one-byte characters whose cell depends on the next character.
inline uint64_t backslashesAndCrs(const unsigned char* p) {
  uint64_t mask = 0;
#if defined(__SSE2__)
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i cr = _mm_set1_epi8('\r');
  for (int k = 0; k < 4; ++k) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(bytes, backslash),
                                      _mm_cmpeq_epi8(bytes, cr));
    mask |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(hits))}
            << (16 * k);
  }
#else
  for (int k = 0; k < 64; ++k) {
    mask |= uint64_t{p[k] == '\\' || p[k] == '\r'} << k;
  }
#endif
  return mask;
}

// The cell of the character at q that needs no look at the next one: a
// one-byte character at its byte, a pair at its bytes, found without a
// branch; a pair that no step changes is copied from the text itself.
// REQUIRES: q[1] can be read.
inline const char* plainCell(const CellTables& tables, const unsigned char* q) {
  // The two bytes as one number, the first high; a one-byte character
  // shifts the second out.
  const unsigned two = unsigned{q[0]} << 8 | q[1];
  const unsigned index = two >> (((two >> 15) ^ 1) << 3);
  return tables.cell[index].data();
}

}  // namespace

std::size_t ConversionStream::special(const unsigned char* p, std::size_t i,
                                      std::size_t n, bool last) {
  const unsigned b = p[i];
  const bool more = i + 1 < n;
  if (!more && !last && (b >= 0x80 || b == '\\' || b == '\r')) {
    return kWait;  // its partner is in the next block
  }
  const unsigned next = more ? p[i + 1] : 0;
  if (b >= 0x80) {
    if (!more) return i + 1;  // a lone lead byte at the end has no cell
    writer_.put(cells_.cell[b << 8 | next].data());
    return i + 2;
  }
  if (b == '\\' && (next == '\\' || next == '\'')) {
    writer_.put(next == '\\' ? cells_.backslashPair.data()
                             : cells_.backslashApostrophe.data());
    return i + 2;
  }
  if (b == '\r' && next == '\n') {
    writer_.endParagraph();
    afterBreak_ = i + 2;
    return i + 2;
  }
  writer_.put(cells_.cell[b].data());
  return i + 1;
}

std::size_t ConversionStream::convert(std::string_view text, bool last) {
  return writer_.avoidsMarks() ? convertCells<true>(text, last)
                               : convertCells<false>(text, last);
}

template <bool kAvoidMarks>
std::size_t ConversionStream::convertCells(std::string_view text, bool last) {
  const auto* const p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const CellTables& tables = cells_;
  const int64_t step = writer_.rowBytes();
  const int32_t rows = writer_.rowsPerColumn();
  // The writer's cursor lives in locals here, handed back to the writer
  // only around the rare characters that need it: the cell stores go
  // through a char pointer, which could alias the writer's members and
  // would make the compiler reload them after every store.
  PageWriter::Cursor cursor = writer_.cursor();
  bool stopped = writer_.stopped();
  std::size_t i = 0;
  afterBreak_ = kWait;
  auto takeSpecial = [this, p, n, last](std::size_t at,
                                        PageWriter::Cursor& cursor,
                                        bool& stopped) {
    writer_.setCursor(cursor);
    const std::size_t after = special(p, at, n, last);
    cursor = writer_.cursor();
    stopped = writer_.stopped();
    return after;
  };

  // Sixty-four bytes at a time while a byte after them is left (the trail
  // of a pair that starts in the last one): where each character starts
  // comes from bit arithmetic on the whole window, so finding the next
  // character does not wait for the bytes of the one before.
  while (n - i > 64 && !stopped) {
    const unsigned char* const w = p + i;
    const uint64_t leads = lead_bytes::leads(w, false);
    uint64_t starts = ~(leads << 1);
    const uint64_t specials = backslashesAndCrs(w) & starts;
    std::size_t end = i + 64 + (leads >> 63);  // past a pair cut at the end
    while (starts != 0) {
      const int k = std::countr_zero(starts);
      starts &= starts - 1;
      if ((specials >> k & 1) == 0) {
        if (place<kAvoidMarks>(writer_, rows, cursor, plainCell(tables, w + k),
                               step)) {
          cursor = writer_.nextColumn(cursor);
          stopped = writer_.stopped();
        }
        continue;
      }
      // A backslash or a CR; it may take the character after it, which
      // also starts in the window or, at its last byte, just beyond it.
      const std::size_t taken =
          takeSpecial(i + static_cast<std::size_t>(k), cursor, stopped) - i;
      if (taken > 64) end = i + taken;
      if (taken == static_cast<std::size_t>(k) + 2 && taken <= 64) {
        starts &= ~(uint64_t{1} << (k + 1));
      }
    }
    i = end;
  }
  // The rest one character at a time.
  while (i < n && !stopped) {
    const unsigned b = p[i];
    if (i + 1 < n && b != '\\' && b != '\r') {
      const char* cell = plainCell(tables, p + i);
      i += 1 + (b >> 7);
      if (place<kAvoidMarks>(writer_, rows, cursor, cell, step)) {
        cursor = writer_.nextColumn(cursor);
        stopped = writer_.stopped();
      }
      continue;
    }
    const std::size_t after = takeSpecial(i, cursor, stopped);
    if (after == kWait) break;
    i = after;
  }
  writer_.setCursor(cursor);
  if (i > 0) paragraphOpen_ = afterBreak_ != i;
  return stopped ? n : i;
}

}  // namespace calvane
