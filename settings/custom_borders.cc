#include "settings/custom_borders.h"

#include <algorithm>

#include "settings/ini_file.h"
#include "settings/ini_store.h"
#include "settings/settings_files.h"

namespace calvane {
namespace {

bool holds(const TextList& names, std::string_view name) {
  return std::find(names.begin(), names.end(), GbkText(name)) != names.end();
}

}  // namespace

BorderNameCheck checkCustomBorderName(std::string_view path,
                                      std::string_view name) {
  if (trimIniBlanks(name).empty()) return BorderNameCheck::kEmpty;
  if (isReservedBorderName(name)) return BorderNameCheck::kReserved;
  if (!iniCanHoldSection(name)) return BorderNameCheck::kUnstorable;
  const TextList names = listCustomBorders(path);
  if (holds(names, name)) return BorderNameCheck::kStored;
  for (const GbkText& listed : names) {
    if (sameIniName(listed, name)) return BorderNameCheck::kTaken;
  }
  return BorderNameCheck::kFree;
}

TextList listCustomBorders(std::string_view path) { return listSections(path); }

GbkText readCustomBorder(std::string_view path, std::string_view name) {
  return readValue(path, name, keys::kCustomKey);
}

StoreOutcome storeCustomBorder(std::string_view path, std::string_view name,
                               const BorderSet& set) {
  const bool existed = holds(listCustomBorders(path), name);
  // A section may stand in the file without being listed (beyond the
  // listing's limit); only one this call makes may be taken out again.
  const bool inFile = findValue(path, name, keys::kCustomKey).has_value();
  const GbkText text = formatBorderSet(set);
  const bool written = writeValue(path, name, keys::kCustomKey, text);
  // Trust only what the file gives back: the set must read back as written
  // and be listed under the name as given, or it could not be picked or
  // used.
  const bool listed = holds(listCustomBorders(path), name);
  if (written && listed && readCustomBorder(path, name) == text) {
    return existed ? StoreOutcome::kReplaced : StoreOutcome::kAdded;
  }
  if (written && !existed && !inFile) (void)deleteSection(path, name);
  return StoreOutcome::kFailed;
}

bool removeCustomBorder(std::string_view path, std::string_view name) {
  return deleteSection(path, name) && !holds(listCustomBorders(path), name);
}

std::optional<GbkText> findBorderText(std::string_view name,
                                      std::string_view customPath) {
  for (const NamedBorder& builtIn : builtInBorders()) {
    if (builtIn.name == name) return builtIn.text;
  }
  if (!holds(listCustomBorders(customPath), name)) return std::nullopt;
  return readCustomBorder(customPath, name);
}

}  // namespace calvane
