// BookOptions: how the leaves of the woodblock-edition page style ("刻本")
// are drawn, and the names the command line and the settings file give
// their values. Plain values; thread-safe.
#ifndef CALVANE_CONVERT_BOOK_BOOK_OPTIONS_H_
#define CALVANE_CONVERT_BOOK_BOOK_OPTIONS_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "convert/page_shape.h"
#include "text/carried_text.h"

namespace calvane {

// The frame (版框): a thick outer and a thin inner line on all four sides
// (四周双边), one thick line (四周单边), or the double line on the left and
// right only (左右双边, one thick line above and below).
enum class FrameStyle { kDouble, kSingle, kSides };
// The fish tails (鱼尾) of the centre column: one above, one above and one
// below facing it, or none.
enum class FishTails { kSingle, kDouble, kNone };
// The centre column's ends: plain (白口) or a thick line from the frame to
// each fish tail (黑口).
enum class Mouth { kWhite, kBlack };
// One picture per leaf as the block was printed, or one per half-leaf,
// right half first.
enum class LeafOutput { kWhole, kHalf };
// What comes before the text (convert/book/front_matter.h): nothing; a
// title leaf with the colophon on its back; or the title leaf, the
// colophon on a leaf of its own and the table of contents.
enum class FrontMatter { kNone, kTitle, kFull };
// Leaf numbers from one in each chapter, or through the whole book.
enum class LeafNumbers { kChapter, kBook };
// Leaf numbers in Chinese numerals down the centre column, or in Arabic
// numerals across its foot.
enum class Numerals { kChinese, kArabic };
// A leaf a sheet as it comes, or with fold and crop marks for folding and
// sewing.
enum class Imposition { kNone, kFold };

struct BookOptions {
  // The book's title, in the centre column (as the body shows it: ASCII in
  // full-width forms) and the metadata (as given); the author, in the
  // metadata. Every character kept, those GBK lacks too.
  CarriedText title;
  CarriedText author;
  FrameStyle frame = FrameStyle::kDouble;
  bool rules = true;  // column rules (界栏)
  FishTails fishTails = FishTails::kSingle;
  Mouth mouth = Mouth::kWhite;
  LeafOutput leaf = LeafOutput::kWhole;
  // The size of a note's characters, as a share of the body's (their
  // height; they are condensed to their small column's width), and of the
  // side and the head comments'.
  double noteSize = kDefaultNoteSize;
  double sideNoteSize = kDefaultSideNoteSize;
  double headNoteSize = kDefaultHeadNoteSize;
  static constexpr double kDefaultNoteSize = 0.8;
  static constexpr double kDefaultSideNoteSize = 0.4;
  static constexpr double kDefaultHeadNoteSize = 0.5;
  // The range of all three.
  static constexpr double kMinNoteSize = 0.3;
  static constexpr double kMaxNoteSize = 0.9;

  // The title leaf's left column ("某某堂藏板"), the colophon (牌记; a space
  // starts a new column) and the centre column's foot text (堂号, 刻工):
  // every character kept, as the title's.
  CarriedText publisher;
  CarriedText colophon;
  CarriedText centreFoot;
  FrontMatter front = FrontMatter::kNone;
  LeafNumbers leafNumbers = LeafNumbers::kChapter;
  Numerals numerals = Numerals::kChinese;
  Imposition imposition = Imposition::kNone;
  // The centre column's width in columns, and its title's size as a share
  // of the body's (never wider than the column lets it be).
  double centreWidth = 1.5;
  double titleSize = 0.8;

  bool operator==(const BookOptions&) const = default;
};

// Eight columns of twenty-one characters per half-leaf (半叶八行行二十一字),
// when neither is given.
inline constexpr PageShape kDefaultBookShape{8, 21};

// The largest half-leaf the book style lays out (a block of a hundred
// columns is far beyond any printed book), and the refusal of a larger one
// (UTF-8).
inline constexpr int32_t kMaxBookColumns = 100;
inline constexpr int32_t kMaxBookChars = 100;
inline constexpr std::string_view kBookShapeTooLarge =
    "刻本每半叶最多100行、每行最多100字！";
[[nodiscard]] inline bool bookShapeTooLarge(PageShape shape) {
  return shape.columnsPerPage > kMaxBookColumns ||
         shape.charsPerColumn > kMaxBookChars;
}

// A value's name (ASCII, as typed on the command line and stored).
template <typename E>
struct NamedValue {
  std::string_view name;
  E value;
};

inline constexpr NamedValue<FrameStyle> kFrameStyleNames[] = {
    {"double", FrameStyle::kDouble},
    {"single", FrameStyle::kSingle},
    {"sides", FrameStyle::kSides}};
inline constexpr NamedValue<FishTails> kFishTailNames[] = {
    {"single", FishTails::kSingle},
    {"double", FishTails::kDouble},
    {"none", FishTails::kNone}};
inline constexpr NamedValue<Mouth> kMouthNames[] = {{"white", Mouth::kWhite},
                                                    {"black", Mouth::kBlack}};
inline constexpr NamedValue<LeafOutput> kLeafOutputNames[] = {
    {"whole", LeafOutput::kWhole}, {"half", LeafOutput::kHalf}};
inline constexpr NamedValue<FrontMatter> kFrontMatterNames[] = {
    {"none", FrontMatter::kNone},
    {"title", FrontMatter::kTitle},
    {"full", FrontMatter::kFull}};
inline constexpr NamedValue<LeafNumbers> kLeafNumberNames[] = {
    {"chapter", LeafNumbers::kChapter}, {"book", LeafNumbers::kBook}};
inline constexpr NamedValue<Numerals> kNumeralNames[] = {
    {"chinese", Numerals::kChinese}, {"arabic", Numerals::kArabic}};
inline constexpr NamedValue<Imposition> kImpositionNames[] = {
    {"none", Imposition::kNone}, {"fold", Imposition::kFold}};

// The value named name (exact), or nothing.
template <typename E>
[[nodiscard]] std::optional<E> valueNamed(std::span<const NamedValue<E>> names,
                                          std::string_view name) {
  for (const NamedValue<E>& n : names) {
    if (n.name == name) return n.value;
  }
  return std::nullopt;
}
// value's name. REQUIRES: names lists value.
template <typename E>
[[nodiscard]] std::string_view nameOf(std::span<const NamedValue<E>> names,
                                      E value) {
  for (const NamedValue<E>& n : names) {
    if (n.value == value) return n.name;
  }
  return names.front().name;
}

}  // namespace calvane

#endif  // CALVANE_CONVERT_BOOK_BOOK_OPTIONS_H_
