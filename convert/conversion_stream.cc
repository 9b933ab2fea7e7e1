/*
 * Turns text blocks into two-byte page cells written through a PageWriter. feed first runs each
 * block through a TraditionalStream in the by-word modes, then convert looks up each byte or
 * two-byte character in CellTables and places its cell down the current column. convertBlock holds
 * back a final byte whose meaning depends on the next one and joins it to the next block. Call
 * feed once per block in order, then finish once. After the writer stops, feed returns false and
 * the rest of the input is dropped.
 */
#include "convert/conversion_stream.h"

#include <cassert>

namespace calvane {

namespace {

// True for every mode except kOff and kCharacters: kCharacters is done by the cell tables
// themselves, through cellTables(true), so it needs no word stream.
bool byWords(TraditionalMode mode) {
  return mode != TraditionalMode::kOff && mode != TraditionalMode::kCharacters;
}

}  // namespace

ConversionStream::ConversionStream(PageShape shape, const BorderSet& border,
                                   TraditionalMode traditional, PageSink& sink)
    : cells_(cellTables(traditional == TraditionalMode::kCharacters)),
      words_(byWords(traditional)
                 ? std::make_unique<TraditionalStream>(traditional)
                 : nullptr),
      writer_(shape, border, sink) {}

// Returns false straight away if the writer had stopped before this block. block ends up viewing
// converted_, so converted_ must stay untouched until convertBlock returns.
bool ConversionStream::feed(std::string_view block) {
  if (writer_.stopped()) return false;
  if (words_) {
    converted_.clear();
    words_->feed(block, converted_);
    block = converted_;
  }
  convertBlock(block);
  return !writer_.stopped();
}

void ConversionStream::convertBlock(std::string_view block) {
  // convert returns 1 when the held byte is decided on its own, and 2 when it pairs with block[0].
  // For example, a held '\\' with block "\\ab" is placed as backslashPair, used is 2, and the
  // block continues at "ab".
  if (holding_ && !block.empty()) {
    // The held byte and the first byte of the block decide it.
    const char head[2] = {held_, block[0]};
    holding_ = false;
    const std::size_t used = convert(std::string_view(head, 2), false);
    assert(used >= 1);
    block.remove_prefix(used - 1);
  }
  const std::size_t used = convert(block, false);
  // convert leaves at most one undecided byte at the end, and none once the writer has stopped,
  // because then it reports all n bytes as used.
  if (used < block.size()) {
    assert(used + 1 == block.size());
    held_ = block.back();
    holding_ = true;
  }
}

bool ConversionStream::finish() {
  // The word stream may still hold text, so it is flushed before the held byte. That text goes
  // through convertBlock so that the held byte can still pair with it.
  if (words_ && !writer_.stopped()) {
    converted_.clear();
    words_->finish(converted_);
    convertBlock(converted_);
  }
  if (holding_) {
    holding_ = false;
    convert(std::string_view(&held_, 1), true);
  }
  if (paragraphOpen_ && !writer_.stopped()) writer_.endParagraph();
  paragraphOpen_ = false;
  return writer_.finish();
}

// Returns how many bytes of text it decided, and stops early only before an undecided last byte
// when last is false. It also sets paragraphOpen_ to whether anything was placed after the last CR
// LF.
std::size_t ConversionStream::convert(std::string_view text, bool last) {
  const auto* const p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const CellTables& cells = cells_;
  const int64_t step = writer_.rowBytes();
  // The writer's cursor lives in locals here: the cell stores go through a
  // char pointer, which could alias the writer's members and would make
  // the compiler reload them after every store.
  PageWriter::Cursor cursor = writer_.cursor();
  std::size_t i = 0;
  // Holds the maximum value, so it can equal i only when a CR LF was the last thing consumed.
  std::size_t afterBreak = static_cast<std::size_t>(-1);
  bool stopped = writer_.stopped();
  auto place = [&](const char* cell) {
    std::memcpy(cursor.at, cell, 2);
    cursor.at += step;
    cursor.placed = true;
    if (--cursor.rowsLeft == 0) {
      cursor = writer_.nextColumn(cursor);
      stopped = writer_.stopped();
    }
  };
  while (i < n && !stopped) {
    const unsigned char b = p[i];
    if (b >= 0x80) {
      if (i + 1 < n) {
        const std::array<Cell, 256>* row = cells.rows[b];
        // A lead with no row in the tables keeps its own two bytes as the cell.
        place(row != nullptr ? (*row)[p[i + 1]].data() : text.data() + i);
        i += 2;
        continue;
      }
      // A lead byte in the last position of a block that is not the last is left for the caller to
      // hold.
      if (!last) break;  // its trail is in the next block
      ++i;               // a lone lead byte at the end has no cell
      continue;
    }
    if (b == '\\') {
      // A backslash at the end may still pair with a following backslash or apostrophe, so it is
      // held unless this is the end of the text.
      if (i + 1 == n && !last) break;
      const unsigned char next = i + 1 < n ? p[i + 1] : 0;
      if (next == '\\') {
        place(cells.backslashPair.data());
        i += 2;
      } else if (next == '\'') {
        place(cells.backslashApostrophe.data());
        i += 2;
      } else {
        place(cells.single[b].data());
        ++i;
      }
      continue;
    }
    if (b == '\r') {
      if (i + 1 == n && !last) break;
      if (i + 1 < n && p[i + 1] == '\n') {
        // endParagraph moves the writer's cursor, so the local copy is written back before the
        // call and reloaded after it.
        writer_.setCursor(cursor);
        writer_.endParagraph();
        cursor = writer_.cursor();
        stopped = writer_.stopped();
        i += 2;
        afterBreak = i;
        continue;
      }
    }
    place(cells.single[b].data());
    ++i;
  }
  writer_.setCursor(cursor);
  if (i > 0) paragraphOpen_ = afterBreak != i;
  return stopped ? n : i;
}

}  // namespace calvane
