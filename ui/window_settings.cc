/*
 * Reads and writes the window's state in the main settings file through the ini store. Every
 * getter looks its value up in the file anew, and every save step writes one value by its own
 * call. The constructor runs fixSettingsPaths first, so the path functions used here depend on it.
 * Numbers are stored as text. A flag counts as true only when its text equals boolToText(true), so
 * a missing or odd value reads as false.
 */
#include "ui/window_settings.h"

#include "convert/pages/border_set.h"
#include "render/qt_text.h"
#include "settings/custom_borders.h"
#include "settings/ini_store.h"
#include "settings/settings_files.h"
#include "settings/traditional_setting.h"
#include "text/numbers.h"

namespace calvane {
namespace {

constexpr std::string_view kSplitKey = "\xB7\xD6\xB8\xF4";  // 分隔
constexpr std::string_view kWebFoldedKey =
    "\xCD\xF8\xD2\xB3\xCA\xD5\xC6\xF0";  // 网页收起

std::optional<QString> stored(std::string_view section, std::string_view key) {
  const std::optional<GbkText> value =
      findValue(mainSettingsPath(), section, key);
  // A missing key gives nothing rather than an empty string.
  if (!value) return std::nullopt;
  return toQString(*value);
}

// A stored whole number; nothing when missing or not one.
std::optional<int> storedInt(std::string_view key) {
  const std::optional<QString> text = stored(keys::kWindowSection, key);
  if (!text) return std::nullopt;
  bool ok = false;
  // Trimming lets " 120 " read as 120. "12px" or a number past int's range fails toInt and gives
  // nothing.
  const int n = text->trimmed().toInt(&ok);
  return ok ? std::optional<int>(n) : std::nullopt;
}

void write(std::string_view section, std::string_view key,
           std::string_view value) {
  (void)writeValue(mainSettingsPath(), section, key, value);
}

void writeInt(std::string_view key, int n) {
  // Narrowed to int32_t, the type numberToText takes here.
  write(keys::kWindowSection, key, numberToText(static_cast<int32_t>(n)));
}

}  // namespace

WindowSettings::WindowSettings(std::string_view programFolder) {
  fixSettingsPaths(programFolder);
}

std::optional<QString> WindowSettings::columnsText() const {
  return stored(keys::kShapeSection, keys::kColumnsKey);
}

std::optional<QString> WindowSettings::charsText() const {
  return stored(keys::kShapeSection, keys::kCharsKey);
}

int32_t WindowSettings::borderPosition() const {
  // The stored text is turned into a number and truncated to a whole one.
  return truncToInt(toNumber(
      readValue(mainSettingsPath(), keys::kBorderSection, keys::kSelectedKey)));
}

bool WindowSettings::traditional() const {
  // Only an exact match with boolToText(true) is true.
  return readValue(mainSettingsPath(), keys::kTextSection,
                   keys::kTraditionalKey) == boolToText(true);
}

TraditionalMode WindowSettings::traditionalWay() const {
  return readTraditionalWay(mainSettingsPath());
}

std::optional<WindowSettings::Placement> WindowSettings::placement() const {
  const std::optional<int> left = storedInt(keys::kLeftKey);
  const std::optional<int> top = storedInt(keys::kTopKey);
  const std::optional<int> width = storedInt(keys::kWidthKey);
  const std::optional<int> height = storedInt(keys::kHeightKey);
  // All four numbers must parse and the size must be positive. A stored width of 0 gives nothing.
  if (!left || !top || !width || !height || *width <= 0 || *height <= 0) {
    return std::nullopt;
  }
  return Placement{QRect(*left, *top, *width, *height),
                   stored(keys::kWindowSection, keys::kMaximisedKey) ==
                       toQString(boolToText(true))};
}

WindowSettings::WebPanel WindowSettings::webPanel() const {
  // A missing or unreadable split is 0; a missing folded flag reads as false.
  return WebPanel{storedInt(kSplitKey).value_or(0),
                  stored(keys::kWindowSection, kWebFoldedKey) ==
                      toQString(boolToText(true))};
}

void WindowSettings::writeBuiltInBorders() const {
  // Each built-in border is written under its own name, overwriting whatever that key held.
  for (const NamedBorder& builtIn : builtInBorders())
    write(keys::kBuiltInSection, builtIn.name, builtIn.text);
}

bool WindowSettings::kinsoku() const {
  return readValue(mainSettingsPath(), keys::kShapeSection,
                   keys::kKinsokuKey) == boolToText(true);
}

QStringList WindowSettings::customBorderNames() const {
  QStringList names;
  for (const GbkText& name : listCustomBorders(customBordersPath()))
    names << toQString(name);
  return names;
}

void WindowSettings::save(const Saved& saved) const {
  write(keys::kShapeSection, keys::kColumnsKey,
        fromQString(saved.columns).text);
  write(keys::kShapeSection, keys::kCharsKey, fromQString(saved.chars).text);
  write(keys::kShapeSection, keys::kKinsokuKey, boolToText(saved.kinsoku));
  write(keys::kBorderSection, keys::kSelectedKey,
        numberToText(saved.borderPosition));
  write(keys::kTextSection, keys::kTraditionalKey,
        boolToText(saved.traditional));
  writeTraditionalWay(mainSettingsPath(), saved.traditionalWay);
  // Only the normal rectangle is stored, with the maximised flag beside it.
  const QRect& normal = saved.placement.normal;
  writeInt(keys::kLeftKey, normal.x());
  writeInt(keys::kTopKey, normal.y());
  writeInt(keys::kWidthKey, normal.width());
  writeInt(keys::kHeightKey, normal.height());
  write(keys::kWindowSection, keys::kMaximisedKey,
        boolToText(saved.placement.maximised));
  writeInt(kSplitKey, saved.web.split);
  write(keys::kWindowSection, kWebFoldedKey, boolToText(saved.web.folded));
}

WindowSettings::DraftText WindowSettings::readDraft() const {
  const Draft draft = calvane::readDraft(draftPath());
  // The draft is stored as UTF-8 and read back with fromUtf8, keeping the state calvane::readDraft
  // reported.
  return DraftText{draft.state, QString::fromUtf8(draft.utf8)};
}

bool WindowSettings::writeDraft(const QString& text) const {
  // Returns whatever calvane::writeDraft reports for the UTF-8 bytes.
  return calvane::writeDraft(draftPath(), text.toUtf8().toStdString());
}

QString WindowSettings::mainSettingsFile() const {
  return toQString(mainSettingsPath());
}

QString WindowSettings::customBordersFile() const {
  return toQString(customBordersPath());
}

QString WindowSettings::draftFile() const { return toQString(draftPath()); }

}  // namespace calvane
