/*
 * Reads and writes each page style's look in the main settings file, turning the option table's
 * UTF-8 names and values into the settings store's GBK keys and values and back. readLook walks
 * the look rows of the table and takes each stored value, falling back to an older key and, for a
 * book's section, to the export section. It checks each value and then tries drawnLook on the
 * whole, replacing a damaged section with the defaults. writeLook writes every look row, an empty
 * value where the look has none. The chosen style's name sits under its own key in the export
 * section.
 */
#include "ui/look_settings.h"

#include "convert/conversion.h"
#include "render/read_render_options.h"
#include "settings/ini_store.h"
#include "text/gbk_codec.h"
#include "text/numbers.h"

namespace calvane {
namespace {

// The section of the text pages' look and of the choices of an export,
// and the key of the chosen style in it.
constexpr std::string_view kExportSection = "导出";
constexpr std::string_view kStyleKey = "式样";
// What older versions stored the book's rules under: 真 draws them.
constexpr std::string_view kOldRulesKey = "界栏";

// Keeps only the converted text; section names, keys and values are all kept in GBK by the store.
GbkText gbk(std::string_view utf8) { return utf8ToGbk(utf8).text; }

GbkText sectionOf(const PageStyleClass& style) {
  return gbk(isTextPagesStyle(style) ? kExportSection : style.label);
}

// A row without a storedKey is stored under its option name.
std::string_view keyOf(const OptionSpec& spec) {
  return spec.storedKey.empty() ? spec.name : spec.storedKey;
}

// A stored value as the row's value (a switch's 真 or 假 as true or
// false); nothing when it was never stored or stored empty.
std::optional<std::string> storedValue(std::string_view path,
                                       const GbkText& section,
                                       const OptionSpec& spec) {
  const std::optional<GbkText> value =
      findValue(path, section.view(), gbk(keyOf(spec)).view());
  // An empty stored value counts as never stored, so the row keeps its default.
  if (!value || value->empty()) return std::nullopt;
  // 真 or 假 becomes the "true" or "false" that checkValue and assign take; any other text of a
  // switch passes on unchanged and meets checkValue.
  if (spec.kind == OptionKind::kSwitch) {
    if (*value == boolToText(true)) return "true";
    if (*value == boolToText(false)) return "false";
  }
  return gbkToUtf8(value->view());
}

bool isShapeRow(const OptionSpec& spec) {
  return spec.name == "columns" || spec.name == "chars";
}

}  // namespace

bool isTextPagesStyle(const PageStyleClass& style) {
  return style.name == kTextPagesStyle;
}

bool isLookRow(const OptionSpec& spec, const PageStyleClass& style) {
  // A row needs a label and a place in a book file's settings block, and a style of none or this
  // one.
  if (spec.label.empty() || (spec.places & kInSettingsBlock) == 0) return false;
  if (!spec.style.empty() && spec.style != style.name) return false;
  return !isShapeRow(spec) || style.defaultShape.has_value();
}

std::variant<DrawnLook, std::string> drawnLook(const Options& look,
                                               const PageStyleClass& style) {
  // A copy, pinned to this style with no command line, so readRenderOptions draws from the look's
  // values alone.
  Options o = look;
  o.style = std::string(style.name);
  o.commandLine.clear();
  DrawnLook drawn;
  std::variant<RenderOptions, std::string> options = readRenderOptions(o);
  if (auto* why = std::get_if<std::string>(&options)) return std::move(*why);
  drawn.options = std::get<RenderOptions>(std::move(options));
  if (!style.defaultShape) return drawn;
  const auto [columns, chars] = pageShapeTexts(o, style.defaultShape);
  const std::variant<PageShape, Refusal> shape =
      readPageShape(gbk(columns).view(), gbk(chars).view());
  if (const auto* refusal = std::get_if<Refusal>(&shape))
    return gbkToUtf8(refusal->message);
  // refuseShape may be absent; an empty reason accepts the shape.
  if (style.refuseShape != nullptr) {
    const std::string_view why = style.refuseShape(std::get<PageShape>(shape));
    if (!why.empty()) return std::string(why);
  }
  drawn.shape = std::get<PageShape>(shape);
  return drawn;
}

StoredLook readLook(std::string_view mainPath, const PageStyleClass& style) {
  const GbkText section = sectionOf(style);
  const GbkText exportSection = gbk(kExportSection);
  StoredLook stored;
  bool damaged = false;
  for (const OptionSpec& spec : optionTable()) {
    if (!isLookRow(spec, style)) continue;
    std::optional<std::string> value = storedValue(mainPath, section, spec);
    if (!value && spec.name == "no-rules") {
      const GbkText rules =
          readValue(mainPath, section.view(), gbk(kOldRulesKey).view());
      // Only 假 under the old key turns no-rules on; 真 or anything else leaves the row unset.
      if (rules == boolToText(false)) value = "true";
    }
    if (!value) {
      // The rows every style takes were the export's, which the book shared;
      // one the text pages cannot take is no damage of the book's section.
      if (!spec.style.empty() || section == exportSection) continue;
      value = storedValue(mainPath, exportSection, spec);
      // A fallback value the row refuses is skipped, not counted as damage, since it belongs to
      // the export section.
      if (!value || checkValue(spec, *value)) continue;
    }
    // The first refused value damages the whole section and stops the reading.
    if (checkValue(spec, *value)) {
      damaged = true;
      break;
    }
    assign(stored.look, spec, *value);
  }
  // The values pass one by one but may fail together; a second try without the font tells an
  // uninstalled font (dropped alone) from real damage.
  if (!damaged &&
      std::holds_alternative<std::string>(drawnLook(stored.look, style))) {
    // An uninstalled font is no damage of the section: the font alone goes.
    Options withoutFont = stored.look;
    withoutFont.font.reset();
    damaged =
        std::holds_alternative<std::string>(drawnLook(withoutFont, style));
    stored.look = std::move(withoutFont);
  }
  if (damaged) {
    // Nothing stored is kept: the whole look goes back to the defaults, and the note names the
    // section in UTF-8.
    stored.look = Options();
    stored.note = QStringLiteral("配置中的“%1”设置已损坏，已恢复默认设置")
                      .arg(QString::fromUtf8(gbkToUtf8(section.view())));
  }
  return stored;
}

void writeLook(std::string_view mainPath, const PageStyleClass& style,
               const Options& look) {
  const GbkText section = sectionOf(style);
  for (const OptionSpec& spec : optionTable()) {
    if (!isLookRow(spec, style)) continue;
    const std::vector<std::string> values = valuesOf(look, spec);
    GbkText value;
    if (spec.kind == OptionKind::kSwitch) {
      // A switch is 真 when it holds any value and 假 otherwise; other rows store only their first
      // value, or an empty one that clears the key.
      value = boolToText(!values.empty());
    } else if (!values.empty()) {
      value = gbk(values.front());
    }
    (void)writeValue(mainPath, section.view(), gbk(keyOf(spec)).view(),
                     value.view());
  }
}

const PageStyleClass& readChosenStyle(std::string_view mainPath) {
  const std::string name = gbkToUtf8(
      readValue(mainPath, gbk(kExportSection).view(), gbk(kStyleKey).view())
          .view());
  // An unknown or missing name falls back to the first style.
  if (const PageStyleClass* style = findPageStyle(name)) return *style;
  return pageStyles().front();
}

void writeChosenStyle(std::string_view mainPath, const PageStyleClass& style) {
  (void)writeValue(mainPath, gbk(kExportSection).view(), gbk(kStyleKey).view(),
                   GbkText(style.name).view());
}

}  // namespace calvane
