// The book style's stream on texts made of the markup's pieces (the keys in
// both forms, colons, brackets of notes, markup and titles, reading marks,
// characters GBK cannot hold, line breaks) and arbitrary bytes, with a small
// shape, a way of marks, a room for comments and a block size drawn from
// the first input bytes. The stream refuses exactly what the whole text's
// check refuses, with the same message; fed in blocks of any size it hands
// out the same leaves as fed whole; every cell stands on its leaf (a raised
// column's rows above it), every comment in its room, and every stand-in is
// shown once.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "convert/book/book_layout.h"
#include "convert/book/book_stream.h"
#include "convert/book/markup_scanner.h"
#include "fuzz/fuzz_util.h"
#include "text/carried_characters.h"

namespace {

using calvane::fuzzing::check;

// The pieces a text is made of (GBK).
const std::string_view kPieces[] = {
    "\xA1\xBC",                  // 〖
    "\xA1\xBD",                  // 〗
    "\xA1\xBE",                  // 【
    "\xA1\xBF",                  // 】
    "\xA3\xBA",                  // ：
    ":",                         //
    "\xD7\xA8",                  // 专
    "\xC8\xA6",                  // 圈
    "\xB5\xE3",                  // 点
    "\xC5\xFA",                  // 批
    "\xC3\xBC",                  // 眉
    "\xCC\xA7",                  // 抬
    "\xBB\xBB\xD2\xB6",          // 换叶
    "\xBB\xBB\xB0\xEB\xD2\xB6",  // 换半叶
    "\xCE\xB2",                  // 尾
    "\x8C\xA3",                  // 專
    "\xFC\x63",                  // 點
    "\x93\x51\xC8\x7E",          // 換葉
    "2",                         //
    "\xA3\xB0",                  // ０
    "\xA1\xB6",                  // 《
    "\xA1\xB7",                  // 》
    "\xA1\xB4",                  // 〈
    "\xA1\xB5",                  // 〉
    "\xA1\xA3",                  // 。
    "\xA3\xAC",                  // ，
    "\xA1\xB8",                  // 「
    "\xA1\xB9",                  // 」
    "|",                         //
    "\xFE\xFE",                  // a stand-in
    "\r\n",                      //
    "# ",                        //
    "\xD2\xBB",                  // 一
    "\xB6\xFE",                  // 二
    "\\\\",                      //
};

struct Leaves : calvane::LeafSink {
  explicit Leaves(calvane::PageShape shape, calvane::CommentRoom room)
      : shape(shape), room(room) {}

  bool takeLeaf(const calvane::BookLeaf& leaf) override {
    const int columns = 2 * shape.columnsPerPage;
    for (const calvane::LeafCell& c : leaf.cells) {
      check(c.column >= 0 && c.column < columns, "a cell's column");
      check(c.row >= -leaf.raised[static_cast<std::size_t>(c.column)] &&
                c.row < shape.charsPerColumn,
            "a cell's row");
      if (c.code == calvane::kStandInCode) shown(leaf, c.standIn);
      text += std::to_string(c.column) + "," + std::to_string(c.row) + "," +
              std::to_string(c.code) + "," + std::to_string(c.marks) + ";";
    }
    for (const calvane::CommentCell& c : leaf.comments) {
      const bool side = c.kind == calvane::CommentCell::Kind::kSide;
      check(c.column >= 0 && c.column < (side ? columns : 2 * room.headColumns),
            "a comment's column");
      check(c.slot >= 0 && c.slot < (side ? room.sideSlots : room.headSlots[0]),
            "a comment's slot");
      if (c.code == calvane::kStandInCode) shown(leaf, c.standIn);
      text += "c" + std::to_string(c.column) + "," + std::to_string(c.slot) +
              "," + std::to_string(c.code) + ";";
    }
    text += "|";
    return true;
  }

  void shown(const calvane::BookLeaf& leaf, uint32_t low) {
    const int64_t n = calvane::standInNumber(leaf, low);
    check(n >= 0 && n < leaf.standIns, "a stand-in's number");
    check(standIns.insert(n).second, "a stand-in shown twice");
  }

  calvane::PageShape shape;
  calvane::CommentRoom room;
  std::string text;
  std::set<int64_t> standIns;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const calvane::PageShape shape{1 + data[0] % 3, 1 + data[1] % 6};
  const auto marks = static_cast<calvane::MarkMode>(data[2] % 3);
  calvane::CommentRoom room;
  room.sideSlots = 1 + data[3] % 8;
  room.headColumns = 1 + data[3] / 8 % 4;
  // Fewer characters over a higher column, as a leaf's geometry gives.
  const int head = 1 + data[4] % 4;
  room.headSlots = {head, head - data[4] / 4 % 2, head - 1 - data[4] / 8 % 2,
                    0};
  const std::size_t block = 1 + data[4] / 64 * 3;
  std::string text;
  for (std::size_t i = 5; i < size; ++i) {
    const uint8_t b = data[i];
    if (b < 200) {
      text += kPieces[b % std::size(kPieces)];
    } else if (i + 1 < size && data[i + 1] != 0) {
      // Any byte but NUL, which every reader of a text refuses or
      // replaces.
      text += static_cast<char>(data[++i]);
    }
  }
  const std::optional<calvane::MarkupProblem> problem =
      calvane::findMarkupProblem(text);

  std::string whole;
  for (const std::size_t cut : {text.size() + 1, block}) {
    Leaves leaves(shape, room);
    calvane::BookStream stream(shape, calvane::TraditionalMode::kOff, leaves,
                               marks, room);
    bool fed = true;
    for (std::size_t i = 0; i < text.size() && fed; i += cut)
      fed = stream.feed(std::string_view(text).substr(i, cut));
    const bool done = stream.finish();
    check(done == !problem, "the stream refuses what the check refuses");
    if (problem) {
      check(stream.refusal().bytes() ==
                calvane::markupProblemMessage(*problem).bytes(),
            "the same message");
      continue;
    }
    if (cut > text.size()) {
      whole = leaves.text;
    } else {
      check(leaves.text == whole, "blocks give the leaves the whole gives");
    }
  }
  return 0;
}
