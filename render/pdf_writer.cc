/*
 * Writes a PDF 1.7 file a page at a time. addPage turns each picture into a compressed content
 * stream and a page object. Pages are gathered under intermediate page-tree nodes of 256. Each
 * font index used gets one embedded CFF subset, whose CIDs are handed out as glyphs are met.
 * Fonts, the last leaf, the page-tree root, the outline, the catalog and the info are all written
 * by finish. Objects are indexed by cross-reference streams, flushed in sections chained by /Prev.
 * Objects numbered in an earlier section but written later go into the last section. The first
 * write error sticks and stops all further output.
 */
#include "render/pdf_writer.h"

#include <zlib.h>

#include <QByteArray>
#include <QPainterPath>
#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "render/cff_font.h"
#include "version.h"

namespace calvane {
namespace {

// Fixed numbers for objects that finish writes. Because they lie below the first section's first
// number, their entries always go into the last section.
constexpr int kCatalog = 1;
constexpr int kPageTree = 2;
constexpr int kInfo = 3;
constexpr int kFirstFreeObject = 4;
// zlib's level for page contents and fonts: most of the size for little
// time; the higher levels gain a few per cent at several times the cost.
constexpr int kCompression = 6;
// A CMap's bfchar block holds at most 100 entries.
constexpr int kToUnicodeEntriesPerBlock = 100;
// The number of pages under each intermediate /Pages node of the page tree.
constexpr int kPagesPerLeaf = 256;
// A cross-reference section is written once this many objects wait for
// one (some 700 KB of entries before compression).
constexpr std::size_t kObjectsPerSection = 65536;
// A cross-reference stream entry: type, offset, generation.
constexpr int kOffsetBytes = 8;
// Eleven bytes per entry, matching the /W [1 8 2] that writeSection declares.
constexpr int kEntryBytes = 1 + kOffsetBytes + 2;

// A cross-reference stream entry of type (0 free, 1 in use).
void appendEntry(std::string* s, int type, int64_t offset, int generation) {
  // Big-endian: the type byte, eight offset bytes from the most significant down, then two
  // generation bytes.
  s->push_back(static_cast<char>(type));
  for (int shift = 8 * (kOffsetBytes - 1); shift >= 0; shift -= 8)
    s->push_back(static_cast<char>((offset >> shift) & 0xFF));
  s->push_back(static_cast<char>(generation >> 8));
  s->push_back(static_cast<char>(generation & 0xFF));
}

// v with at most three decimals and no trailing zeros.
void appendNumber(std::string* s, double v) {
  // Without this clamp, −0.0004 would print as "−0.000" and be trimmed to "−0".
  if (std::abs(v) < 0.0005) v = 0;
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v,
                                       std::chars_format::fixed, 3);
  assert(ec == std::errc());
  // Fixed format with three decimals always has a '.', so this trimming stops there. For example,
  // "1.500" becomes "1.5" and "2.000" becomes "2".
  const char* last = end;
  while (last[-1] == '0') --last;
  if (last[-1] == '.') --last;
  s->append(buffer, static_cast<std::size_t>(last - buffer));
}

void appendNumbers(std::string* s, std::initializer_list<double> values) {
  for (double v : values) {
    appendNumber(s, v);
    s->push_back(' ');
  }
}

void appendInt(std::string* s, int64_t v) { s->append(std::to_string(v)); }

void appendRef(std::string* s, int object) {
  appendInt(s, object);
  s->append(" 0 R");
}

// Only the low 16 bits are kept, as four upper-case hex digits.
void appendHex4(std::string* s, uint32_t v) {
  char buffer[5];
  std::snprintf(buffer, sizeof buffer, "%04X", v & 0xFFFF);
  s->append(buffer, 4);
}

// c as UTF-16BE hex digits.
void appendUtf16Hex(std::string* s, char32_t c) {
  if (c < 0x10000) {
    appendHex4(s, static_cast<uint32_t>(c));
    return;
  }
  // A surrogate pair. For U+20000, v = 0x10000, which gives D840 followed by DC00.
  const uint32_t v = static_cast<uint32_t>(c) - 0x10000;
  appendHex4(s, 0xD800 + (v >> 10));
  appendHex4(s, 0xDC00 + (v & 0x3FF));
}

void appendColour(std::string* s, const QColor& colour, const char* op) {
  appendNumbers(s, {colour.redF(), colour.greenF(), colour.blueF()});
  s->append(op);
  s->push_back('\n');
}

// The path's moves, lines and curves as PDF path operators.
void appendPath(std::string* s, const QPainterPath& path) {
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    // In Qt a curve is three elements: this one holds the first control point, and the next two
    // hold the second control point and the end point. Together they make the six operands of
    // PDF's "c".
    if (e.isCurveTo()) {
      const QPainterPath::Element e1 = path.elementAt(i + 1);
      const QPainterPath::Element e2 = path.elementAt(i + 2);
      appendNumbers(s, {e.x, e.y, e1.x, e1.y, e2.x, e2.y});
      s->append("c\n");
      i += 2;
    } else {
      appendNumbers(s, {e.x, e.y});
      s->append(e.isMoveTo() ? "m\n" : "l\n");
    }
  }
}

// text as a PDF text string: UTF-16BE with its byte order mark, in hex.
void appendTextString(std::string* s, const QString& text) {
  s->append("<FEFF");
  for (const char32_t c : text.toUcs4()) appendUtf16Hex(s, c);
  s->push_back('>');
}

// A PostScript name for the font: its family and style without spaces, and
// only the characters a PDF name needs no escape for.
[[nodiscard]] std::string postScriptName(const QRawFont& font) {
  std::string name;
  const QString full = font.familyName() + u'-' + font.styleName();
  for (const QChar c : full) {
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
        (c >= u'0' && c <= u'9') || c == u'-') {
      name.push_back(static_cast<char>(c.unicode()));
    }
  }
  // When no usable character is left (for example a family name of only CJK letters with an empty
  // style), the name falls back to "Font".
  if (name.empty() || name == "-") name = "Font";
  return name.substr(0, 100);
}

// Six capital letters that name one subset of a font (FNV-1a of its glyphs),
// so that different subsets of one font never share a name.
[[nodiscard]] std::string subsetTag(uint16_t font,
                                    const std::vector<uint32_t>& glyphs) {
  // FNV-1a, with the offset basis mixed with the font index and one step per 32-bit glyph index.
  // The six letters are the hash's lowest base-26 digits.
  uint64_t h = 0xcbf29ce484222325ull ^ font;
  for (uint32_t g : glyphs) {
    h ^= g;
    h *= 0x100000001b3ull;
  }
  std::string tag;
  for (int i = 0; i < 6; ++i) {
    tag.push_back(static_cast<char>('A' + h % 26));
    h /= 26;
  }
  return tag;
}

}  // namespace

// zlib's deflate with its state kept from stream to stream: setting up that
// state (some 256 KB) for every page and freeing it again cost more than
// the compression itself, the allocator handing the memory back to the
// system and taking it again each time.
class PdfWriter::Deflater {
 public:
  // If initialisation fails, ok_ stays false and every deflate call returns false.
  Deflater() { ok_ = deflateInit(&z_, kCompression) == Z_OK; }
  ~Deflater() {
    if (ok_) deflateEnd(&z_);
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // data as one zlib stream, in out (reused); false if zlib failed.
  bool deflate(std::string_view data, std::string* out) {
    // deflateReset reuses the allocated state. deflateBound sizes the output so that a single
    // Z_FINISH call must end the stream; anything other than Z_STREAM_END counts as failure.
    if (!ok_ || deflateReset(&z_) != Z_OK) return false;
    out->resize(deflateBound(&z_, static_cast<uLong>(data.size())));
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z_.avail_in = static_cast<uInt>(data.size());
    z_.next_out = reinterpret_cast<Bytef*>(out->data());
    z_.avail_out = static_cast<uInt>(out->size());
    if (::deflate(&z_, Z_FINISH) != Z_STREAM_END) return false;
    // Shrinks out to the bytes actually produced.
    out->resize(out->size() - z_.avail_out);
    return true;
  }

 private:
  z_stream z_{};
  bool ok_ = false;
};

struct PdfWriter::Subset {
  uint16_t font = 0;
  int type0 = 0, cidFont = 0, descriptor = 0, fontFile = 0, toUnicode = 0;
  // CID i shows glyphs[i] as text[i]; CID 0 is the missing glyph.
  std::vector<uint32_t> glyphs{0};
  std::vector<char32_t> text{0};
  std::unordered_map<uint64_t, uint16_t> cidOf;

  uint16_t cid(uint32_t glyph, char32_t c) {
    // The key pairs the glyph with its character, so one glyph shown as two characters gets two
    // CIDs, each with its own ToUnicode entry.
    const uint64_t key = uint64_t{glyph} << 32 | c;
    const auto [it, added] =
        cidOf.try_emplace(key, static_cast<uint16_t>(glyphs.size()));
    if (added) {
      glyphs.push_back(glyph);
      text.push_back(c);
    }
    return it->second;
  }
};

PdfWriter::PdfWriter(QIODevice* out, const GlyphLookup& glyphs,
                     const RenderOptions& options)
    : out_(out),
      glyphs_(glyphs),
      options_(options),
      objects_(kFirstFreeObject),
      sectionFirst_(kFirstFreeObject),
      deflater_(std::make_unique<Deflater>()) {
  // Objects 1 to 3 are reserved by number only, so numbering of new objects and of the first
  // cross-reference section starts at 4.
  assert(out_ != nullptr && out_->isWritable());
  // The binary comment line tells transfer programs that the file is binary.
  write("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
}

PdfWriter::~PdfWriter() = default;

// Gives the object a slot in the open section, marked −1 until beginObject records its offset.
int PdfWriter::newObject() {
  sectionOffsets_.push_back(-1);
  return objects_++;
}

// Once error_ is set, every later write does nothing, so written_ keeps counting only bytes that
// really reached out_. Offsets rest on that count.
void PdfWriter::write(std::string_view bytes) {
  if (!error_.isEmpty()) return;
  const qint64 n = out_->write(bytes.data(), static_cast<qint64>(bytes.size()));
  if (n != static_cast<qint64>(bytes.size())) {
    error_ = out_->errorString();
    if (error_.isEmpty()) error_ = QStringLiteral("write error");
    return;
  }
  written_ += n;
}

// An object numbered before the open section began goes into late_ instead; it is indexed by the
// last section. This covers the fixed objects 1 to 3 and leaves or fonts reserved before a flush.
void PdfWriter::beginObject(int object) {
  if (object >= sectionFirst_) {
    sectionOffsets_[static_cast<std::size_t>(object - sectionFirst_)] =
        written_;
  } else {
    late_.emplace_back(object, written_);
  }
  std::string head;
  appendInt(&head, object);
  head.append(" 0 obj\n");
  write(head);
}

void PdfWriter::writeStream(int object, std::string_view dictionary,
                            std::string_view data, bool compress) {
  // If compression fails, none of the object is written and the error stops the file.
  if (compress && !deflater_->deflate(data, &packed_)) {
    if (error_.isEmpty()) error_ = QStringLiteral("zlib");
    return;
  }
  const std::string_view body = compress ? std::string_view(packed_) : data;
  beginObject(object);
  std::string head = "<< ";
  head.append(dictionary);
  head.append(" /Length ");
  appendInt(&head, static_cast<int64_t>(body.size()));
  if (compress) head.append(" /Filter /FlateDecode");
  head.append(" >>\nstream\n");
  write(head);
  write(body);
  write("\nendstream\nendobj\n");
}

// On a font's first use, five object numbers are reserved for its subset. The objects themselves
// are written only by writeFont, at finish.
PdfWriter::Subset& PdfWriter::subsetOf(uint16_t font) {
  if (subsets_.size() <= font) subsets_.resize(font + 1u);
  std::unique_ptr<Subset>& subset = subsets_[font];
  if (!subset) {
    subset = std::make_unique<Subset>();
    subset->font = font;
    subset->type0 = newObject();
    subset->cidFont = newObject();
    subset->descriptor = newObject();
    subset->fontFile = newObject();
    subset->toUnicode = newObject();
  }
  return *subset;
}

bool PdfWriter::addPage(const PagePicture& picture,
                        const PagePlacement& placement) {
  assert(!finished_);
  if (!error_.isEmpty()) return false;
  const double paperHeight = placement.paper.height();
  std::string& c = content_;
  c.clear();
  // The paper is filled first, over the whole MediaBox.
  appendColour(&c, options_.paperColour, "rg");
  appendNumbers(&c, {0, 0, placement.paper.width(), paperHeight});
  c.append("re f\n");
  // From here on coordinates are the picture's: points from its top left,
  // y downwards.
  c.append("q ");
  // The matrix [s 0 0 −s ox H−oy] maps picture point (x, y) to (ox + s·x, H − oy − s·y). With s =
  // 1, origin (36, 36) and H = 842, the picture's corner (0, 0) lands at (36, 806).
  appendNumbers(&c, {placement.scale, 0, 0, -placement.scale,
                     placement.origin.x(), paperHeight - placement.origin.y()});
  c.append("cm\n");
  if (!picture.clip.isEmpty()) {
    const QRectF& r = picture.clip;
    appendNumbers(&c, {r.x(), r.y(), r.width(), r.height()});
    c.append("re W n\n");
  }
  // In each layer the fills are drawn first, then the rectangles, then the strokes.
  for (const PictureLayer& layer : picture.layers()) {
    const PicturePaths& paths = *layer.paths;
    const QColor colour = roleColour(options_, layer.role);
    if (paths.rects.empty() && paths.strokes.empty() && paths.fills.empty())
      continue;
    appendColour(&c, colour, "rg");
    for (const QPainterPath& fill : paths.fills) {
      appendPath(&c, fill);
      c.append("f\n");
    }
    for (const QRectF& r : paths.rects) {
      appendNumbers(&c, {r.x(), r.y(), r.width(), r.height()});
      c.append("re\n");
    }
    // All of a layer's rectangles form one path that is filled once.
    if (!paths.rects.empty()) c.append("f\n");
    if (paths.strokes.empty()) continue;
    appendColour(&c, colour, "RG");
    for (const BoxStroke& stroke : paths.strokes) {
      appendNumber(&c, stroke.width);
      // 1 J gives round caps and 0 J butt caps. Each stroke sets its own width and cap, since they
      // vary from stroke to stroke.
      c.append(stroke.roundCaps ? " w 1 J\n" : " w 0 J\n");
      appendPath(&c, stroke.path);
      c.append("S\n");
    }
  }

  // The glyphs, in reading order; the text matrix turns y upwards again.
  std::vector<uint16_t> fontsUsed;
  if (!picture.glyphs.empty()) {
    c.append("BT\n");
    int currentFont = -1;
    float currentSize = -1;
    int currentColour = -1;
    for (const PictureGlyph& g : picture.glyphs) {
      Subset& subset = subsetOf(g.font);
      // Tf is written only when the font or the size changes, and the colour only when the role
      // changes. This keeps the stream short for runs of body text.
      if (g.font != currentFont || g.size != currentSize) {
        currentFont = g.font;
        currentSize = g.size;
        c.append("/F");
        appendInt(&c, g.font);
        c.push_back(' ');
        appendNumber(&c, g.size);
        c.append(" Tf\n");
        if (std::find(fontsUsed.begin(), fontsUsed.end(), g.font) ==
            fontsUsed.end())
          fontsUsed.push_back(g.font);
      }
      if (static_cast<int>(g.role) != currentColour) {
        currentColour = static_cast<int>(g.role);
        appendColour(&c, roleColour(options_, g.role), "rg");
      }
      // The text matrix's −1 undoes the y flip of the cm above, so glyphs stand upright at (x, y).
      // xScale narrows a condensed glyph.
      if (g.xScale == 1) {
        c.append("1 0 0 -1 ");
      } else {
        appendNumber(&c, g.xScale);
        c.append(" 0 0 -1 ");
      }
      appendNumbers(&c, {g.x, g.y});
      c.append("Tm <");
      // With Identity-H, each glyph is its two-byte CID, written as four hex digits.
      appendHex4(&c, subset.cid(g.glyph, g.text));
      c.append("> Tj\n");
    }
    c.append("ET\n");
  }
  c.append("Q\n");

  // The first page of a leaf reserves the leaf's number. The page refers to that number before the
  // leaf object is written, which happens when the leaf fills or at finish.
  if (leafPages_ == 0) leaf_ = newObject();
  const int page = newObject();
  const int contents = newObject();
  std::string dict = "<< /Type /Page /Parent ";
  appendRef(&dict, leaf_);
  dict.append(" /MediaBox [0 0 ");
  appendNumbers(&dict, {placement.paper.width(), paperHeight});
  dict.append("] /Resources << /ProcSet [/PDF /Text]");
  if (!fontsUsed.empty()) {
    dict.append(" /Font <<");
    for (const uint16_t f : fontsUsed) {
      dict.append(" /F");
      appendInt(&dict, f);
      dict.push_back(' ');
      appendRef(&dict, subsetOf(f).type0);
    }
    dict.append(" >>");
  }
  dict.append(" >> /Contents ");
  appendRef(&dict, contents);
  dict.append(" >>\nendobj\n");
  beginObject(page);
  write(dict);
  writeStream(contents, "", c, true);
  for (const PictureBookmark& b : picture.bookmarks) {
    bookmarks_.push_back(
        Bookmark{b.level, b.title, page,
                 paperHeight - (placement.origin.y() + b.y * placement.scale)});
  }
  // The kids list breaks onto a new line every ten references.
  leafKids_.push_back(leafPages_ % 10 == 0 ? '\n' : ' ');
  appendRef(&leafKids_, page);
  ++leafPages_;
  ++pageCount_;
  if (leafPages_ == kPagesPerLeaf) {
    writeLeaf();
    // Every object of the section is written now, but the fonts.
    if (sectionOffsets_.size() >= kObjectsPerSection) writeSection(false);
  }
  return error_.isEmpty();
}

void PdfWriter::writeLeaf() {
  std::string d = "<< /Type /Pages /Parent ";
  appendRef(&d, kPageTree);
  d.append(" /Count ");
  appendInt(&d, leafPages_);
  d.append(" /Kids [");
  d.append(leafKids_);
  d.append("] >>\nendobj\n");
  beginObject(leaf_);
  write(d);
  leaves_.push_back(leaf_);
  leafKids_.clear();
  leafPages_ = 0;
}

int64_t PdfWriter::writeSection(bool last) {
  // The cross-reference stream is itself an object of the section it indexes, so its own offset is
  // stored as the section's last slot.
  const int self = newObject();
  const int64_t offset = written_;
  sectionOffsets_.back() = offset;
  // (number, offset) in ascending numbers: the objects written late all
  // come before the open section.
  std::sort(late_.begin(), late_.end());
  std::vector<std::pair<int, int64_t>> entries;
  // Only the last section carries object 0 and the late objects. Every late number is below
  // sectionFirst_, so after sorting the entries stay in ascending order.
  if (last) {
    entries.emplace_back(0, -1);
    entries.insert(entries.end(), late_.begin(), late_.end());
  }
  for (std::size_t i = 0; i < sectionOffsets_.size(); ++i) {
    if (sectionOffsets_[i] >= 0)
      entries.emplace_back(sectionFirst_ + static_cast<int>(i),
                           sectionOffsets_[i]);
  }
  std::string data;
  data.reserve(entries.size() * kEntryBytes);
  std::string index;
  // Consecutive numbers form one subsection. For entries 0, 1, 2, 3, 5 and 6, the index reads "0 4
  // 5 2".
  for (std::size_t i = 0; i < entries.size();) {
    std::size_t end = i + 1;
    while (end < entries.size() &&
           entries[end].first == entries[end - 1].first + 1)
      ++end;
    appendInt(&index, entries[i].first);
    index.push_back(' ');
    appendInt(&index, static_cast<int64_t>(end - i));
    index.push_back(' ');
    for (; i < end; ++i) {
      if (entries[i].first == 0) {
        // Object 0 heads the free list with generation 65535.
        appendEntry(&data, 0, 0, 65535);
      } else {
        appendEntry(&data, 1, entries[i].second, 0);
      }
    }
  }
  // Drops the space after the last count.
  index.pop_back();
  std::string d = "/Type /XRef /Size ";
  appendInt(&d, objects_);
  d.append(" /W [1 ");
  appendInt(&d, kOffsetBytes);
  d.append(" 2] /Index [");
  d.append(index);
  d.push_back(']');
  // Each section points back to the one before it. A reader starts from startxref at the last
  // section and follows /Prev.
  if (previousSection_ >= 0) {
    d.append(" /Prev ");
    appendInt(&d, previousSection_);
  }
  if (last) {
    d.append(" /Root ");
    appendRef(&d, kCatalog);
    d.append(" /Info ");
    appendRef(&d, kInfo);
  }
  writeStream(self, d, data, true);
  previousSection_ = offset;
  // The next section starts with the next number to be handed out.
  sectionFirst_ = objects_;
  sectionOffsets_.clear();
  return offset;
}

void PdfWriter::writeFont(Subset& subset) {
  const QRawFont& font = glyphs_.font(subset.font);
  const QList<QPointF> advances = font.advancesForGlyphIndexes(
      QList<quint32>(subset.glyphs.begin(), subset.glyphs.end()));
  std::vector<CffGlyph> glyphs(subset.glyphs.size());
  QRectF bounds;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    glyphs[i].outline = font.pathForGlyph(subset.glyphs[i]);
    // Advances that Qt does not return fall back to one em of GlyphLookup units.
    glyphs[i].advance = i < static_cast<std::size_t>(advances.size())
                            ? advances[static_cast<qsizetype>(i)].x()
                            : GlyphLookup::kUnitsPerEm;
    // The union of every outline's box becomes the descriptor's FontBBox.
    bounds |= glyphs[i].outline.boundingRect();
  }
  const std::string name =
      subsetTag(subset.font, subset.glyphs) + "+" + postScriptName(font);
  const QByteArray cff = buildCidCff(name, glyphs);

  std::string d = "<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
                  " /Encoding /Identity-H /DescendantFonts [";
  appendRef(&d, subset.cidFont);
  d.append("] /ToUnicode ");
  appendRef(&d, subset.toUnicode);
  d.append(" >>\nendobj\n");
  beginObject(subset.type0);
  write(d);

  // Widths: 1000 unless listed, in runs of consecutive CIDs.
  d = "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /" + name +
      " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 "
      ">>"
      " /FontDescriptor ";
  appendRef(&d, subset.descriptor);
  d.append(" /DW 1000 /W [");
  // Only rounded widths other than the default 1000 are listed, in runs. Advances of 1000, 500,
  // 500, 1000 and 600 give "1 [500 500 ] 4 [600 ]".
  for (std::size_t i = 0; i < glyphs.size();) {
    if (std::lround(glyphs[i].advance) == 1000) {
      ++i;
      continue;
    }
    appendInt(&d, static_cast<int64_t>(i));
    d.append(" [");
    while (i < glyphs.size() && std::lround(glyphs[i].advance) != 1000) {
      appendInt(&d, std::lround(glyphs[i].advance));
      d.push_back(' ');
      ++i;
    }
    d.append("] ");
  }
  d.append("] >>\nendobj\n");
  beginObject(subset.cidFont);
  write(d);

  // Outlines are y-down; the descriptor's box is y-up.
  d = "<< /Type /FontDescriptor /FontName /" + name + " /Flags 4 /FontBBox [";
  // Outline boxes are y-down, so bottom and top are negated and swapped into the y-up box. The box
  // is rounded outwards.
  appendNumbers(&d, {std::floor(bounds.left()), std::floor(-bounds.bottom()),
                     std::ceil(bounds.right()), std::ceil(-bounds.top())});
  d.append("] /ItalicAngle 0 /Ascent ");
  appendInt(&d, std::lround(font.ascent()));
  d.append(" /Descent ");
  // QRawFont gives descent as a positive distance; a PDF descriptor wants it below the baseline,
  // so it is negated.
  appendInt(&d, -std::lround(font.descent()));
  d.append(" /CapHeight ");
  appendInt(&d, std::lround(font.capHeight()));
  d.append(" /StemV 80 /FontFile3 ");
  appendRef(&d, subset.fontFile);
  d.append(" >>\nendobj\n");
  beginObject(subset.descriptor);
  write(d);

  writeStream(
      subset.fontFile, "/Subtype /CIDFontType0C",
      std::string_view(cff.constData(), static_cast<std::size_t>(cff.size())),
      true);

  std::string cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> "
      "def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  // Starts at CID 1, since CID 0 shows no character, and writes blocks of at most 100. With 250
  // CIDs in use (text.size() = 251), the blocks are 1–100, 101–200 and 201–250.
  for (std::size_t first = 1; first < subset.text.size();
       first += kToUnicodeEntriesPerBlock) {
    const std::size_t last =
        std::min(first + kToUnicodeEntriesPerBlock, subset.text.size());
    appendInt(&cmap, static_cast<int64_t>(last - first));
    cmap.append(" beginbfchar\n");
    for (std::size_t cid = first; cid < last; ++cid) {
      cmap.push_back('<');
      appendHex4(&cmap, static_cast<uint32_t>(cid));
      cmap.append("> <");
      appendUtf16Hex(&cmap, subset.text[cid]);
      cmap.append(">\n");
    }
    cmap.append("endbfchar\n");
  }
  cmap.append(
      "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
  writeStream(subset.toUnicode, "", cmap, true);
}

void PdfWriter::setDocumentInfo(const QString& title, const QString& author) {
  title_ = title;
  author_ = author;
}

int PdfWriter::writeOutline() {
  // Returns 0 when there are no bookmarks, which tells finish to leave /Outlines out of the
  // catalog.
  if (bookmarks_.empty()) return 0;
  // Each item's object, parent and neighbours: chapters at the top, each
  // section under the chapter before it (at the top when there is none).
  const std::size_t n = bookmarks_.size();
  const int root = newObject();
  std::vector<int> object(n), parent(n, root), prev(n, 0), next(n, 0);
  std::vector<int> first(n, 0), last(n, 0), count(n, 0);
  int rootFirst = 0, rootLast = 0, rootCount = 0;
  int chapter = -1;  // index of the latest chapter
  std::vector<int> lastChild(n, -1);
  int lastTop = -1;
  for (std::size_t i = 0; i < n; ++i) {
    object[i] = newObject();
    // A level-2 bookmark nests under the latest chapter. One met before any chapter stays at the
    // top and never becomes a parent. For chapter A, sections a1 and a2, then chapter B: a1 and a2
    // are A's children (count 2), and B follows A.
    const bool nested = bookmarks_[i].level > 1 && chapter >= 0;
    // previous refers either to the chapter's last child or to the last top item, so linking below
    // updates whichever sibling chain this item joins.
    int& previous =
        nested ? lastChild[static_cast<std::size_t>(chapter)] : lastTop;
    if (nested) {
      const auto c = static_cast<std::size_t>(chapter);
      parent[i] = object[c];
      if (first[c] == 0) first[c] = object[i];
      last[c] = object[i];
      ++count[c];
    } else {
      if (rootFirst == 0) rootFirst = object[i];
      rootLast = object[i];
      ++rootCount;
      if (bookmarks_[i].level == 1) chapter = static_cast<int>(i);
    }
    if (previous >= 0) {
      prev[i] = object[static_cast<std::size_t>(previous)];
      next[static_cast<std::size_t>(previous)] = object[i];
    }
    previous = static_cast<int>(i);
  }
  std::string d = "<< /Type /Outlines /First ";
  appendRef(&d, rootFirst);
  d.append(" /Last ");
  appendRef(&d, rootLast);
  d.append(" /Count ");
  appendInt(&d, rootCount);
  d.append(" >>\nendobj\n");
  beginObject(root);
  write(d);
  for (std::size_t i = 0; i < n; ++i) {
    d = "<< /Title ";
    appendTextString(&d, bookmarks_[i].title);
    d.append(" /Parent ");
    appendRef(&d, parent[i]);
    for (const auto& [key, ref] :
         {std::pair{" /Prev ", prev[i]}, std::pair{" /Next ", next[i]},
          std::pair{" /First ", first[i]}, std::pair{" /Last ", last[i]}}) {
      if (ref == 0) continue;
      d.append(key);
      appendRef(&d, ref);
    }
    if (count[i] > 0) {
      d.append(" /Count -");  // closed: the chapters show first
      appendInt(&d, count[i]);
    }
    d.append(" /Dest [");
    appendRef(&d, bookmarks_[i].page);
    d.append(" /XYZ null ");
    // The destination's y is already in PDF space, from addPage.
    appendNumber(&d, bookmarks_[i].y);
    d.append(" null] >>\nendobj\n");
    beginObject(object[i]);
    write(d);
  }
  return root;
}

bool PdfWriter::finish() {
  assert(!finished_);
  finished_ = true;
  // Fonts come first, now that every glyph of every page is known. The page tree, outline, catalog
  // and info follow, and the last cross-reference section closes the file.
  for (const std::unique_ptr<Subset>& subset : subsets_) {
    if (subset) writeFont(*subset);
  }
  if (leafPages_ > 0) writeLeaf();
  // The root of the page tree, its kids written a piece at a time.
  std::string d = "<< /Type /Pages /Count ";
  appendInt(&d, pageCount_);
  d.append(" /Kids [");
  beginObject(kPageTree);
  for (std::size_t i = 0; i < leaves_.size(); ++i) {
    d.push_back(i % 10 == 0 ? '\n' : ' ');
    appendRef(&d, leaves_[i]);
    // The root's kids go out in pieces of about 4 KB, so a long book never holds them all in one
    // string.
    if (d.size() >= 4096) {
      write(d);
      d.clear();
    }
  }
  d.append("] >>\nendobj\n");
  write(d);

  const int outline = writeOutline();
  d = "<< /Type /Catalog /Pages ";
  appendRef(&d, kPageTree);
  if (outline != 0) {
    d.append(" /Outlines ");
    appendRef(&d, outline);
    d.append(" /PageMode /UseOutlines");
  }
  d.append(" >>\nendobj\n");
  beginObject(kCatalog);
  write(d);

  d = "<< /Producer (";
  d.append(kProgramNameAndVersion);
  d.append(")");
  if (!title_.isEmpty()) {
    d.append(" /Title ");
    appendTextString(&d, title_);
  }
  if (!author_.isEmpty()) {
    d.append(" /Author ");
    appendTextString(&d, author_);
  }
  d.append(" >>\nendobj\n");
  beginObject(kInfo);
  write(d);

  // startxref gives the offset of this last section, from which a reader finds the earlier ones.
  const int64_t xref = writeSection(/*last=*/true);
  d = "startxref\n";
  appendInt(&d, xref);
  d.append("\n%%EOF\n");
  write(d);
  return error_.isEmpty();
}

}  // namespace calvane
