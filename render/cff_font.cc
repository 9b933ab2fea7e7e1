/*
 * Builds a CID-keyed CFF font program in memory from glyph outlines. makeCharString turns each
 * outline into a Type 2 charstring and widens one bounding box shared by all glyphs. makeIndex
 * packs lists of byte strings into CFF INDEX structures. buildCidCff appends, in a fixed order,
 * the header, name INDEX, top DICT INDEX, string and global-subroutine INDEXes, charset, FDSelect,
 * charstrings INDEX, font DICT array and private DICT. The two DICTs are built once with zero
 * offsets to learn their sizes, then again with the real offsets computed from those sizes.
 */
#include "render/cff_font.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <cstdint>

namespace calvane {
namespace {

// Operators (two-byte ones as 1200 + their second byte).
constexpr int kOpFontBBox = 5;
constexpr int kOpCharset = 15;
constexpr int kOpCharStrings = 17;
constexpr int kOpPrivate = 18;
constexpr int kOpDefaultWidthX = 20;
constexpr int kOpNominalWidthX = 21;
constexpr int kOpRos = 1230;
constexpr int kOpCidCount = 1234;
constexpr int kOpFdArray = 1236;
constexpr int kOpFdSelect = 1237;
// Charstring operators.
constexpr char kRlineto = 5;
constexpr char kRrcurveto = 8;
constexpr char kEndchar = 14;
constexpr char kRmoveto = 21;

// The first string id after the 391 standard strings.
constexpr int kFirstCustomString = 391;
// A glyph whose rounded advance equals kDefaultWidth writes no width operand; any other writes its
// width less kNominalWidth.
constexpr int kDefaultWidth = 1000;
constexpr int kNominalWidth = 0;

void putCard16(QByteArray* b, uint32_t v) {
  b->append(static_cast<char>((v >> 8) & 0xFF));
  b->append(static_cast<char>(v & 0xFF));
}

void putOffset(QByteArray* b, uint32_t v, int size) {
  for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
    b->append(static_cast<char>((v >> shift) & 0xFF));
}

// A whole number as a DICT or charstring operand, in its shortest form.
// Charstrings have no 32-bit integers; outlines never need them.
void putNumber(QByteArray* b, int v) {
  // One byte, v + 139: for example 5 becomes 144.
  if (v >= -107 && v <= 107) {
    b->append(static_cast<char>(v + 139));
  } else if (v >= 108 && v <= 1131) {
    // Two bytes for 108..1131: 500 gives 392, written as 248 and 136, which a reader turns back
    // into (248 - 247) * 256 + 136 + 108 = 500.
    v -= 108;
    b->append(static_cast<char>((v >> 8) + 247));
    b->append(static_cast<char>(v & 0xFF));
  } else if (v >= -1131 && v <= -108) {
    // The negative mirror: -500 gives 392, written as 252 and 136.
    v = -v - 108;
    b->append(static_cast<char>((v >> 8) + 251));
    b->append(static_cast<char>(v & 0xFF));
  } else {
    // Anything further out is clamped to 16 bits and written after byte 28 as a big-endian
    // two's-complement value.
    v = std::clamp(v, -32768, 32767);
    b->append(static_cast<char>(28));
    putCard16(b, static_cast<uint32_t>(v) & 0xFFFF);
  }
}

// An offset as a DICT operand, always five bytes, so that a DICT's size is
// known before the offsets in it are.
void putDictOffset(QByteArray* b, uint32_t v) {
  b->append(static_cast<char>(29));
  putOffset(b, v, 4);
}

void putOperator(QByteArray* b, int op) {
  // A two-byte operator is written as the escape byte 12 followed by op - 1200; for example, 1230
  // is written as 12 and 30.
  if (op >= 1200) {
    b->append(static_cast<char>(12));
    b->append(static_cast<char>(op - 1200));
  } else {
    b->append(static_cast<char>(op));
  }
}

// The INDEX layout is a 16-bit count, one offset size, count + 1 offsets counted from 1, then the
// items back to back; with no items, only the zero count is written.
[[nodiscard]] QByteArray makeIndex(const std::vector<QByteArray>& items) {
  QByteArray b;
  putCard16(&b, static_cast<uint32_t>(items.size()));
  if (items.empty()) return b;
  uint32_t end = 1;
  for (const QByteArray& item : items)
    end += static_cast<uint32_t>(item.size());
  // The smallest offset size that holds the last offset: items of 5 and 8 bytes end at 14, so
  // offsets 1, 6 and 14 take one byte each.
  const int offSize = end <= 0xFF       ? 1
                      : end <= 0xFFFF   ? 2
                      : end <= 0xFFFFFF ? 3
                                        : 4;
  b.append(static_cast<char>(offSize));
  uint32_t at = 1;
  putOffset(&b, at, offSize);
  for (const QByteArray& item : items) {
    at += static_cast<uint32_t>(item.size());
    putOffset(&b, at, offSize);
  }
  for (const QByteArray& item : items) b.append(item);
  return b;
}

[[nodiscard]] int units(double v) { return static_cast<int>(std::lround(v)); }

// The glyph's outline as a Type 2 charstring; y turns upwards.
[[nodiscard]] QByteArray makeCharString(const CffGlyph& glyph, QRect* bounds) {
  QByteArray cs;
  const int width = units(glyph.advance);
  bool widthWritten = false;
  // The width may precede only the first stack-clearing operator, so it is written once, before
  // the first rmoveto, or before endchar if the outline has no moveTo.
  const auto writeWidth = [&] {
    if (!widthWritten && width != kDefaultWidth)
      putNumber(&cs, width - kNominalWidth);
    widthWritten = true;
  };
  int x = 0;
  int y = 0;
  const auto moveBy = [&](const QPainterPath::Element& e) {
    // Each point, control points included, is written relative to the previous one and widens the
    // shared bounds, with y negated so that it points up.
    const int nx = units(e.x);
    const int ny = units(-e.y);
    putNumber(&cs, nx - x);
    putNumber(&cs, ny - y);
    x = nx;
    y = ny;
    *bounds |= QRect(QPoint(x, y), QSize(1, 1));
  };
  const QPainterPath& path = glyph.outline;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    if (e.isMoveTo()) {
      writeWidth();
      moveBy(e);
      cs.append(kRmoveto);
    } else if (e.isLineTo()) {
      // A lineTo that lands on the current point adds nothing, so it is dropped.
      if (units(e.x) == x && units(-e.y) == y) continue;  // closes a contour
      moveBy(e);
      cs.append(kRlineto);
    } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
      // A curveTo element is followed by two data elements, the second control point and the end
      // point, which are consumed here as well.
      moveBy(e);
      moveBy(path.elementAt(i + 1));
      moveBy(path.elementAt(i + 2));
      cs.append(kRrcurveto);
      i += 2;
    }
  }
  writeWidth();
  cs.append(kEndchar);
  return cs;
}

}  // namespace

QByteArray buildCidCff(std::string_view fontName,
                       const std::vector<CffGlyph>& glyphs) {
  assert(!glyphs.empty() && glyphs.size() <= 65535);
  const auto count = static_cast<uint32_t>(glyphs.size());

  QRect bounds;
  std::vector<QByteArray> charStrings;
  charStrings.reserve(glyphs.size());
  for (const CffGlyph& glyph : glyphs)
    charStrings.push_back(makeCharString(glyph, &bounds));

  const QByteArray header("\x01\x00\x04\x04", 4);
  const QByteArray nameIndex = makeIndex(
      {QByteArray(fontName.data(), static_cast<qsizetype>(fontName.size()))});
  const QByteArray stringIndex =
      makeIndex({QByteArray("Adobe"), QByteArray("Identity")});
  const QByteArray globalSubrIndex = makeIndex({});

  // Every glyph after .notdef has the CID of its index.
  QByteArray charset;
  // A single glyph needs no charset entries. Otherwise, format 2 gives one range starting at CID 1
  // that covers count - 2 further glyphs: with 5 glyphs, CIDs 1 to 4.
  if (count == 1) {
    charset.append('\0');
  } else {
    charset.append('\x02');
    putCard16(&charset, 1);
    putCard16(&charset, count - 2);
  }
  QByteArray fdSelect("\x03", 1);  // one range: every glyph uses font DICT 0
  putCard16(&fdSelect, 1);
  putCard16(&fdSelect, 0);
  // The trailing sentinel holds the glyph count, which ends the single range.
  fdSelect.append('\0');
  putCard16(&fdSelect, count);
  const QByteArray charStringsIndex = makeIndex(charStrings);

  QByteArray privateDict;
  putNumber(&privateDict, kDefaultWidth);
  putOperator(&privateDict, kOpDefaultWidthX);
  putNumber(&privateDict, kNominalWidth);
  putOperator(&privateDict, kOpNominalWidthX);

  // The top DICT and the font DICT hold offsets to what follows them; their
  // sizes do not depend on the offsets' values.
  struct Offsets {
    uint32_t charset = 0, fdSelect = 0, charStrings = 0, fdArray = 0,
             privateDict = 0;
  };
  const auto makeTopDict = [&](const Offsets& o) {
    QByteArray d;
    // The strings Adobe and Identity take the first custom ids, 391 and 392; ROS names them as
    // registry and ordering, with supplement 0.
    putNumber(&d, kFirstCustomString);
    putNumber(&d, kFirstCustomString + 1);
    putNumber(&d, 0);
    putOperator(&d, kOpRos);
    putNumber(&d, static_cast<int>(count));
    putOperator(&d, kOpCidCount);
    putNumber(&d, bounds.left());
    putNumber(&d, bounds.top());
    putNumber(&d, bounds.right());
    putNumber(&d, bounds.bottom());
    putOperator(&d, kOpFontBBox);
    putDictOffset(&d, o.charset);
    putOperator(&d, kOpCharset);
    putDictOffset(&d, o.charStrings);
    putOperator(&d, kOpCharStrings);
    putDictOffset(&d, o.fdArray);
    putOperator(&d, kOpFdArray);
    putDictOffset(&d, o.fdSelect);
    putOperator(&d, kOpFdSelect);
    return makeIndex({d});
  };
  const auto makeFdArray = [&](const Offsets& o) {
    QByteArray d;
    // The Private operator takes two operands: the private DICT's size, then its offset.
    putDictOffset(&d, static_cast<uint32_t>(privateDict.size()));
    putDictOffset(&d, o.privateDict);
    putOperator(&d, kOpPrivate);
    return makeIndex({d});
  };

  Offsets o;
  // With zero offsets the sizes already match the final ones, because putDictOffset always writes
  // five bytes and the other operands do not depend on the offsets.
  const auto topSize = static_cast<uint32_t>(makeTopDict(o).size());
  const auto fdArraySize = static_cast<uint32_t>(makeFdArray(o).size());
  // The charset starts right after the header and the name, top DICT, string and global-subroutine
  // INDEXes.
  o.charset =
      static_cast<uint32_t>(header.size() + nameIndex.size()) + topSize +
      static_cast<uint32_t>(stringIndex.size() + globalSubrIndex.size());
  o.fdSelect = o.charset + static_cast<uint32_t>(charset.size());
  o.charStrings = o.fdSelect + static_cast<uint32_t>(fdSelect.size());
  o.fdArray = o.charStrings + static_cast<uint32_t>(charStringsIndex.size());
  o.privateDict = o.fdArray + fdArraySize;

  QByteArray font;
  font.reserve(static_cast<qsizetype>(o.privateDict) + privateDict.size());
  font.append(header);
  font.append(nameIndex);
  font.append(makeTopDict(o));
  font.append(stringIndex);
  font.append(globalSubrIndex);
  font.append(charset);
  font.append(fdSelect);
  font.append(charStringsIndex);
  font.append(makeFdArray(o));
  font.append(privateDict);
  // Confirms that the layout computed above matches the bytes actually appended.
  assert(static_cast<uint32_t>(font.size()) ==
         o.privateDict + static_cast<uint32_t>(privateDict.size()));
  return font;
}

}  // namespace calvane
