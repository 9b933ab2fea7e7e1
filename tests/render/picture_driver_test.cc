// The picture driver on both styles and on a style of the test's own: the
// count, any range of the pictures, cancelling; a long book's leaf drawn
// alone (from a checkpoint) exactly as the whole book draws it.
#include "render/picture_driver.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <variant>
#include <vector>

#include "render/qt_text.h"
#include "render/seal.h"
#include "tests/ui/ui_test_registry.h"
#include "text/gbk_codec.h"

namespace calvane {
namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// Everything a picture holds, as text, so two pictures compare whole.
QString fingerprint(const PagePicture& p) {
  QString f;
  const auto n = [&f](double v) { f += QString::number(v, 'g', 12) + u' '; };
  n(p.width);
  n(p.height);
  n(p.clip.x());
  n(p.clip.width());
  for (const PictureGlyph& g : p.glyphs) {
    n(g.x);
    n(g.y);
    n(g.glyph);
    n(g.font);
    n(static_cast<int>(g.role));
    n(g.size);
    n(g.text);
  }
  for (const PicturePaths* paths : {&p.frame, &p.text, &p.marks}) {
    f += u'|';
    for (const QRectF& r : paths->rects) {
      n(r.x());
      n(r.y());
      n(r.width());
      n(r.height());
    }
    for (const QPainterPath& path : paths->fills) {
      const QRectF r = path.boundingRect();
      n(r.x());
      n(r.y());
      n(path.elementCount());
    }
  }
  for (const PictureBookmark& b : p.bookmarks) f += b.title + u'@';
  for (const PictureSeal& seal : p.seals) {
    f += u'#';
    n(seal.box.x());
    n(seal.box.y());
    n(seal.box.width());
  }
  f += p.label.prefix + QString::number(p.label.number);
  return f;
}

// The fingerprints of pictures first .. first + n - 1 of driver.
QStringList drawn(PictureDriver& driver, int64_t first, int64_t n) {
  const std::unique_ptr<GlyphLookup> glyphs = driver.glyphsFor();
  QStringList prints;
  PictureCallback sink([&](const PagePicture& p) {
    prints << fingerprint(p);
    return true;
  });
  const std::atomic<bool> never{false};
  driver.draw(first, n, *glyphs, sink, never);
  return prints;
}

// A book of many leaves with everything that carries over from one to the
// next: chapters, notes across columns and leaves, reading marks, side and
// head comments across columns and leaves, and characters GBK cannot hold
// (whose characters are taken by their places in the text, a comment's
// drawn after the body of its leaf or on a later one).
QString longBook() {
  QString text;
  for (int chapter = 1; chapter <= 12; ++chapter) {
    text += u("# 卷𠀂") + QString::number(chapter) + u'\n';
    for (int paragraph = 0; paragraph < 9; ++paragraph) {
      text +=
          u("子曰：学而时习之〖批：𠀂学者，将以行之也。学而不习，则表里"
            "扞格，而无以致其学之道𠀃〗，不亦说乎？𠀀有朋自远方来【朋，同类也。"
            "自远方来，则近者可知。程子曰：以善及人，而信从者众，故可"
            "乐】，不亦乐乎？〖眉：𠀄乐在外𠀅〗人不知而不愠，不亦君子乎𠀁。\n");
      if (paragraph % 4 == 3)
        text += u("## 章") + QString::number(paragraph) + u'\n';
    }
  }
  return text;
}

std::shared_ptr<PictureRequest> bookRequest() {
  auto r = std::make_shared<PictureRequest>();
  r->source = longBook();
  r->shownText = r->source;  // what the window shows is no matter here
  r->shape = {3, 10};
  r->options.style = "book";
  return r;
}

class PictureDriverTest : public QObject {
  Q_OBJECT

 private slots:
  void anyLeafDrawsAsTheWholeBookDoes_data() {
    QTest::addColumn<bool>("halves");
    QTest::addColumn<int>("way");
    QTest::addColumn<bool>("judou");
    QTest::newRow("whole leaves") << false << 0 << false;
    QTest::newRow("half leaves, 句读") << true << 0 << true;
    QTest::newRow("traditional by words") << false << 2 << false;
  }

  // A leaf drawn alone, in any order, from a driver that has laid out
  // nothing or everything before, is the leaf the whole book draws: the
  // checkpoints keep every carried-over state, the characters GBK cannot
  // hold included.
  void anyLeafDrawsAsTheWholeBookDoes() {
    QFETCH(bool, halves);
    QFETCH(int, way);
    QFETCH(bool, judou);
    auto request = bookRequest();
    if (halves) request->options.book.leaf = LeafOutput::kHalf;
    request->traditional = static_cast<TraditionalMode>(way);
    if (judou) request->options.punctuation = Punctuation::kJudou;

    PictureDriver whole(request);
    const QStringList all = drawn(whole, 0, -1);
    QVERIFY(all.size() > 40);
    const std::atomic<bool> never{false};
    QCOMPARE(whole.count(never), std::optional<int64_t>(all.size()));

    const auto last = static_cast<int64_t>(all.size()) - 1;
    PictureDriver alone(request);
    for (const int64_t at : {last, last / 2, int64_t{3}, int64_t{0}, last - 1,
                             int64_t{17}, int64_t{18}}) {
      QCOMPARE(drawn(alone, at, 1), QStringList{all[at]});
    }
    QCOMPARE(drawn(alone, 9, 5), all.mid(9, 5));
    // Past the end: nothing; a range that runs past it: what there is.
    QCOMPARE(drawn(alone, last + 1, 1), QStringList());
    QCOMPARE(drawn(alone, last - 1, 5), all.mid(last - 1));
    // Counted first, then drawn.
    PictureDriver counted(request);
    QCOMPARE(counted.count(never), std::optional<int64_t>(all.size()));
    QCOMPARE(drawn(counted, last / 3, 2), all.mid(last / 3, 2));
  }

  // With a title leaf, a colophon, the contents and seals on the title
  // leaf, the first leaf and after the last character, the window's
  // pictures (drawn from checkpoints, in any order) are the export's
  // (drawn by the stream as the text comes): the same pictures in the
  // same order, each seal where the export puts it; the characters beyond
  // GBK of the title, the publisher, the colophon, the centre column's foot
  // and the chapters named in the contents are kept.
  void theFrontMatterAndSealsAsTheExportHasThem() {
    QTemporaryDir dir;
    QImage stamp(40, 40, QImage::Format_ARGB32);
    stamp.fill(QColor(0xc0, 0, 0));
    QVERIFY(stamp.save(dir.filePath("seal.png")));
    auto loaded = SealPicture::load(dir.filePath("seal.png"), 15);
    QVERIFY(std::holds_alternative<std::shared_ptr<const SealPicture>>(loaded));
    const auto seal = std::get<std::shared_ptr<const SealPicture>>(loaded);

    for (const bool halves : {false, true}) {
      auto request = bookRequest();
      RenderOptions& o = request->options;
      o.book.front = FrontMatter::kFull;
      o.book.title = carriedFromQString(u("论𠀀"));
      o.book.author = carriedFromQString(u("孔子弟子"));
      o.book.colophon = carriedText("光绪十年 某某堂𠀂校刊");
      o.book.publisher = carriedText("某某堂𠀁藏板");
      o.book.centreFoot = carriedText("𠀃堂");
      if (halves) o.book.leaf = LeafOutput::kHalf;
      for (const SealPlace place :
           {SealPlace::kTitle, SealPlace::kFirst, SealPlace::kLast})
        o.seals.push_back({seal, place});

      // The export's pictures.
      QStringList exported;
      PictureCallback keep([&](const PagePicture& p) {
        exported << fingerprint(p);
        return true;
      });
      PictureDriver driver(request);
      const std::unique_ptr<GlyphLookup> glyphs = driver.glyphsFor();
      CarriedCharacters carried;
      const std::string gbk =
          fromQStringCarrying(request->source, carried).text.release();
      StyleRequest style;
      style.shape = request->shape;
      style.carried = &carried;
      style.options = &request->options;
      style.glyphs = glyphs.get();
      const std::unique_ptr<SourceStream> stream = styleStream(style, keep);
      QVERIFY(stream->feed(gbk));
      QVERIFY(stream->finish());

      const QStringList all = drawn(driver, 0, -1);
      QCOMPARE(all, exported);
      const std::atomic<bool> never{false};
      QCOMPARE(driver.count(never), std::optional<int64_t>(all.size()));
      // Title leaf, colophon and two or more leaves of contents first.
      const int perLeaf = halves ? 2 : 1;
      QVERIFY(all[0].contains(u("书名页")));
      QVERIFY(all[perLeaf].contains(u("牌记")));
      QVERIFY(all[2 * perLeaf].contains(u("目录")));
      // Every character kept: the title's and the publisher's on the title
      // leaf, the colophon's on its leaf, the centre column's foot text on
      // the text's leaves.
      const auto shows = [&](qsizetype from, qsizetype to, char32_t c) {
        for (qsizetype i = from; i < to; ++i) {
          if (all[i].contains(u' ' + QString::number(c) + u' ')) return true;
        }
        return false;
      };
      QVERIFY(shows(0, perLeaf, 0x20000));
      QVERIFY(shows(0, perLeaf, 0x20001));
      QVERIFY(shows(perLeaf, 2 * perLeaf, 0x20002));
      // The contents name each chapter as its heading does ("卷𠀂1").
      QVERIFY(shows(2 * perLeaf, 3 * perLeaf, 0x20002));
      QVERIFY(!shows(2 * perLeaf, 3 * perLeaf, U'〓'));
      QVERIFY(shows(all.size() - perLeaf, all.size(), 0x20003));
      // Seals on the title leaf, the text's first leaf, the last.
      QStringList sealed;
      for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i].contains(u'#')) sealed << QString::number(i);
      }
      QVERIFY2(sealed.size() >= 3, qPrintable(sealed.join(u',')));
      // A leaf drawn alone from a fresh driver, past the front matter and
      // at the end, is the export's.
      PictureDriver alone(request);
      const auto last = static_cast<int64_t>(all.size()) - 1;
      for (const int64_t at : {last, int64_t{1}, int64_t{2 * perLeaf + 1}})
        QCOMPARE(drawn(alone, at, 1), QStringList{all[at]});
      QCOMPARE(drawn(alone, 0, 3), all.mid(0, 3));
    }
  }

  // The text pages: counted by their lines, drawn page by page as shown.
  void textPagesByTheirLines() {
    auto request = std::make_shared<PictureRequest>();
    // Three pages of two lines; the last one unfinished.
    request->shownText = u("一二\n三四\n五六\n七八\n九");
    request->grid = GridShape{2, 2, 2, 2};
    PictureDriver driver(request);
    const std::atomic<bool> never{false};
    QCOMPARE(driver.knownCount(), std::optional<int64_t>(3));
    QCOMPARE(driver.count(never), std::optional<int64_t>(3));
    const QStringList all = drawn(driver, 0, -1);
    QCOMPARE(all.size(), 3);
    QCOMPARE(drawn(driver, 2, 1), all.mid(2));
    QCOMPARE(drawn(driver, 1, 1), all.mid(1, 1));
  }

  // Why nothing can be drawn, said before anything is: no pages, a shape
  // the style cannot lay out, notes that do not pair up.
  void refusals() {
    auto request = bookRequest();
    QVERIFY(!PictureDriver(request).refusal());
    request->source = u(" \n ");
    QCOMPARE(PictureDriver(request).refusal().kind,
             PictureRefusal::Kind::kNoPages);
    request->source = u("一【二");
    QCOMPARE(PictureDriver(request).refusal().message,
             std::string("第1行第2字的“【”没有对应的“】”，请补上或删去！"));
    request->source = u("一");
    request->shape = {101, 8};
    QCOMPARE(PictureDriver(request).refusal().message,
             std::string("刻本每半叶最多100行、每行最多100字！"));
    const std::atomic<bool> never{false};
    QCOMPARE(PictureDriver(request).count(never), std::optional<int64_t>(0));
  }

  // A cancel set before or during the work ends it without an answer.
  void cancelled() {
    const std::atomic<bool> now{true};
    PictureDriver driver(bookRequest());
    QCOMPARE(driver.count(now), std::optional<int64_t>());
    const std::unique_ptr<GlyphLookup> glyphs = driver.glyphsFor();
    int pictures = 0;
    std::atomic<bool> cancel{false};
    PictureCallback sink([&](const PagePicture&) {
      if (++pictures == 3) cancel = true;
      return true;
    });
    QVERIFY(!driver.draw(0, -1, *glyphs, sink, cancel));
    QCOMPARE(pictures, 3);
  }

  // A style the test makes itself reaches the driver without any front end
  // knowing of it: only its own hooks are called.
  void aStyleOfItsOwn() {
    struct Squares : StylePictures {
      std::optional<int64_t> count(const std::atomic<bool>&) override {
        return 7;
      }
      std::optional<int64_t> knownCount() const override { return 7; }
      bool draw(int64_t first, int64_t n, GlyphLookup&, PictureSink& sink,
                const std::atomic<bool>& cancel) override {
        for (int64_t i = first; i < std::min<int64_t>(7, first + n); ++i) {
          PagePicture p;
          p.width = p.height = 10.0 * (i + 1);
          if (cancel || !sink.takePicture(p)) return false;
        }
        return true;
      }
    };
    static const PageStyleClass kSquares = {
        "squares",
        "方块",
        false,
        std::nullopt,
        nullptr,
        nullptr,
        nullptr,
        [](std::shared_ptr<const PictureRequest>)
            -> std::unique_ptr<StylePictures> {
          return std::make_unique<Squares>();
        },
        [](const PagePicture& p, PictureFormat, const RenderOptions&) {
          return PagePlacement{QSizeF(p.width * 2, p.height), QPointF(), 1};
        },
        [](const PagePicture& p, QSizeF) {
          return PagePlacement{QSizeF(p.width, p.height), QPointF(), 1};
        }};
    auto request = std::make_shared<PictureRequest>();
    request->source = u("一");
    PictureDriver driver(request, &kSquares);
    const std::atomic<bool> never{false};
    QCOMPARE(driver.count(never), std::optional<int64_t>(7));
    QStringList sizes;
    const std::unique_ptr<GlyphLookup> glyphs = driver.glyphsFor();
    PictureCallback sink([&](const PagePicture& p) {
      sizes << QString::number(p.width);
      return true;
    });
    QVERIFY(driver.draw(2, 3, *glyphs, sink, never));
    QCOMPARE(sizes, (QStringList{"30", "40", "50"}));
    QVERIFY(driver.landscapeByDefault());
    QCOMPARE(driver.title(), std::string());
  }
};

}  // namespace
}  // namespace calvane

CALVANE_UI_TEST(picture_driver_test, calvane::PictureDriverTest);
#include "picture_driver_test.moc"
