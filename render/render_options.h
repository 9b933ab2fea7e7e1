// RenderOptions: how vertical pages are drawn and laid on paper, and the
// readers for their text forms (the command line's values and the stored
// export settings use the same ones).
//
// Plain values and pure functions. fontFamilyInstalled asks Qt's font
// database and needs a QGuiApplication; the rest is thread-safe.
#ifndef CALVANE_RENDER_RENDER_OPTIONS_H_
#define CALVANE_RENDER_RENDER_OPTIONS_H_

#include <QColor>
#include <QSizeF>
#include <QString>
#include <optional>
#include <string>

#include "convert/book/book_options.h"
#include "convert/options/option_table.h"

namespace calvane {

enum class Paper { kA4, kA5, kB5, kLetter, kFit };

// Where "。，、：；！？" stand in their cells: the upper right (the mainland
// convention) or the centre (Taiwan and Hong Kong). The book style has two
// ways more, in which the marks take no cell: reading marks beside the
// characters (句读), or no marks at all (白文).
enum class Punctuation { kCorner, kCentre, kJudou, kNone };

enum class PictureFormat { kPdf, kPng, kSvg };

inline constexpr double kDefaultFontSize = 14;  // points
inline constexpr double kMinFontSize = 4;
inline constexpr double kMaxFontSize = 144;
inline constexpr int kDefaultDpi = 300;
inline constexpr int kMinDpi = 36;
inline constexpr int kMaxDpi = 1200;

// "Noto Serif CJK SC", the Song (Ming) face of printed books; its TC form
// for traditional characters.
inline constexpr const char* kDefaultFamily = "Noto Serif CJK SC";
inline constexpr const char* kDefaultTraditionalFamily = "Noto Serif CJK TC";

struct RenderOptions {
  // Empty: kDefaultFamily, or kDefaultTraditionalFamily for pages of
  // traditional characters.
  QString fontFamily;
  double fontSize = kDefaultFontSize;  // points, of a character's em square
  // Nothing: A4 for PDF, the page and its margin (kFit) for pictures.
  std::optional<Paper> paper;
  bool landscape = false;
  Punctuation punctuation = Punctuation::kCorner;
  QColor textColour = Qt::black;
  QColor frameColour = Qt::black;
  QColor paperColour = Qt::white;
  // The book style's notes, reading marks, side and head comments and the
  // marks of its markup; nothing: the text's colour.
  std::optional<QColor> noteColour;
  std::optional<QColor> judouColour;
  std::optional<QColor> sideNoteColour;
  std::optional<QColor> headNoteColour;
  std::optional<QColor> markColour;
  int dpi = kDefaultDpi;  // PNG and pictures on the clipboard
  // The page style's name (render/page_style.h): the text pages' own
  // unless another is chosen.
  std::string style{kTextPagesStyle};
  BookOptions book;  // the book style's

  bool operator==(const RenderOptions&) const = default;
};

// The family that draws pages: options.fontFamily, or the default one.
[[nodiscard]] QString pageFamily(const RenderOptions& options,
                                 bool traditional);

// "A4", "A5", "B5", "letter" or "fit" (letter case ignored).
[[nodiscard]] std::optional<Paper> parsePaper(const QString& text);
[[nodiscard]] QString paperName(Paper paper);

// "corner", "centre" (also "center"), "judou" or "none" (letter case
// ignored).
[[nodiscard]] std::optional<Punctuation> parsePunctuation(const QString& text);
[[nodiscard]] QString punctuationName(Punctuation punctuation);

// A font size in points from kMinFontSize to kMaxFontSize, as a decimal
// number; nothing for anything else (NaN and the infinities included).
[[nodiscard]] std::optional<double> parseFontSize(const QString& text);
// The book style's notes' size, as a share of the body's from
// BookOptions::kMinNoteSize to kMaxNoteSize; nothing for anything else.
[[nodiscard]] std::optional<double> parseNoteSize(const QString& text);

// "#rrggbb", six hexadecimal digits in either case; nothing else (not even
// a line break after them).
[[nodiscard]] std::optional<QColor> parseColour(const QString& text);
// The colour as "#rrggbb", lower case.
[[nodiscard]] QString colourName(const QColor& colour);

// "pdf", "png" or "svg" (letter case ignored).
[[nodiscard]] std::optional<PictureFormat> parsePictureFormat(
    const QString& text);
// The format a file name's extension names (".pdf", ".png", ".svg").
[[nodiscard]] std::optional<PictureFormat> formatOfFileName(
    const QString& fileName);
[[nodiscard]] QString formatExtension(PictureFormat format);  // "pdf", ...

// The paper's size in points, turned when landscape; nothing for kFit.
[[nodiscard]] std::optional<QSizeF> paperSize(Paper paper, bool landscape);

// Whether Qt's font database lists a family of this name (letter case
// ignored). REQUIRES: a QGuiApplication exists.
[[nodiscard]] bool fontFamilyInstalled(const QString& family);

}  // namespace calvane

#endif  // CALVANE_RENDER_RENDER_OPTIONS_H_
