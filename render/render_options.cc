/*
 * Reads and writes the text forms of paper, punctuation, picture format, colour and size values.
 * The parsers ignore letter case, and each namer writes a form its parser reads back:
 * parsePaper("LETTER") gives kLetter, and paperName gives "letter". Sizes are range-checked
 * decimals, paper sizes come from QPageSize in points, and font families are looked up in Qt's
 * font database.
 */
#include "render/render_options.h"

#include <QFontDatabase>
#include <QPageSize>
#include <QRegularExpression>

namespace calvane {

QString pageFamily(const RenderOptions& options, bool traditional) {
  // An empty family falls back to the default, and traditional picks between the simplified and
  // traditional faces.
  if (!options.fontFamily.isEmpty()) return options.fontFamily;
  return QString::fromLatin1(traditional ? kDefaultTraditionalFamily
                                         : kDefaultFamily);
}

std::optional<Paper> parsePaper(const QString& text) {
  const QString t = text.toLower();
  if (t == u"a4") return Paper::kA4;
  if (t == u"a5") return Paper::kA5;
  if (t == u"b5") return Paper::kB5;
  if (t == u"letter") return Paper::kLetter;
  if (t == u"fit") return Paper::kFit;
  return std::nullopt;
}

QString paperName(Paper paper) {
  // kFit breaks out to the final return. Because of that, a value outside the enum also yields
  // "fit" instead of falling off the end of the function.
  switch (paper) {
    case Paper::kA4:
      return QStringLiteral("A4");
    case Paper::kA5:
      return QStringLiteral("A5");
    case Paper::kB5:
      return QStringLiteral("B5");
    case Paper::kLetter:
      return QStringLiteral("letter");
    case Paper::kFit:
      break;
  }
  return QStringLiteral("fit");
}

std::optional<Punctuation> parsePunctuation(const QString& text) {
  const QString t = text.toLower();
  if (t == u"corner") return Punctuation::kCorner;
  if (t == u"centre" || t == u"center") return Punctuation::kCentre;
  if (t == u"judou") return Punctuation::kJudou;
  if (t == u"none") return Punctuation::kNone;
  return std::nullopt;
}

QString punctuationName(Punctuation punctuation) {
  // kCorner leaves the switch through the final return, so any unlisted value also names as
  // "corner".
  switch (punctuation) {
    case Punctuation::kCorner:
      break;
    case Punctuation::kCentre:
      return QStringLiteral("centre");
    case Punctuation::kJudou:
      return QStringLiteral("judou");
    case Punctuation::kNone:
      return QStringLiteral("none");
  }
  return QStringLiteral("corner");
}

namespace {

// text as a decimal number from least to most; nothing for anything else.
std::optional<double> numberIn(const QString& text, double least, double most) {
  bool ok = false;
  const double v = text.toDouble(&ok);
  // Written so that NaN, which every comparison fails, fails it too.
  if (!ok || !(v >= least && v <= most)) return std::nullopt;
  return v;
}

}  // namespace

std::optional<double> parseFontSize(const QString& text) {
  return numberIn(text, kMinFontSize, kMaxFontSize);
}

std::optional<double> parseNoteSize(const QString& text) {
  return numberIn(text, BookOptions::kMinNoteSize, BookOptions::kMaxNoteSize);
}

std::optional<QColor> parseColour(const QString& text) {
  // "$" would also match before a final line break.
  static const QRegularExpression kHex(
      QRegularExpression::anchoredPattern(QStringLiteral("#[0-9A-Fa-f]{6}")));
  if (!kHex.match(text).hasMatch()) return std::nullopt;
  // Only a string that matched the six-digit pattern reaches QColor::fromString.
  return QColor::fromString(text);
}

QString colourName(const QColor& colour) {
  return colour.name(QColor::HexRgb).toLower();
}

std::optional<PictureFormat> parsePictureFormat(const QString& text) {
  const QString t = text.toLower();
  if (t == u"pdf") return PictureFormat::kPdf;
  if (t == u"png") return PictureFormat::kPng;
  if (t == u"svg") return PictureFormat::kSvg;
  return std::nullopt;
}

std::optional<PictureFormat> formatOfFileName(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf(u'.');
  const qsizetype slash = fileName.lastIndexOf(u'/');
  // A dot before the last slash lies in a directory name: "a.b/c" gives nothing. "x.PNG" gives
  // kPng, and "x." gives nothing because its extension is empty.
  if (dot < 0 || dot < slash) return std::nullopt;
  return parsePictureFormat(fileName.mid(dot + 1));
}

QString formatExtension(PictureFormat format) {
  switch (format) {
    case PictureFormat::kPdf:
      return QStringLiteral("pdf");
    case PictureFormat::kPng:
      return QStringLiteral("png");
    case PictureFormat::kSvg:
      break;
  }
  return QStringLiteral("svg");
}

std::optional<QSizeF> paperSize(Paper paper, bool landscape) {
  // The initial A4 is never used for kFit, which returns before any size is read.
  QPageSize::PageSizeId id = QPageSize::A4;
  switch (paper) {
    case Paper::kA4:
      id = QPageSize::A4;
      break;
    case Paper::kA5:
      id = QPageSize::A5;
      break;
    case Paper::kB5:
      id = QPageSize::B5;
      break;
    case Paper::kLetter:
      id = QPageSize::Letter;
      break;
    case Paper::kFit:
      return std::nullopt;
  }
  const QSizeF size = QPageSize(id).size(QPageSize::Point);
  // Landscape swaps width and height, so A4's 595×842 points becomes 842×595.
  return landscape ? size.transposed() : size;
}

bool fontFamilyInstalled(const QString& family) {
  // The database's family list is fetched anew on each call, and the name is matched ignoring
  // case.
  return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

}  // namespace calvane
