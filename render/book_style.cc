// The woodblock-edition style ("刻本"): the source text laid out as the
// leaves of a classical book (convert/book/book_layout.h,
// convert/book/book_page.h) and each leaf, or each half-leaf, drawn as one
// picture.
#include <QPainterPath>
#include <algorithm>
#include <climits>
#include <cmath>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "convert/book/book_layout.h"
#include "convert/book/book_page.h"
#include "convert/book/book_stream.h"
#include "convert/book/contents_first.h"
#include "convert/book/front_matter.h"
#include "convert/book/markup_scanner.h"
#include "convert/traditional/traditional_stream.h"
#include "render/book_sheets.h"
#include "render/page_style.h"
#include "render/qt_text.h"
#include "text/carried_text.h"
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

// A line beside characters: straight, or a wave of one cubic curve a half
// period (its control points 4/3 of the amplitude out, which puts its crest
// at the amplitude), the half periods stretched a little so that the wave
// ends where the line does; few curves keep a long title's line small.
BoxStroke lineStroke(const BookLine& line) {
  QPainterPath path;
  path.moveTo(line.x, line.top);
  const double length = line.bottom - line.top;
  if (line.wavelength <= 0 || length <= 0) {
    path.lineTo(line.x, line.bottom);
    return BoxStroke{path, line.width, false};
  }
  const int halves =
      std::max(1, static_cast<int>(std::lround(2 * length / line.wavelength)));
  const double half = length / halves;
  for (int h = 0; h < halves; ++h) {
    const double y = line.top + h * half;
    const double out = (h % 2 == 0 ? 4.0 : -4.0) / 3 * line.amplitude;
    path.cubicTo(line.x + out, y + half / 3, line.x + out, y + 2 * half / 3,
                 line.x, y + half);
  }
  return BoxStroke{path, line.width, false};
}

// The face a character's role is drawn in (--note-font, --centre-font,
// --comment-font).
FontRole fontRoleOf(BookChar::Role role) {
  switch (role) {
    case BookChar::Role::kNote:
      return FontRole::kNote;
    case BookChar::Role::kCentre:
      return FontRole::kCentre;
    case BookChar::Role::kSideNote:
    case BookChar::Role::kHeadNote:
      return FontRole::kComment;
    case BookChar::Role::kBody:
      break;
  }
  return FontRole::kBody;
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

// The characters behind the text's stand-ins by their number, from 0 in
// the order of the text (standInNumber), for a text that streams: taken
// off the queue in order as far as a stand-in asked for, and kept until
// those before a number are done with, since a comment is drawn after the
// body of its leaf, or on a later leaf.
class NumberedCarried {
 public:
  explicit NumberedCarried(CarriedCharacters* queue) : queue_(queue) {}

  // Stand-in n's character; one done with is kMissingCharacter.
  char32_t at(int64_t n) {
    if (n < first_) return kMissingCharacter;
    const auto i = static_cast<std::size_t>(n - first_);
    while (kept_.size() <= i)
      kept_.push_back(queue_ != nullptr ? queue_->pop() : kMissingCharacter);
    return kept_[i];
  }

  // The stand-ins before number `before` are done with.
  void forget(int64_t before) {
    if (before <= first_) return;
    const auto n = static_cast<uint64_t>(before - first_);
    const auto dropped =
        static_cast<std::size_t>(std::min<uint64_t>(n, kept_.size()));
    kept_.erase(kept_.begin(),
                kept_.begin() + static_cast<std::ptrdiff_t>(dropped));
    if (queue_ != nullptr) queue_->skip(static_cast<std::size_t>(n - dropped));
    first_ = before;
  }

 private:
  CarriedCharacters* queue_;
  int64_t first_ = 0;
  std::deque<char32_t> kept_;  // of stand-ins first_ on, taken off the queue
};

std::string_view refuseBookShape(PageShape shape) {
  return bookShapeTooLarge(shape) ? kBookShapeTooLarge : std::string_view();
}

// How many leaves the front matter takes that b asks for before a text
// of these contents entries, laid out in shape: the title leaf (with the
// colophon on its back), or with the full front matter also the
// colophon's leaf and the contents' leaves.
int64_t frontLeaves(const BookOptions& b, PageShape shape,
                    std::span<const ContentsEntry> entries) {
  if (b.front == FrontMatter::kNone) return 0;
  int64_t leaves = 1;
  if (b.front == FrontMatter::kFull) {
    leaves += b.colophon.empty() ? 0 : 1;
    leaves += static_cast<int64_t>(contentsLeaves(entries, shape, b).size());
  }
  return leaves;
}

// A leaf as pictures: the whole leaf, or its halves, right half first.
// Holds what every leaf of one book shares (the geometry, the glyphs of
// the characters met so far) and the characters of the text's stand-ins by
// their numbers: taken off a queue as the leaves come (a text that
// streams), or looked up among all of them (a whole text at hand, whose
// leaves may be drawn in any order).
class LeafPictures {
 public:
  // carried: the queue; all: every character at hand instead (carried is
  // then not read).
  LeafPictures(PageShape shape, const RenderOptions& options,
               TraditionalMode traditional, GlyphLookup& glyphs,
               CarriedCharacters* carried,
               const std::vector<char32_t>* all = nullptr)
      : options_(options),
        book_(options.book),
        glyphs_(glyphs),
        queued_(carried),
        all_(all),
        geometry_(geometryOnPaper(shape, options)) {
    // The title in the centre column turns traditional with the body, as
    // the chapters' names do.
    book_.title.text = toTraditional(book_.title.text.view(), traditional);
    glyphs_.setRoleFamily(FontRole::kNote, options.noteFamily);
    glyphs_.setRoleFamily(FontRole::kCentre, options.centreFamily);
    glyphs_.setRoleFamily(FontRole::kComment, options.commentFamily);
  }

  // The room of a leaf for comments, which its layout needs.
  [[nodiscard]] const CommentRoom& room() const { return geometry_.room; }

  // Keeps the characters of the chapter's name, which the centre column
  // shows on every leaf of the chapter. Called once a leaf, before its
  // pictures are drawn.
  void beginLeaf(const BookLeaf& leaf) {
    if (leaf.chapterStandIn != chapterFirst_ || all_ != nullptr) {
      chapterFirst_ = leaf.chapterStandIn;
      chapterChars_.clear();
    }
    const std::size_t wanted = standInsIn(leaf.chapter.view());
    while (chapterChars_.size() < wanted) {
      chapterChars_.push_back(carriedAt(
          chapterFirst_ + static_cast<int64_t>(chapterChars_.size())));
    }
  }

  // The leaf is drawn: the stand-ins it is done with are (a text that
  // streams keeps no more of them).
  void endLeaf(const BookLeaf& leaf) { queued_.forget(leaf.nextStandIn); }

  // How many pictures a leaf makes.
  [[nodiscard]] int perLeaf() const {
    return options_.book.leaf == LeafOutput::kWhole ? 1 : 2;
  }

  // Draws picture `part` (0 or 1, of perLeaf()) of leaf into sink, with
  // its label, the seals of the first leaf of the text and, when last, of
  // the last character, and the printer's marks.
  bool draw(const BookLeaf& leaf, int part, PictureSink& sink,
            bool last = false) {
    compose(leaf, part);
    PagePicture& p = picture_;
    const int64_t number =
        book_.leafNumbers == LeafNumbers::kBook ? leaf.index + 1 : leaf.number;
    p.label = leafLabel(QString::fromStdString(gbkToUtf8(leaf.chapter)), number,
                        book_.leafNumbers);
    if (leaf.index == 0 && hasSeal(options_, SealPlace::kFirst)) {
      addSeals(options_, SealPlace::kFirst,
               firstLeafSeal(leaf, geometry_, sealSide(options_, placement(p))),
               shiftOf(part), &p);
    }
    if (last) {
      addSeals(
          options_, SealPlace::kLast,
          lastCharacterSeal(leaf, geometry_, sealSide(options_, placement(p))),
          shiftOf(part), &p);
    }
    return finish(sink);
  }

  // The front matter, which the options ask for before the text's first
  // leaf: the title leaf, the colophon's and the contents' leaves.
  bool drawFront(std::span<const ContentsEntry> entries, PictureSink& sink) {
    const BookOptions& b = book_;
    if (b.front == FrontMatter::kNone) return true;
    const bool full = b.front == FrontMatter::kFull;
    for (int part = 0; part < perLeaf(); ++part) {
      composeTitleLeaf(geometry_, b, !full, leafPart(part), &page_);
      PagePicture& p = pictureOfPage(nullptr, part);
      p.label = PictureLabel{QStringLiteral("书名页"), 0};
      addSeals(options_, SealPlace::kTitle,
               titleLeafSeal(geometry_, b, sealSide(options_, placement(p))),
               shiftOf(part), &p);
      if (!finish(sink)) return false;
    }
    if (!full) return true;
    for (int part = 0; part < perLeaf() && !b.colophon.empty(); ++part) {
      composeColophonLeaf(geometry_, b, leafPart(part), &page_);
      pictureOfPage(nullptr, part).label =
          PictureLabel{QStringLiteral("牌记"), 0};
      if (!finish(sink)) return false;
    }
    for (const BookLeaf& leaf : contentsLeaves(entries, geometry_.shape, b)) {
      beginLeaf(leaf);
      for (int part = 0; part < perLeaf(); ++part) {
        compose(leaf, part);
        picture_.label = PictureLabel{QStringLiteral("目录"), leaf.number};
        if (!finish(sink)) return false;
      }
    }
    return true;
  }

  [[nodiscard]] const BookGeometry& geometry() const { return geometry_; }
  [[nodiscard]] const BookOptions& book() const { return book_; }

 private:
  [[nodiscard]] LeafPart leafPart(int part) const {
    if (perLeaf() == 1) return LeafPart::kWhole;
    return part == 0 ? LeafPart::kRight : LeafPart::kLeft;
  }

  // Where a part's picture begins in the leaf.
  [[nodiscard]] double shiftOf(int part) const {
    return leafPart(part) == LeafPart::kRight
               ? geometry_.centre.x + geometry_.centre.width / 2
               : 0;
  }

  [[nodiscard]] PagePlacement placement(const PagePicture& p) const {
    return placeBook(p, PictureFormat::kPdf, options_);
  }

  // Adds the printer's marks the options ask for and hands the picture on.
  bool finish(PictureSink& sink) {
    if (book_.imposition == Imposition::kFold)
      addFoldMarks(placement(picture_), &picture_);
    return sink.takePicture(picture_);
  }

  // The character of the text's stand-in number n (from 0): among all, or
  // off the queue.
  [[nodiscard]] char32_t carriedAt(int64_t n) {
    if (all_ != nullptr) {
      return n >= 0 && n < static_cast<int64_t>(all_->size())
                 ? (*all_)[static_cast<std::size_t>(n)]
                 : kMissingCharacter;
    }
    return queued_.at(n);
  }

  // A heading's name in UTF-8, its stand-ins those of the text from first.
  [[nodiscard]] QString headingName(const GbkText& name, int64_t first) {
    CarriedText text{name, {}};
    for (std::size_t i = standInsIn(name.view()); i > 0; --i) {
      text.carried.push_back(
          carriedAt(first + static_cast<int64_t>(text.carried.size())));
    }
    return QString::fromStdString(utf8Of(text));
  }

  void compose(const BookLeaf& leaf, int part) {
    composeBookPage(leaf, geometry_, book_, leafPart(part), &page_);
    pictureOfPage(&leaf, part);
  }

  // page_ as picture_, part `part` of leaf (nothing: a leaf of the front
  // matter, which has no stand-ins of the text).
  PagePicture& pictureOfPage(const BookLeaf* leaf, int part) {
    std::size_t chapterNext = 0;  // of the chapter name's, shown
    PagePicture& p = picture_;
    p.clear();
    p.width = page_.width;
    p.height = page_.height;
    p.fontSize = options_.fontSize;
    p.fitMargin = fitMargin(options_);
    if (leafPart(part) != LeafPart::kWhole)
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
      const FontRole role = fontRoleOf(c.role);
      if (c.code == kStandInCode) {
        // The body's and the comments' by their numbers; the centre
        // column's from the title's characters or the chapter name's.
        if (c.carried != 0) {
          character = c.carried;
        } else if (c.role == BookChar::Role::kCentre) {
          character = chapterNext < chapterChars_.size()
                          ? chapterChars_[chapterNext++]
                          : kMissingCharacter;
        } else if (leaf != nullptr) {
          character = carriedAt(standInNumber(*leaf, c.standIn));
        } else {
          character = kMissingCharacter;
        }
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
          {b.level, headingName(b.title, b.firstStandIn), b.y});
    }
    return p;
  }

  // A character and its glyph, by GBK code, once looked up.
  struct Known {
    char32_t character = 0;
    const GlyphPlace* place = nullptr;
  };

  const RenderOptions& options_;
  BookOptions book_;  // options_.book, its title as the body is turned
  GlyphLookup& glyphs_;
  NumberedCarried queued_;
  const std::vector<char32_t>* all_;
  // The chapter name's, the first being the text's stand-in chapterFirst_.
  std::vector<char32_t> chapterChars_;
  int64_t chapterFirst_ = 0;
  // By font role, then GBK code (made when the role is first drawn).
  std::vector<Known> byCode_[kFontRoles];
  BookGeometry geometry_;
  BookPage page_;
  PagePicture picture_;
};

// The book style's stream: the leaves laid out as the text comes, each
// drawn at once, after the front matter the options ask for (for the
// contents, once the text has been read to its end: ContentsFirstStream).
// A book's own texts that do not fit their places are refused before
// anything is drawn.
class BookStyleStream : public SourceStream, private LeafSink {
 public:
  BookStyleStream(const StyleRequest& r, PictureSink& sink)
      : options_(*r.options),
        leaves_(r.shape, *r.options, r.traditional, *r.glyphs, r.carried),
        sink_(sink),
        stream_(r.shape, r.traditional, *this, markMode(r.options->punctuation),
                leaves_.room(), r.firstLine) {
    problem_ =
        utf8ToGbk(refuseBookTexts(leaves_.geometry(), leaves_.book())).text;
    if (leaves_.book().front == FrontMatter::kFull) {
      contentsFirst_ = std::make_unique<ContentsFirstStream>(
          r.shape, r.traditional, markMode(options_.punctuation),
          options_.book.leafNumbers, leaves_.room(), r.firstLine, stream_,
          [this](std::span<const ContentsEntry> entries) {
            return leaves_.drawFront(entries, sink_);
          });
    }
  }

  bool feed(std::string_view block) override {
    if (!problem_.empty()) return false;
    if (contentsFirst_) return contentsFirst_->feed(block);
    if (!frontDrawn_) {
      frontDrawn_ = true;
      if (!leaves_.drawFront({}, sink_)) return false;
    }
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
    return !held_ || drawLeaf(*held_, true);
  }
  [[nodiscard]] GbkText refusal() const override {
    if (!problem_.empty()) return problem_;
    return contentsFirst_ ? contentsFirst_->refusal() : stream_.refusal();
  }

 private:
  bool takeLeaf(const BookLeaf& leaf) override {
    if (!hasSeal(options_, SealPlace::kLast)) return drawLeaf(leaf, false);
    // Which leaf is the last shows only at the end: each waits for the
    // next.
    if (held_ && !drawLeaf(*held_, false)) return false;
    held_ = leaf;
    return true;
  }

  bool drawLeaf(const BookLeaf& leaf, bool last) {
    leaves_.beginLeaf(leaf);
    for (int part = 0; part < leaves_.perLeaf(); ++part) {
      if (!leaves_.draw(leaf, part, sink_, last)) return false;
    }
    leaves_.endLeaf(leaf);
    return true;
  }

  const RenderOptions& options_;
  LeafPictures leaves_;
  PictureSink& sink_;
  BookStream stream_;
  std::unique_ptr<ContentsFirstStream> contentsFirst_;
  GbkText problem_;  // the book's texts do not fit: nothing is drawn
  bool frontDrawn_ = false;
  std::optional<BookLeaf> held_;  // for the seal after the last character
};

// The source text of a request as the layout reads it: GBK with "\r\n"
// line ends, the ways by words already gone through (so that the stream
// holds nothing between pieces of it), and the characters of its
// stand-ins.
struct LaidSource {
  std::string text;
  std::vector<char32_t> carried;  // by the stand-ins' numbers
  TraditionalMode streamMode = TraditionalMode::kOff;
};

LaidSource laidSource(const PictureRequest& r) {
  LaidSource s;
  CarriedCharacters queue;
  std::string gbk = fromQStringCarrying(r.source, queue).text.release();
  while (!queue.empty()) s.carried.push_back(queue.pop());
  if (convertsByWords(r.traditional)) {
    TraditionalStream words(r.traditional);
    words.feed(gbk, s.text);
    words.finish(s.text);
  } else {
    s.text = std::move(gbk);
    s.streamMode = r.traditional;
  }
  return s;
}

// Where a piece of the source may end: after a whole cell of the stream's
// reading (a two-byte character, a backslash pair, a line end), never
// after a byte whose meaning depends on the next one, so that the stream
// holds nothing when the piece is done.
std::size_t pieceEnd(std::string_view text, std::size_t from,
                     std::size_t size) {
  std::size_t i = from;
  const std::size_t n = text.size();
  while (i < n) {
    if (i - from >= size && text[i - 1] != '\\' && text[i - 1] != '\r') break;
    const auto b = static_cast<unsigned char>(text[i]);
    const char next = i + 1 < n ? text[i + 1] : 0;
    if (b >= 0x80 || (b == '\\' && (next == '\\' || next == '\'')) ||
        (b == '\r' && next == '\n')) {
      i += 2;
    } else {
      ++i;
    }
  }
  return std::min(i, n);
}

// The leaves of a whole source, drawn in any order. The layout runs from
// the start once, keeping its state (a checkpoint) every few leaves; a
// leaf asked for later is laid out again from the checkpoint before it
// alone. Counting runs the layout without drawing.
class BookPictures : public StylePictures, private LeafSink {
 public:
  explicit BookPictures(std::shared_ptr<const PictureRequest> request)
      : request_(std::move(request)), source_(laidSource(*request_)) {
    const PictureRequest& r = *request_;
    Checkpoint start;
    start.stream =
        std::make_unique<BookStream>(r.shape, source_.streamMode, leafSink(),
                                     markMode(r.options.punctuation),
                                     geometryOnPaper(r.shape, r.options).room);
    checkpoints_.push_back(std::move(start));
  }

  std::optional<int64_t> count(const std::atomic<bool>& cancel) override {
    if (!leaves_) {
      Run run;
      run.cancel = &cancel;
      if (!layOut(run)) return std::nullopt;
    }
    return knownCount();
  }

  [[nodiscard]] std::optional<int64_t> knownCount() const override {
    if (!leaves_) return std::nullopt;
    return (frontLeaves(book(), request_->shape, contents_.entries()) +
            *leaves_) *
           perLeaf();
  }

  bool draw(int64_t first, int64_t n, GlyphLookup& glyphs, PictureSink& sink,
            const std::atomic<bool>& cancel) override {
    // The contents list every heading, and the seal after the last
    // character needs to know which leaf is the last: both wait for the
    // whole text to be laid out (once; later leaves are drawn from the
    // checkpoints).
    if ((book().front == FrontMatter::kFull ||
         hasSeal(request_->options, SealPlace::kLast)) &&
        !leaves_ && !count(cancel))
      return false;
    LeafPictures pictures(request_->shape, request_->options,
                          request_->traditional, glyphs, nullptr,
                          &source_.carried);
    const int64_t end = n < 0 ? INT64_MAX : first + n;
    // The front matter's pictures come first, and are few: drawn in turn,
    // those outside the range for nothing.
    const int64_t front =
        frontLeaves(book(), request_->shape, contents_.entries()) * perLeaf();
    if (first < front) {
      FrontRange range(sink, first, end);
      if (!pictures.drawFront(contents_.entries(), range) && range.stopped)
        return false;
      if (cancel) return false;
      if (end <= front) return true;
    }
    Run run;
    run.cancel = &cancel;
    run.pictures = &pictures;
    run.sink = &sink;
    run.first = std::max<int64_t>(first - front, 0);
    run.end = end == INT64_MAX ? end : end - front;
    const bool done = layOut(run);
    return !cancel && !run.stopped && (done || run.reachedEnd);
  }

 private:
  // The layout's state after `leaves` leaves have gone out and `offset`
  // bytes of the source have been read.
  struct Checkpoint {
    std::size_t offset = 0;
    int64_t leaves = 0;
    std::unique_ptr<BookStream> stream;
  };

  // One run of the layout: from a checkpoint to the end, or until the
  // pictures asked for are drawn.
  struct Run {
    const std::atomic<bool>* cancel = nullptr;
    LeafPictures* pictures = nullptr;  // nothing: counting
    PictureSink* sink = nullptr;
    int64_t first = 0, end = 0;  // the pictures to draw
    int64_t leaves = 0;          // handed out so far
    bool stopped = false;        // the sink said stop
    bool reachedEnd = false;     // every picture asked for is drawn
  };

  [[nodiscard]] int perLeaf() const {
    return request_->options.book.leaf == LeafOutput::kWhole ? 1 : 2;
  }

  [[nodiscard]] const BookOptions& book() const {
    return request_->options.book;
  }

  LeafSink& leafSink() { return *this; }

  // Hands the front matter's pictures first .. end - 1 (counted from its
  // first) to a sink, and stops the drawing past them.
  class FrontRange : public PictureSink {
   public:
    FrontRange(PictureSink& sink, int64_t first, int64_t end)
        : sink_(sink), first_(first), end_(end) {}
    bool takePicture(const PagePicture& picture) override {
      const int64_t at = next_++;
      if (at >= first_ && at < end_ && !sink_.takePicture(picture)) {
        stopped = true;
        return false;
      }
      return next_ < end_;
    }
    bool stopped = false;  // the sink said stop

   private:
    PictureSink& sink_;
    int64_t first_, end_, next_ = 0;
  };

  // Runs the layout from the last checkpoint at or before run.first's leaf
  // (the last of all when counting) until the run's pictures are drawn or
  // the text ends, keeping checkpoints past the last one kept. False when
  // cancelled or stopped.
  bool layOut(Run& run) {
    const int64_t firstLeaf = run.pictures ? run.first / perLeaf() : INT64_MAX;
    std::size_t at = checkpoints_.size() - 1;
    while (at > 0 && checkpoints_[at].leaves > firstLeaf) --at;
    const Checkpoint& from = checkpoints_[at];
    if (leaves_ && run.pictures && from.leaves >= *leaves_) return true;
    run.leaves = from.leaves;
    run_ = &run;
    BookStream stream(*from.stream, *this);
    const std::string_view text = source_.text;
    std::size_t offset = from.offset;
    bool going = true;
    while (going && offset < text.size()) {
      if (*run.cancel) {
        run_ = nullptr;
        return false;
      }
      const std::size_t end = pieceEnd(text, offset, kPiece);
      going = stream.feed(text.substr(offset, end - offset));
      offset = end;
      if (!going) break;
      // A checkpoint every kSpacing leaves, past the last one kept.
      const Checkpoint& last = checkpoints_.back();
      if (offset > last.offset && run.leaves >= last.leaves + kSpacing) {
        Checkpoint keep;
        keep.offset = offset;
        keep.leaves = run.leaves;
        keep.stream = std::make_unique<BookStream>(stream, leafSink());
        checkpoints_.push_back(std::move(keep));
      }
    }
    if (going && offset >= text.size()) {
      going = stream.finish();
      // Laid out to the end: the count is known.
      if (going) leaves_ = run.leaves;
    }
    run_ = nullptr;
    if (run.reachedEnd) return true;
    return going;
  }

  bool takeLeaf(const BookLeaf& leaf) override {
    Run& run = *run_;
    // Each leaf's headings, the first time the layout reaches it.
    if (book().front == FrontMatter::kFull && leaf.index == contentsSeen_) {
      contents_.takeLeaf(leaf);
      ++contentsSeen_;
    }
    const int64_t firstPicture = run.leaves++ * perLeaf();
    // Counted, or passed over on the way to the first picture asked for.
    if (run.pictures == nullptr || firstPicture + perLeaf() <= run.first)
      return !*run.cancel;
    if (firstPicture >= run.end) {
      run.reachedEnd = true;
      return false;
    }
    run.pictures->beginLeaf(leaf);
    for (int part = 0; part < perLeaf(); ++part) {
      if (*run.cancel) return false;
      const int64_t picture = firstPicture + part;
      // A half before or after those asked for is drawn for nothing.
      PictureSink& into =
          picture >= run.first && picture < run.end ? *run.sink : discard_;
      const bool last = leaves_ && run.leaves == *leaves_;
      if (!run.pictures->draw(leaf, part, into, last)) {
        run.stopped = true;
        return false;
      }
    }
    if (firstPicture + perLeaf() >= run.end) {
      run.reachedEnd = true;
      return false;
    }
    return true;
  }

  // Takes a picture and keeps nothing of it.
  class Discard : public PictureSink {
   public:
    bool takePicture(const PagePicture&) override { return true; }
  };

  // The source is read in pieces this long (bytes), and a checkpoint is
  // kept every kSpacing leaves: a leaf is then at most that many leaves'
  // layout away, a millisecond or two.
  static constexpr std::size_t kPiece = 1024;
  static constexpr int64_t kSpacing = 8;

  std::shared_ptr<const PictureRequest> request_;
  LaidSource source_;
  std::vector<Checkpoint> checkpoints_;
  std::optional<int64_t> leaves_;  // once the whole text is laid out
  // The headings of the leaves the layout has reached, for the contents.
  ContentsCollector contents_{book().leafNumbers};
  int64_t contentsSeen_ = 0;
  Run* run_ = nullptr;
  Discard discard_;
};

std::unique_ptr<StylePictures> makeBookPictures(
    std::shared_ptr<const PictureRequest> request) {
  return std::make_unique<BookPictures>(std::move(request));
}

// A source whose notes or markup do not pair up or stand where they
// cannot, refused as the stream refuses it.
PictureRefusal refuseBookRequest(const PictureRequest& request) {
  if (const std::optional<MarkupProblem> problem =
          findMarkupProblem(fromQStringWithCrLf(request.source).text.view())) {
    return {PictureRefusal::Kind::kOther,
            gbkToUtf8(markupProblemMessage(*problem))};
  }
  // The book's own texts (title, colophon, ...) that do not fit their
  // places, as the stream refuses them.
  const RenderOptions& o = request.options;
  std::string why = refuseBookTexts(geometryOnPaper(request.shape, o), o.book);
  if (!why.empty()) return {PictureRefusal::Kind::kOther, std::move(why)};
  return {};
}

}  // namespace

extern const PageStyleClass kBookStyle;
const PageStyleClass kBookStyle = {"book",
                                   "刻本",
                                   false,
                                   kDefaultBookShape,
                                   refuseBookShape,
                                   refuseBookRequest,
                                   newStream<BookStyleStream>,
                                   makeBookPictures,
                                   placeBook,
                                   placeBookOn};

}  // namespace calvane
