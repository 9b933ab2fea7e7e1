// The book's layout on texts made of what it treats with care: headings
// ("# ", "## "), interlinear notes (【】), marks, blank lines, ASCII and
// characters GBK cannot hold (each a different one, so that their order
// shows), with the page shape, the way of the marks, the traditional
// step and the size of the blocks the text comes in drawn from the first
// bytes. A reference reading of the same text says what the leaves must
// hold, and the layout is checked against it:
//  - the body's characters (headings' included, their "＃" marks left
//    out) read leaf by leaf in reading order are the text's, marks left
//    out with 句读 and 白文;
//  - every note character once, in order;
//  - one stand-in for each carried character, and each heading's name
//    (outline entry and chapter) the beginning of the heading's text, its
//    first stand-in counted where the heading's first one stands in the
//    text, so that the characters drawn for it are its own.
// With brackets left unpaired (one input in eight) the stream must refuse
// the text as MarkupScanner does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/book/book_layout.h"
#include "convert/book/book_stream.h"
#include "convert/book/markup_scanner.h"
#include "convert/cell_tables.h"
#include "fuzz/fuzz_util.h"
#include "text/carried_characters.h"
#include "text/gbk_codec.h"

namespace {

using calvane::BookLeaf;
using calvane::LeafCell;
using calvane::MarkKind;
using calvane::MarkMode;
using calvane::fuzzing::check;

constexpr uint16_t kHash = 0xA3A3;   // ＃
constexpr uint16_t kSpace = 0xA1A1;  // 　
constexpr uint16_t kStandIn = 0xFEFE;

// The pieces a text is made of (UTF-8); "rare" is a character GBK cannot
// hold, a new one each time.
const char* const kPieces[] = {
    "甲",   "乙",   "丙", "丁",  "戊", "子", "曰", "学", "而", "时",
    "，",   "。",   "？", "、",  "「", "」", "（", "）", "……", "——",
    "\r\n", "\r\n", "# ", "## ", "#",  "【", "】", "A",  " ",  "rare",
};
constexpr std::size_t kPieceCount = sizeof kPieces / sizeof kPieces[0];

struct Heading {
  int level = 1;
  std::string name;  // GBK, the first kMaxHeadingName characters
  int64_t firstStandIn = 0;
};

// What the leaves must hold, read from the text by the rules of the
// layout's header, one character at a time.
struct Reference {
  std::string body;   // codes, two bytes each
  std::string notes;  // likewise
  std::vector<Heading> headings;
  int64_t standIns = 0;
};

void append(std::string* s, uint16_t code) {
  s->push_back(static_cast<char>(code >> 8));
  s->push_back(static_cast<char>(code & 0xFF));
}

Reference readAsTheLayoutDoes(std::string_view gbk, MarkMode marks,
                              bool traditional) {
  const calvane::CellTables& cells = calvane::cellTables(traditional);
  Reference r;
  enum class Start { kNone, kUndecided, kBody, kHeading } start = Start::kNone;
  std::vector<uint16_t> head;
  bool inNote = false;
  bool nameEnded = false;
  const auto settle = [&] {
    if (start == Start::kUndecided || start == Start::kNone) {
      for (const uint16_t c : head) append(&r.body, c);
      head.clear();
      start = Start::kBody;
    }
  };
  const auto put = [&](uint16_t code) {
    const MarkKind mark = calvane::markKind(code);
    if (marks != MarkMode::kCells && mark != MarkKind::kNotAMark) {
      if (start == Start::kUndecided) settle();
      return;
    }
    if (code == kStandIn) ++r.standIns;
    if (inNote) {
      append(&r.notes, code);
      return;
    }
    if (start == Start::kNone) start = Start::kUndecided;
    if (start != Start::kUndecided) {
      append(&r.body, code);
      if (start == Start::kHeading && !nameEnded &&
          r.headings.back().name.size() < 2 * calvane::kMaxHeadingName) {
        append(&r.headings.back().name, code);
      }
      return;
    }
    head.push_back(code);
    int level = 0;
    if (head[0] != kHash) {
      level = -1;
    } else if (head.size() >= 2 && head[1] == kSpace) {
      level = 1;
    } else if (head.size() >= 2 && head[1] != kHash) {
      level = -1;
    } else if (head.size() == 3) {
      level = head[2] == kSpace ? 2 : -1;
    }
    if (level < 0) {
      settle();
    } else if (level > 0) {
      head.clear();
      start = Start::kHeading;
      nameEnded = false;
      r.headings.push_back(Heading{level, std::string(), r.standIns});
    }
  };
  const auto* p = reinterpret_cast<const unsigned char*>(gbk.data());
  for (std::size_t i = 0; i < gbk.size();) {
    const unsigned b = p[i];
    const unsigned next = i + 1 < gbk.size() ? p[i + 1] : 0;
    if (b >= 0x80) {
      if (i + 1 < gbk.size()) {
        const unsigned pair = b << 8 | next;
        if (pair == 0xA1BE) {  // 【
          settle();
          inNote = true;
          nameEnded = true;
        } else if (pair == 0xA1BF) {  // 】
          inNote = false;
        } else {
          const calvane::Cell& c = cells.cell[pair];
          put(static_cast<uint16_t>(static_cast<unsigned char>(c[0]) << 8 |
                                    static_cast<unsigned char>(c[1])));
        }
      }
      i += 2;
    } else if (b == '\r' && next == '\n') {
      inNote = false;
      settle();
      start = Start::kNone;
      i += 2;
    } else {
      const calvane::Cell& c = cells.cell[b];
      put(static_cast<uint16_t>(static_cast<unsigned char>(c[0]) << 8 |
                                static_cast<unsigned char>(c[1])));
      ++i;
    }
  }
  settle();  // the text's end ends its last paragraph
  return r;
}

// The leaves as they come.
class Leaves : public calvane::LeafSink {
 public:
  bool takeLeaf(const BookLeaf& leaf) override {
    check(leaf.index == count, "leaves come in order");
    ++count;
    for (const LeafCell& cell : leaf.cells) {
      check(cell.column >= 0 && cell.column < 2 * leaf.shape.columnsPerPage &&
                cell.row >= 0 && cell.row < leaf.shape.charsPerColumn,
            "every cell on its leaf");
      const bool note = cell.kind == LeafCell::Kind::kNoteRight ||
                        cell.kind == LeafCell::Kind::kNoteLeft;
      append(note ? &notes : &body, cell.code);
      standIns += cell.code == kStandIn;
    }
    for (const calvane::OutlineEntry& e : leaf.outline) {
      outline.push_back(Heading{e.level, e.title.bytes(), e.firstStandIn});
      if (e.level == 1) ++chapter;
    }
    // The leaf's chapter is the last one begun, up to this leaf.
    chapters.push_back({chapter, leaf.chapter.bytes(), leaf.chapterStandIn});
    return true;
  }

  struct Chapter {
    int64_t index;  // of the level-1 outline entries so far, from 1
    std::string name;
    int64_t firstStandIn;
  };
  int64_t count = 0;
  std::string body, notes;
  int64_t standIns = 0;
  std::vector<Heading> outline;
  std::vector<Chapter> chapters;
  int64_t chapter = 0;
};

bool startsWith(std::string_view whole, std::string_view part) {
  return whole.substr(0, part.size()) == part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const calvane::PageShape shape{1 + data[0] % 4, 1 + data[1] % 8};
  const auto marks = static_cast<MarkMode>(data[2] % 3);
  const bool traditional = (data[2] / 3) % 2 == 1;
  const bool loose = data[3] % 8 == 0;  // brackets as they come
  const std::size_t block = 1 + data[3] / 8 % 32;

  // The text, notes paired on their lines unless loose.
  std::string utf8;
  bool inNote = false;
  char32_t rare = 0x20000;
  for (std::size_t i = 4; i < size; ++i) {
    std::string_view piece = kPieces[data[i] % kPieceCount];
    if (piece == "rare") {
      calvane::appendUtf8(utf8, rare++);
      continue;
    }
    if (!loose) {
      if (piece == "【" && inNote) piece = "】";
      if (piece == "】" && !inNote) piece = "【";
      if (piece == "\r\n" && inNote) utf8 += "】";
      inNote = piece == "【" || (inNote && piece != "】" && piece != "\r\n");
    }
    utf8 += piece;
  }
  if (inNote) utf8 += "】";
  calvane::CarriedCharacters carried;
  const std::string gbk = calvane::utf8ToGbk(utf8, carried).text.bytes();

  Leaves leaves;
  calvane::BookStream stream(shape,
                             traditional ? calvane::TraditionalMode::kCharacters
                                         : calvane::TraditionalMode::kOff,
                             leaves, marks);
  for (std::size_t at = 0; at < gbk.size(); at += block)
    stream.feed(std::string_view(gbk).substr(at, block));
  const bool finished = stream.finish();

  const std::optional<calvane::MarkupProblem> problem =
      calvane::findMarkupProblem(gbk);
  check(!finished == problem.has_value(),
        "refused exactly when the notes do not pair up");
  if (problem) {
    check(stream.refusal() == calvane::markupProblemMessage(*problem),
          "refused with the scanner's message");
    return 0;
  }
  check(stream.refusal().empty(), "no refusal");

  const Reference r = readAsTheLayoutDoes(gbk, marks, traditional);
  check(leaves.body == r.body, "the body's characters in reading order");
  check(leaves.notes == r.notes, "every note character once, in order");
  check(leaves.standIns == r.standIns &&
            r.standIns == static_cast<int64_t>(carried.size()),
        "a stand-in for each carried character");
  check(leaves.outline.size() == r.headings.size(), "an entry per heading");
  for (std::size_t i = 0; i < r.headings.size(); ++i) {
    const Heading& got = leaves.outline[i];
    const Heading& want = r.headings[i];
    check(got.level == want.level, "a heading's level");
    check(startsWith(want.name, got.name), "a heading's name, as far as laid");
    check(got.firstStandIn == want.firstStandIn,
          "a heading's first stand-in where the text has it");
  }
  std::vector<const Heading*> chapters;
  for (const Heading& h : r.headings) {
    if (h.level == 1) chapters.push_back(&h);
  }
  for (const Leaves::Chapter& c : leaves.chapters) {
    if (c.index == 0) {
      check(c.name.empty(), "no chapter before the first");
      continue;
    }
    const Heading& want = *chapters[static_cast<std::size_t>(c.index - 1)];
    check(startsWith(want.name, c.name), "the chapter's name");
    check(c.firstStandIn == want.firstStandIn,
          "the chapter's first stand-in where the text has it");
  }
  return 0;
}
