/*
 * Maps the "文字" section of the main settings file to a TraditionalMode: the switch key decides
 * kOff, the way key names the mode.
 */
#include "settings/traditional_setting.h"

#include <cassert>

#include "settings/ini_store.h"
#include "settings/settings_files.h"
#include "text/numbers.h"

namespace calvane {

// A missing key reads as empty text, which names no mode and gives kCharacters.
TraditionalMode readTraditionalWay(std::string_view mainPath) {
  return parseTraditionalModeName(
             readValue(mainPath, keys::kTextSection, keys::kTraditionalWayKey)
                 .bytes())
      .value_or(TraditionalMode::kCharacters);
}

void writeTraditionalWay(std::string_view mainPath, TraditionalMode way) {
  assert(way != TraditionalMode::kOff);
  writeValue(mainPath, keys::kTextSection, keys::kTraditionalWayKey,
             traditionalModeName(way));
}

TraditionalMode readTraditionalMode(std::string_view mainPath) {
  // Only text exactly equal to boolToText(true) turns the option on.
  if (readValue(mainPath, keys::kTextSection, keys::kTraditionalKey) !=
      boolToText(true)) {
    return TraditionalMode::kOff;
  }
  return readTraditionalWay(mainPath);
}

}  // namespace calvane
