#include "convert/book/book_stream.h"

#include <cassert>

namespace calvane {
namespace {

[[nodiscard]] uint16_t codeOf(const Cell& cell) {
  return static_cast<uint16_t>(static_cast<unsigned char>(cell[0]) << 8 |
                               static_cast<unsigned char>(cell[1]));
}

}  // namespace

BookStream::BookStream(PageShape shape, TraditionalMode traditional,
                       LeafSink& sink, MarkMode marks)
    : cells_(cellTables(traditional == TraditionalMode::kCharacters)),
      blocks_(traditional),
      layout_(shape, sink, marks) {}

BookStream::BookStream(const BookStream& other, LeafSink& sink)
    : cells_(other.cells_),
      blocks_(other.blocks_),
      layout_(other.layout_, sink),
      notes_(other.notes_),
      paragraphOpen_(other.paragraphOpen_) {}

BookStream::~BookStream() = default;

GbkText BookStream::refusal() const {
  return notes_.problem() ? noteProblemMessage(*notes_.problem()) : GbkText();
}

bool BookStream::feed(std::string_view block) {
  if (layout_.stopped() || notes_.problem()) return false;
  blocks_.feed(block, [this](std::string_view text, bool last) {
    return convert(text, last);
  });
  return !layout_.stopped() && !notes_.problem();
}

bool BookStream::finish() {
  if (!layout_.stopped()) {
    blocks_.finish([this](std::string_view text, bool last) {
      return convert(text, last);
    });
  }
  notes_.end();
  // A refused text hands out nothing more: the leaves so far were never
  // wanted.
  if (notes_.problem()) return false;
  if (paragraphOpen_) layout_.endParagraph();
  paragraphOpen_ = false;
  return layout_.finish();
}

std::size_t BookStream::convert(std::string_view text, bool last) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n && !layout_.stopped() && !notes_.problem()) {
    const unsigned b = p[i];
    const bool more = i + 1 < n;
    if (!more && !last && (b >= 0x80 || b == '\\' || b == '\r')) break;
    const unsigned next = more ? p[i + 1] : 0;
    paragraphOpen_ = true;
    if (b >= 0x80) {
      if (more) {
        switch (notes_.character(static_cast<unsigned char>(b),
                                 static_cast<unsigned char>(next))) {
          case NoteScanner::Step::kText:
            layout_.put(codeOf(cells_.cell[b << 8 | next]));
            break;
          case NoteScanner::Step::kOpen:
            layout_.beginNote();
            break;
          case NoteScanner::Step::kClose:
            layout_.endNote();
            break;
          case NoteScanner::Step::kRefused:
            break;
        }
      }
      i += 2;
    } else if (b == '\\' && (next == '\\' || next == '\'')) {
      (void)notes_.character(static_cast<unsigned char>(b), 0);
      (void)notes_.character(static_cast<unsigned char>(next), 0);
      layout_.put(codeOf(next == '\\' ? cells_.backslashPair
                                      : cells_.backslashApostrophe));
      i += 2;
    } else if (b == '\r' && next == '\n') {
      notes_.lineBreak();
      if (notes_.problem()) break;
      layout_.endParagraph();
      paragraphOpen_ = false;
      i += 2;
    } else {
      (void)notes_.character(static_cast<unsigned char>(b), 0);
      layout_.put(codeOf(cells_.cell[b]));
      ++i;
    }
  }
  return layout_.stopped() || notes_.problem() ? n : std::min(i, n);
}

}  // namespace calvane
