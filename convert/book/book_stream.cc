/*
 * Walks a GBK source byte by byte as SourceBlocks hands it over in pieces. convert() sorts each
 * byte or pair into a double-byte character, an escape, a paragraph end or a single byte, and
 * passes it through MarkupScanner. takeEvents() drains the scanner's queued events into BookLayout
 * before the character's own cell is put. Once the layout stops or the scanner reports a problem,
 * no more input is taken.
 */
#include "convert/book/book_stream.h"

#include <cassert>

namespace calvane {
namespace {

// Reads a cell's first two bytes as a big-endian code: the bytes 0xB0 and 0xA1 give 0xB0A1.
[[nodiscard]] uint16_t codeOf(const Cell& cell) {
  return static_cast<uint16_t>(static_cast<unsigned char>(cell[0]) << 8 |
                               static_cast<unsigned char>(cell[1]));
}

}  // namespace

BookStream::BookStream(PageShape shape, TraditionalMode traditional,
                       LeafSink& sink, MarkMode marks, CommentRoom room,
                       int64_t firstLine)
    : cells_(cellTables(traditional == TraditionalMode::kCharacters)),
      blocks_(traditional),
      layout_(shape, sink, marks, room),
      markup_(firstLine) {}

BookStream::BookStream(const BookStream& other, LeafSink& sink)
    : cells_(other.cells_),
      blocks_(other.blocks_),
      layout_(other.layout_, sink),
      markup_(other.markup_),
      paragraphOpen_(other.paragraphOpen_) {}

BookStream::~BookStream() = default;

GbkText BookStream::refusal() const {
  return markup_.problem() ? markupProblemMessage(*markup_.problem())
                           : GbkText();
}

bool BookStream::feed(std::string_view block) {
  if (layout_.stopped() || markup_.problem()) return false;
  blocks_.feed(block, [this](std::string_view text, bool last) {
    return convert(text, last);
  });
  return !layout_.stopped() && !markup_.problem();
}

bool BookStream::finish() {
  if (!layout_.stopped()) {
    blocks_.finish([this](std::string_view text, bool last) {
      return convert(text, last);
    });
  }
  // end() runs even after the layout stopped, so an unclosed note or markup is still reported.
  markup_.end();
  // A refused text hands out nothing more: the leaves so far were never
  // wanted.
  if (markup_.problem()) return false;
  if (markup_.hasEvents()) takeEvents();
  if (paragraphOpen_) layout_.endParagraph();
  paragraphOpen_ = false;
  return layout_.finish();
}

void BookStream::takeEvents() {
  for (const MarkupEvent& e : markup_.events()) {
    switch (e.kind) {
      case MarkupEvent::Kind::kText:
        // A single byte indexes the table directly; a pair indexes it by lead << 8 | trail.
        layout_.put(codeOf(e.lead < 0x80 ? cells_.cell[e.lead]
                                         : cells_.cell[e.lead << 8 | e.trail]));
        break;
      case MarkupEvent::Kind::kOpenNote:
        layout_.beginNote();
        break;
      case MarkupEvent::Kind::kCloseNote:
        layout_.endNote();
        break;
      case MarkupEvent::Kind::kOpen:
        layout_.openMarkup(e.key->kind);
        break;
      case MarkupEvent::Kind::kClose:
        layout_.closeMarkup(e.key->kind);
        break;
      case MarkupEvent::Kind::kPoint:
        layout_.markupPoint(e.key->kind, e.level);
        break;
    }
  }
  markup_.clearEvents();
}

std::size_t BookStream::convert(std::string_view text, bool last) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n && !layout_.stopped() && !markup_.problem()) {
    const unsigned b = p[i];
    const bool more = i + 1 < n;
    // Unless this is the last piece, a final byte that could begin a pair (a lead byte, a
    // backslash or a CR) is left untaken. Returning i then tells SourceBlocks to keep that byte
    // for the next block.
    if (!more && !last && (b >= 0x80 || b == '\\' || b == '\r')) break;
    const unsigned next = more ? p[i + 1] : 0;
    paragraphOpen_ = true;
    if (b >= 0x80) {
      if (more) {
        const MarkupScanner::Step step = markup_.character(
            static_cast<unsigned char>(b), static_cast<unsigned char>(next));
        if (markup_.hasEvents()) takeEvents();
        if (step == MarkupScanner::Step::kText)
          layout_.put(codeOf(cells_.cell[b << 8 | next]));
      }
      // A lead byte with no trail can only reach here when last; it is stepped over without a
      // cell.
      i += 2;
    } else if (b == '\\' && (next == '\\' || next == '\'')) {
      (void)markup_.character(static_cast<unsigned char>(b), 0);
      (void)markup_.character(static_cast<unsigned char>(next), 0);
      if (markup_.hasEvents()) takeEvents();
      // An escaped backslash or apostrophe reaches the scanner as two plain bytes but is laid out
      // as one cell, taken from its own entry in the tables.
      layout_.put(codeOf(next == '\\' ? cells_.backslashPair
                                      : cells_.backslashApostrophe));
      i += 2;
    } else if (b == '\r' && next == '\n') {
      markup_.lineBreak();
      // A line break can itself reveal an unpaired note or markup; if so, nothing more is laid
      // out.
      if (markup_.problem()) break;
      if (markup_.hasEvents()) takeEvents();
      layout_.endParagraph();
      paragraphOpen_ = false;
      i += 2;
    } else {
      const MarkupScanner::Step step =
          markup_.character(static_cast<unsigned char>(b), 0);
      if (markup_.hasEvents()) takeEvents();
      if (step == MarkupScanner::Step::kText)
        layout_.put(codeOf(cells_.cell[b]));
      ++i;
    }
  }
  // After a stop or a refusal the whole text counts as taken, so nothing is held back. The min
  // keeps i within n after i += 2 steps past a lone final lead byte.
  return layout_.stopped() || markup_.problem() ? n : std::min(i, n);
}

}  // namespace calvane
