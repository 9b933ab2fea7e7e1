// The traditional-character option as the main settings file stores it, in
// section "文字": key "选" is "真" when traditional characters are asked for
// (the window's check box), key "方式" names the way ("逐字", "按词", "台湾",
// "香港"; traditional_mode.h). Every call reads or writes the file at that
// moment, through the settings store (ini_store.h).
#ifndef CALVANE_SETTINGS_TRADITIONAL_SETTING_H_
#define CALVANE_SETTINGS_TRADITIONAL_SETTING_H_

#include <string_view>

#include "convert/traditional/traditional_mode.h"

namespace calvane {

namespace keys {
inline constexpr std::string_view kTraditionalWayKey =
    "\xB7\xBD\xCA\xBD";  // 方式
}  // namespace keys

// The way stored under "方式": kCharacters when none is, or a text that
// names no way (an older file, a hand edit).
[[nodiscard]] TraditionalMode readTraditionalWay(std::string_view mainPath);

// Stores the way's name under "方式". REQUIRES: way is not kOff.
void writeTraditionalWay(std::string_view mainPath, TraditionalMode way);

// What a conversion does with the stored option: kOff unless "选" is "真",
// else the stored way.
[[nodiscard]] TraditionalMode readTraditionalMode(std::string_view mainPath);

}  // namespace calvane

#endif  // CALVANE_SETTINGS_TRADITIONAL_SETTING_H_
