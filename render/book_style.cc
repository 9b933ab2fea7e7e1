// The woodblock-edition style ("刻本"): the source text laid out as the
// leaves of a classical book (convert/book/book_layout.h,
// convert/book/book_page.h) and each leaf, or each half-leaf, drawn as one
// picture.
#include <QPainterPath>
#include <memory>

#include "convert/book/book_layout.h"
#include "convert/book/book_page.h"
#include "convert/book/book_stream.h"
#include "convert/traditional/traditional_stream.h"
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

std::string_view refuseBookShape(PageShape shape) {
  return bookShapeTooLarge(shape) ? kBookShapeTooLarge : std::string_view();
}

class BookStyleStream : public SourceStream, private LeafSink {
 public:
  BookStyleStream(const StyleRequest& r, PictureSink& sink)
      : options_(*r.options),
        glyphs_(*r.glyphs),
        carried_(r.carried),
        sink_(sink),
        geometry_(bookGeometry(r.shape, options_.fontSize, options_.book)),
        book_(options_.book),
        stream_(r.shape, r.traditional, *this, markMode(options_.punctuation)) {
    // The title in the centre column turns traditional with the body, as
    // the chapters' names do.
    book_.title = toTraditional(book_.title.view(), r.traditional);
  }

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
    composeBookPage(leaf, geometry_, book_, part, &page_);
    PagePicture& p = picture_;
    p.clear();
    p.width = page_.width;
    p.height = page_.height;
    p.fontSize = options_.fontSize;
    p.fitMargin = options_.fontSize * 1.5;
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
        // is the leaf's reading order (the right half-leaf drawn first).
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
        addEmptyBox(QRectF(x - side / 2, y - side / 2, side, side), size * 0.05,
                    &p.text.rects);
        continue;
      }
      p.glyphs.push_back({x + place.dx * size, y + place.dy * size, place.glyph,
                          place.font,
                          c.role == BookChar::Role::kNote ? ColourRole::kNote
                                                          : ColourRole::kText,
                          static_cast<float>(size), character});
    }
    for (const BookMark& mark : page_.marks)
      p.marks.fills.push_back(markPath(mark));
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
  BookOptions book_;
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
