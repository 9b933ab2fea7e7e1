#include "render/read_render_options.h"

#include <QFontDatabase>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "convert/book/book_options.h"
#include "render/picture_driver.h"
#include "render/seal.h"
#include "text/gbk_codec.h"

namespace calvane {
namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }

// "选项“--title”只用于刻本，请加上 --style book".
std::string onlyFor(const std::string& what, std::string_view style) {
  const std::string label(styleLabel(style).value_or(style));
  return what + "只用于" + label + "，请加上 --style " + std::string(style);
}

// The refusal of a family that is not installed, and on a line of its own
// the families installed that write Chinese.
std::string noSuchFont(const std::string& family) {
  QStringList families =
      QFontDatabase::families(QFontDatabase::SimplifiedChinese) +
      QFontDatabase::families(QFontDatabase::TraditionalChinese);
  families.removeDuplicates();
  families.sort(Qt::CaseInsensitive);
  return "没有安装名为" + quoted(family) + "的字体\n已安装的中文字体有：" +
         families.join(QStringLiteral("、")).toStdString();
}

template <typename E>
void readWord(const std::optional<std::string>& given,
              std::span<const NamedValue<E>> names, E* into) {
  // The words were checked with the option table.
  if (given) *into = valueNamed(names, *given).value_or(*into);
}

// The book style's options of a whole book: front matter, the centre
// column's texts, leaf numbers, imposition, fonts by role and seals; why
// they are refused, if they are.
std::optional<std::string> readWholeBook(const Options& o, RenderOptions* r) {
  BookOptions& b = r->book;
  if (o.publisher) b.publisher = carriedText(*o.publisher);
  if (o.colophon) b.colophon = carriedText(*o.colophon);
  if (o.centreFoot) b.centreFoot = carriedText(*o.centreFoot);
  readWord<FrontMatter>(o.front, kFrontMatterNames, &b.front);
  readWord<LeafNumbers>(o.leafNumbers, kLeafNumberNames, &b.leafNumbers);
  readWord<Numerals>(o.numerals, kNumeralNames, &b.numerals);
  readWord<Imposition>(o.imposition, kImpositionNames, &b.imposition);
  // The table has checked the numbers; QString reads them as the C
  // locale writes them, whatever the user's.
  if (o.centreWidth) b.centreWidth = text(*o.centreWidth).toDouble();
  if (o.titleSize) b.titleSize = text(*o.titleSize).toDouble();
  if (o.sealSize) r->sealSize = text(*o.sealSize).toDouble();
  if (o.sealOpacity) r->sealOpacity = text(*o.sealOpacity).toDouble();
  if (b.imposition == Imposition::kFold && b.leaf == LeafOutput::kHalf)
    return "拼版方式“fold”每张纸印一整叶，不能与 --leaf half 同用";
  for (const auto& [given, family] :
       {std::pair{&o.noteFont, &r->noteFamily},
        std::pair{&o.centreFont, &r->centreFamily},
        std::pair{&o.commentFont, &r->commentFamily}}) {
    if (!*given) continue;
    if (!fontFamilyInstalled(text(**given))) return noSuchFont(**given);
    *family = text(**given);
  }
  const OptionSpec& seal = *findOption("seal");
  // A file stamped at several places is one seal, embedded once.
  std::map<std::string, std::shared_ptr<const SealPicture>> loaded;
  for (const std::string& value : o.seals) {
    const auto [file, place] = fileAndPlace(seal, value);
    SealOption option;
    if (place == "title") option.place = SealPlace::kTitle;
    if (place == "last") option.place = SealPlace::kLast;
    if (option.place == SealPlace::kTitle && b.front == FrontMatter::kNone)
      return "印章" + quoted(value) +
             "盖在书名页上，请加上 --front title 或 full";
    std::shared_ptr<const SealPicture>& picture = loaded[std::string(file)];
    if (!picture) {
      auto read = SealPicture::load(text(std::string(file)), r->sealSize);
      if (auto* problem = std::get_if<std::string>(&read)) return *problem;
      picture = std::get<std::shared_ptr<const SealPicture>>(std::move(read));
    }
    option.picture = picture;
    r->seals.push_back(std::move(option));
  }
  return std::nullopt;
}

}  // namespace

std::variant<RenderOptions, std::string> readRenderOptions(const Options& o) {
  RenderOptions r;
  const std::string_view styleWord = styleName(o);
  if (!styleLabel(styleWord)) {
    std::vector<std::string_view> names;
    for (const StyleName& s : styleNames()) names.push_back(s.name);
    return "未知的页面式样" + quoted(styleWord) + "，请用 " + choiceList(names);
  }
  r.style = std::string(styleWord);
  // What the command line gave that the style does not take is refused; a
  // book file's settings for another style stay unused.
  for (const OptionSpec& spec : optionTable()) {
    if (spec.style.empty() || spec.style == styleWord) continue;
    if (o.givenOnCommandLine(spec.name))
      return onlyFor("选项" + quoted("--" + std::string(spec.name)),
                     spec.style);
  }
  const auto takes = [&](const OptionSpec& spec) {
    return spec.style.empty() || spec.style == styleWord;
  };
  for (const Assignment& a : o.commandLine) {
    if (a.spec->kind != OptionKind::kWord) continue;
    const OptionChoice* choice = findChoice(*a.spec, a.value);
    if (choice != nullptr && !choice->style.empty() &&
        choice->style != styleWord) {
      return onlyFor(std::string(a.spec->wordWhat) + quoted(a.value),
                     choice->style);
    }
  }
  // A word of a book file's settings that this style does not take is its
  // default's.
  const auto word = [&](const std::optional<std::string>& given,
                        const OptionSpec& spec) -> std::optional<std::string> {
    if (!given || !takes(spec)) return std::nullopt;
    const OptionChoice* choice = findChoice(spec, *given);
    if (choice != nullptr && !choice->style.empty() &&
        choice->style != styleWord)
      return std::nullopt;
    return given;
  };
  const auto spec = [](std::string_view name) { return *findOption(name); };

  if (o.font) {
    if (!fontFamilyInstalled(text(*o.font))) return noSuchFont(*o.font);
    r.fontFamily = text(*o.font);
  }
  // The table has checked the numbers and the colours.
  if (o.fontSize)
    r.fontSize = parseFontSize(text(*o.fontSize)).value_or(r.fontSize);
  if (o.paper) r.paper = parsePaper(text(*o.paper));
  r.landscape = o.landscape;
  if (o.dpi) r.dpi = std::stoi(*o.dpi);
  if (const auto p = word(o.punctuation, spec("punctuation")))
    r.punctuation = parsePunctuation(text(*p)).value_or(r.punctuation);
  const auto colour = [&](const std::optional<std::string>& given,
                          std::string_view name) -> std::optional<QColor> {
    if (!given || !takes(spec(name))) return std::nullopt;
    return parseColour(text(*given));
  };
  if (auto c = colour(o.textColour, "text-colour")) r.textColour = *c;
  if (auto c = colour(o.frameColour, "frame-colour")) r.frameColour = *c;
  if (auto c = colour(o.paperColour, "paper-colour")) r.paperColour = *c;
  r.noteColour = colour(o.noteColour, "note-colour");
  r.judouColour = colour(o.judouColour, "judou-colour");
  r.sideNoteColour = colour(o.sideNoteColour, "side-note-colour");
  r.headNoteColour = colour(o.headNoteColour, "head-note-colour");
  r.markColour = colour(o.markColour, "mark-colour");

  if (takes(spec("title"))) {
    BookOptions& b = r.book;
    if (o.title) b.title = carriedText(*o.title);
    if (o.author) b.author = carriedText(*o.author);
    readWord<FrameStyle>(o.frame, kFrameStyleNames, &b.frame);
    b.rules = !o.noRules;
    readWord<FishTails>(o.fishTail, kFishTailNames, &b.fishTails);
    readWord<Mouth>(o.mouth, kMouthNames, &b.mouth);
    readWord<LeafOutput>(o.leaf, kLeafOutputNames, &b.leaf);
    for (const auto& [given, size] :
         {std::pair{&o.noteSize, &b.noteSize},
          std::pair{&o.sideNoteSize, &b.sideNoteSize},
          std::pair{&o.headNoteSize, &b.headNoteSize}}) {
      if (*given) *size = parseNoteSize(text(**given)).value_or(*size);
    }
    if (auto problem = readWholeBook(o, &r)) return *problem;
  }
  return r;
}

}  // namespace calvane
