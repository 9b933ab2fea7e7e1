#include "render/read_render_options.h"

#include <optional>
#include <string>
#include <vector>

#include "convert/book/book_options.h"
#include "render/picture_driver.h"
#include "text/gbk_codec.h"

namespace calvane {
namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }

// "选项“--title”只用于刻本，请加上 --style book".
std::string onlyFor(const std::string& what, std::string_view style) {
  const std::string label(styleLabel(style).value_or(style));
  return what + "只用于" + label + "，请加上 --style " + std::string(style);
}

template <typename E>
void readWord(const std::optional<std::string>& given,
              std::span<const NamedValue<E>> names, E* into) {
  // The words were checked with the option table.
  if (given) *into = valueNamed(names, *given).value_or(*into);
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
    if (!fontFamilyInstalled(text(*o.font)))
      return "没有安装名为" + quoted(*o.font) + "的字体";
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
  }
  return r;
}

}  // namespace calvane
