// The woodblock-edition style ("刻本"): the source text laid out as the
// leaves of a classical book (convert/book/book_layout.h,
// convert/book/book_page.h) and each leaf, or each half-leaf, drawn as one
// picture.
#include <QPainterPath>
#include <memory>
#include <optional>
#include <span>

#include "convert/book/book_layout.h"
#include "convert/book/book_page.h"
#include "convert/book/book_stream.h"
#include "convert/book/contents_first.h"
#include "convert/book/front_matter.h"
#include "render/book_sheets.h"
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
        stream_(r.shape, r.traditional, *this, markMode(options_.punctuation)) {
    glyphs_.setRoleFamily(FontRole::kNote, options_.noteFamily);
    glyphs_.setRoleFamily(FontRole::kCentre, options_.centreFamily);
    glyphs_.setRoleFamily(FontRole::kComment, options_.commentFamily);
    problem_ = utf8ToGbk(refuseBookTexts(geometry_, options_.book)).text;
    if (options_.book.front == FrontMatter::kFull) {
      contentsFirst_ = std::make_unique<ContentsFirstStream>(
          r.shape, r.traditional, markMode(options_.punctuation),
          options_.book.leafNumbers, stream_,
          [this](std::span<const ContentsEntry> entries) {
            return drawFront(entries);
          });
    }
  }

  bool feed(std::string_view block) override {
    if (!problem_.empty()) return false;
    if (contentsFirst_) return contentsFirst_->feed(block);
    if (!frontDrawn_ && !drawFront({})) return false;
    return stream_.feed(block);
  }
  bool finish() override {
    if (!problem_.empty()) return false;
    if (contentsFirst_) {
      if (!contentsFirst_->finish()) return false;
    } else if (!stream_.finish()) {
      return false;
    }
    // The leaf held back for the seal after the last character.
    if (!held_) return true;
    lastLeaf_ = true;
    return drawLeaf(*held_);
  }
  [[nodiscard]] GbkText refusal() const override {
    if (!problem_.empty()) return problem_;
    return contentsFirst_ ? contentsFirst_->refusal() : stream_.refusal();
  }

 private:
  bool takeLeaf(const BookLeaf& leaf) override {
    if (!hasSeal(options_, SealPlace::kLast)) return drawLeaf(leaf);
    // Which leaf is the last shows only at the end: each waits for the
    // next.
    if (held_ && !drawLeaf(*held_)) return false;
    held_ = leaf;
    return true;
  }

  bool drawLeaf(const BookLeaf& leaf) {
    if (options_.book.leaf == LeafOutput::kWhole)
      return draw(leaf, LeafPart::kWhole);
    return draw(leaf, LeafPart::kRight) && draw(leaf, LeafPart::kLeft);
  }

  // The title leaf, the colophon's and the table of contents' leaves, as
  // the options ask, before the first leaf of the text.
  bool drawFront(std::span<const ContentsEntry> entries) {
    frontDrawn_ = true;
    const BookOptions& b = options_.book;
    if (b.front == FrontMatter::kNone) return true;
    const bool full = b.front == FrontMatter::kFull;
    if (!drawParts(
            [&](LeafPart part) {
              composeTitleLeaf(geometry_, b, !full, part, &page_);
              return PictureLabel{QStringLiteral("书名页"), 0};
            },
            SealPlace::kTitle))
      return false;
    if (full && !b.colophon.empty() &&
        !drawParts(
            [&](LeafPart part) {
              composeColophonLeaf(geometry_, b, part, &page_);
              return PictureLabel{QStringLiteral("牌记"), 0};
            },
            std::nullopt))
      return false;
    if (!full) return true;
    for (const BookLeaf& leaf : contentsLeaves(entries, geometry_.shape, b)) {
      if (!drawParts(
              [&](LeafPart part) {
                composeBookPage(leaf, geometry_, b, part, &page_);
                return PictureLabel{QStringLiteral("目录"), leaf.number};
              },
              std::nullopt))
        return false;
    }
    return true;
  }

  // The pictures of a leaf that compose() puts into page_, whole or in
  // halves, with the seals of place.
  template <typename Compose>
  bool drawParts(Compose compose, std::optional<SealPlace> place) {
    const bool whole = options_.book.leaf == LeafOutput::kWhole;
    for (const LeafPart part :
         {whole ? LeafPart::kWhole : LeafPart::kRight, LeafPart::kLeft}) {
      const PictureLabel label = compose(part);
      PagePicture& p = picture(part);
      p.label = label;
      if (place) {
        const double side = sealSide(options_, placement(p));
        addSeals(options_, *place,
                 titleLeafSeal(geometry_, options_.book, side), shiftOf(part),
                 &p);
      }
      if (!finishPicture(p)) return false;
      if (whole) break;
    }
    return true;
  }

  bool draw(const BookLeaf& leaf, LeafPart part) {
    composeBookPage(leaf, geometry_, options_.book, part, &page_);
    PagePicture& p = picture(part);
    const int64_t number = options_.book.leafNumbers == LeafNumbers::kBook
                               ? leaf.index + 1
                               : leaf.number;
    p.label = leafLabel(QString::fromStdString(gbkToUtf8(leaf.chapter)), number,
                        options_.book.leafNumbers);
    if (leaf.index == 0 && hasSeal(options_, SealPlace::kFirst)) {
      const double side = sealSide(options_, placement(p));
      addSeals(options_, SealPlace::kFirst,
               firstLeafSeal(leaf, geometry_, side), shiftOf(part), &p);
    }
    if (lastLeaf_) {
      const double side = sealSide(options_, placement(p));
      addSeals(options_, SealPlace::kLast,
               lastCharacterSeal(leaf, geometry_, side), shiftOf(part), &p);
    }
    return finishPicture(p);
  }

  // Where the part's picture begins in the leaf.
  [[nodiscard]] double shiftOf(LeafPart part) const {
    return part == LeafPart::kRight
               ? geometry_.centre.x + geometry_.centre.width / 2
               : 0;
  }

  [[nodiscard]] PagePlacement placement(const PagePicture& p) const {
    return placeBook(p, PictureFormat::kPdf, options_);
  }

  bool finishPicture(PagePicture& p) {
    if (options_.book.imposition == Imposition::kFold)
      addFoldMarks(placement(p), &p);
    return sink_.takePicture(p);
  }

  // page_ as a picture.
  PagePicture& picture(LeafPart part) {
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
      const FontRole role = c.role == BookChar::Role::kNote ? FontRole::kNote
                            : c.role == BookChar::Role::kCentre
                                ? FontRole::kCentre
                                : FontRole::kBody;
      char32_t character = 0;
      const GlyphPlace* found = nullptr;
      if (c.code == kStandInCode) {
        // The characters GBK cannot hold, in the order of the text, which
        // is the leaf's reading order (the right half-leaf drawn first).
        character = carried_ != nullptr ? carried_->pop() : kMissingCharacter;
        found = &glyphs_.place(character, role);
      } else {
        std::vector<Known>& byRole = byCode_[static_cast<std::size_t>(role)];
        if (byRole.empty()) byRole.resize(0x10000);
        Known& known = byRole[c.code];
        if (known.place == nullptr) {
          known.character = gbkCharacter(c.code, c.code < 0x80 ? 1 : 2);
          known.place = &glyphs_.place(known.character, role);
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
    return p;
  }

  // A character and its glyph, by GBK code, once looked up.
  struct Known {
    char32_t character = 0;
    const GlyphPlace* place = nullptr;
  };

  const RenderOptions& options_;
  GlyphLookup& glyphs_;
  CarriedCharacters* carried_;
  // By font role, then GBK code (made when the role is first drawn).
  std::vector<Known> byCode_[kFontRoles];
  PictureSink& sink_;
  BookGeometry geometry_;
  BookPage page_;
  PagePicture picture_;
  BookStream stream_;
  std::unique_ptr<ContentsFirstStream> contentsFirst_;
  GbkText problem_;  // the book's texts do not fit: nothing is drawn
  bool frontDrawn_ = false;
  std::optional<BookLeaf> held_;  // for the seal after the last character
  bool lastLeaf_ = false;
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
