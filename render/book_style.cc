// The woodblock-edition style ("刻本"): the source text laid out as the
// leaves of a classical book (convert/book/book_layout.h,
// convert/book/book_page.h) and each leaf, or each half-leaf, drawn as one
// picture.
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <memory>

#include "convert/book/book_layout.h"
#include "convert/book/book_page.h"
#include "convert/book/book_stream.h"
#include "render/page_style.h"
#include "text/gbk_codec.h"

namespace calvane {
namespace {

// A closing mark that hangs in the foot of its cell is drawn this much
// smaller, its em square's centre this far (in the cell's ems) right of and
// below the cell's centre, clear of most of the character above it.
constexpr double kHangSize = 0.6;
constexpr double kHangRight = 0.2;
constexpr double kHangDown = 0.3;

// The margin of a leaf on paper of its own size: twice that above it, room
// for a column raised by three rows, and for head comments.
double fitMargin(const RenderOptions& options) { return options.fontSize * 2; }

// Whole leaves go on A4 turned, half-leaves on A5 upright, unless the
// paper is given.
PagePlacement placeBook(const PagePicture& picture, PictureFormat,
                        const RenderOptions& options) {
  const bool half = options.book.leaf == LeafOutput::kHalf;
  std::optional<QSizeF> paper;
  if (options.paper) {
    paper = paperSize(*options.paper, options.landscape);
  } else {
    paper = paperSize(half ? Paper::kA5 : Paper::kA4, !half);
  }
  return placeLeaf(QSizeF(picture.width, picture.height), picture.fitMargin,
                   paper);
}

PagePlacement placeBookOn(const PagePicture& picture, QSizeF area) {
  return placeLeaf(QSizeF(picture.width, picture.height), picture.fitMargin,
                   area);
}

// How the layout sets the marks for a way of punctuation.
MarkMode markMode(Punctuation punctuation) {
  switch (punctuation) {
    case Punctuation::kCorner:
    case Punctuation::kCentre:
      break;
    case Punctuation::kJudou:
      return MarkMode::kJudou;
    case Punctuation::kNone:
      return MarkMode::kNone;
  }
  return MarkMode::kCells;
}

// A reading mark as a filled path: a dot, or a ring whose inner circle runs
// the other way round, so that it is a hole under either fill rule. Four
// Bézier curves a circle keep the PDF small.
QPainterPath markPath(const BookMark& mark) {
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  const QPointF centre(mark.x, mark.y);
  path.addEllipse(centre, mark.radius, mark.radius);
  if (mark.ring > 0) {
    QPainterPath inner;
    const double r = mark.radius - mark.ring;
    inner.addEllipse(centre, r, r);
    path.addPath(inner.toReversed());
  }
  return path;
}

// A line beside characters: straight, or a wave of quarter-period cubic
// curves, each matching the sine's slope at its ends; the quarters are
// stretched a little so that the wave ends where the line does.
BoxStroke lineStroke(const BookLine& line) {
  QPainterPath path;
  path.moveTo(line.x, line.top);
  const double length = line.bottom - line.top;
  if (line.wavelength <= 0 || length <= 0) {
    path.lineTo(line.x, line.bottom);
    return BoxStroke{path, line.width, false};
  }
  const int quarters =
      std::max(1, static_cast<int>(std::lround(4 * length / line.wavelength)));
  const double quarter = length / quarters;
  // The slope of the sine at its crossing, over a third of a quarter.
  constexpr double kSlope = 0.5236;  // pi / 6
  for (int q = 0; q < quarters; ++q) {
    const double y = line.top + q * quarter;
    const double crest = q % 4 < 2 ? line.amplitude : -line.amplitude;
    const bool away = q % 2 == 0;  // from the axis to the crest
    const double c1 = away ? crest * kSlope : crest;
    const double c2 = away ? crest : crest * kSlope;
    path.cubicTo(line.x + c1, y + quarter / 3, line.x + c2, y + 2 * quarter / 3,
                 line.x + (away ? crest : 0), y + quarter);
  }
  return BoxStroke{path, line.width, false};
}

// Which colour a character of the leaf is drawn in.
ColourRole roleOf(BookChar::Role role) {
  switch (role) {
    case BookChar::Role::kNote:
      return ColourRole::kNote;
    case BookChar::Role::kSideNote:
      return ColourRole::kSideNote;
    case BookChar::Role::kHeadNote:
      return ColourRole::kHeadNote;
    case BookChar::Role::kBody:
    case BookChar::Role::kCentre:
      break;
  }
  return ColourRole::kText;
}

std::string_view refuseBookShape(PageShape shape) {
  return bookShapeTooLarge(shape) ? kBookShapeTooLarge : std::string_view();
}

// Head comments stand in the paper's top margin, up to this far (in the
// body's ems) from its edge.
constexpr double kHeadEdge = 0.6;

// The leaf's geometry with the top margin its paper leaves for head
// comments (the same for every leaf of the book: the leaf, or the half,
// placed on the paper of the export).
BookGeometry geometryOnPaper(PageShape shape, const RenderOptions& options) {
  const BookGeometry plain =
      bookGeometry(shape, options.fontSize, options.book);
  PagePicture picture;
  picture.width = options.book.leaf == LeafOutput::kHalf
                      ? plain.centre.x + plain.centre.width / 2
                      : plain.width;
  picture.height = plain.height;
  picture.fitMargin = fitMargin(options);
  const PagePlacement placed = placeBook(picture, PictureFormat::kPdf, options);
  const double room =
      placed.origin.y() / placed.scale - kHeadEdge * options.fontSize;
  return bookGeometry(shape, options.fontSize, options.book,
                      std::max(room, 0.0));
}

class BookStyleStream : public SourceStream, private LeafSink {
 public:
  BookStyleStream(const StyleRequest& r, PictureSink& sink)
      : options_(*r.options),
        glyphs_(*r.glyphs),
        carried_(r.carried),
        sink_(sink),
        geometry_(geometryOnPaper(r.shape, options_)),
        stream_(r.shape, r.traditional, *this, markMode(options_.punctuation),
                geometry_.room, r.firstLine) {}

  bool feed(std::string_view block) override { return stream_.feed(block); }
  bool finish() override { return stream_.finish(); }
  [[nodiscard]] GbkText refusal() const override { return stream_.refusal(); }

 private:
  bool takeLeaf(const BookLeaf& leaf) override {
    if (options_.book.leaf == LeafOutput::kWhole)
      return draw(leaf, LeafPart::kWhole);
    return draw(leaf, LeafPart::kRight) && draw(leaf, LeafPart::kLeft);
  }

  bool draw(const BookLeaf& leaf, LeafPart part) {
    composeBookPage(leaf, geometry_, options_.book, part, &page_);
    PagePicture& p = picture_;
    p.clear();
    p.width = page_.width;
    p.height = page_.height;
    p.fontSize = options_.fontSize;
    p.fitMargin = fitMargin(options_);
    if (part != LeafPart::kWhole)
      p.clip = QRectF(page_.clip.x, page_.clip.y, page_.clip.width,
                      page_.clip.height);
    for (const BookBox& line : page_.lines)
      p.frame.rects.emplace_back(line.x, line.y, line.width, line.height);
    for (const std::vector<BookPoint>& shape : page_.shapes) {
      QPainterPath path;
      path.moveTo(shape.front().x, shape.front().y);
      for (std::size_t i = 1; i < shape.size(); ++i)
        path.lineTo(shape[i].x, shape[i].y);
      path.closeSubpath();
      p.frame.fills.push_back(std::move(path));
    }
    for (const BookChar& c : page_.chars) {
      char32_t character = 0;
      const GlyphPlace* found = nullptr;
      if (c.code == kStandInCode) {
        // The characters GBK cannot hold, in the order of the text, which
        // is the leaf's reading order (the right half-leaf drawn first,
        // the comments after the body).
        character = carried_ != nullptr ? carried_->pop() : kMissingCharacter;
        found = &glyphs_.place(character);
      } else {
        Known& known = byCode_[c.code];
        if (known.place == nullptr) {
          known.character = gbkCharacter(c.code, 2);
          known.place = &glyphs_.place(known.character);
        }
        character = known.character;
        found = known.place;
      }
      const GlyphPlace& place = *found;
      if (place.blank) continue;
      double x = c.x, y = c.y, size = c.size;
      if (c.hanging) {
        x += kHangRight * size;
        y += kHangDown * size;
        size *= kHangSize;
      }
      if (place.missing) {
        // No face has it: an empty box, never nothing.
        const double side = size * 0.8;
        addEmptyBox(QRectF(x - side * c.xScale / 2, y - side / 2,
                           side * c.xScale, side),
                    size * 0.05, &p.text.rects);
        continue;
      }
      p.glyphs.push_back({x + place.dx * size * c.xScale, y + place.dy * size,
                          place.glyph, place.font, roleOf(c.role),
                          static_cast<float>(size), character, c.xScale});
    }
    for (const BookMark& mark : page_.marks)
      p.marks.fills.push_back(markPath(mark));
    for (const BookMark& mark : page_.emphasis)
      p.markup.fills.push_back(markPath(mark));
    for (const BookLine& line : page_.markLines)
      p.markup.strokes.push_back(lineStroke(line));
    for (const BookBookmark& b : page_.bookmarks) {
      p.bookmarks.push_back(
          {b.level, QString::fromStdString(gbkToUtf8(b.title)), b.y});
    }
    return sink_.takePicture(p);
  }

  // A character and its glyph, by GBK code, once looked up.
  struct Known {
    char32_t character = 0;
    const GlyphPlace* place = nullptr;
  };

  const RenderOptions& options_;
  GlyphLookup& glyphs_;
  CarriedCharacters* carried_;
  std::vector<Known> byCode_ = std::vector<Known>(0x10000);
  PictureSink& sink_;
  BookGeometry geometry_;
  BookPage page_;
  PagePicture picture_;
  BookStream stream_;
};

}  // namespace

extern const PageStyleClass kBookStyle;
const PageStyleClass kBookStyle = {PageStyle::kBook,
                                   "book",
                                   "刻本",
                                   false,
                                   kDefaultBookShape,
                                   refuseBookShape,
                                   newStream<BookStyleStream>,
                                   placeBook,
                                   placeBookOn};

}  // namespace calvane
