// The traditional option as the main settings file stores it: the check
// box's "选" and the way's "方式" in section "文字".
#include "settings/traditional_setting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "settings/ini_store.h"
#include "settings/settings_files.h"
#include "tests/core/test_util.h"

namespace calvane {
namespace {

using testing::gbk;

TEST(TraditionalSettingTest, ReadsTheBoxAndTheWay) {
  std::filesystem::path folder;
  ASSERT_NO_FATAL_FAILURE(testing::makeTempFolder("calvane-way-", &folder));
  const std::string path = (folder / "main.ini").string();
  const struct {
    const char* file;  // UTF-8; written as GBK
    TraditionalMode way;
    TraditionalMode mode;
  } cases[] = {
      {"", TraditionalMode::kCharacters, TraditionalMode::kOff},
      {"[文字]\r\n选=真\r\n", TraditionalMode::kCharacters,
       TraditionalMode::kCharacters},
      {"[文字]\r\n选=真\r\n方式=按词\r\n", TraditionalMode::kWords,
       TraditionalMode::kWords},
      {"[文字]\r\n方式=台湾\r\n选=真\r\n", TraditionalMode::kTaiwan,
       TraditionalMode::kTaiwan},
      {"[文字]\r\n选=假\r\n方式=香港\r\n", TraditionalMode::kHongKong,
       TraditionalMode::kOff},
      // Not a way's name: the character table.
      {"[文字]\r\n选=真\r\n方式=words\r\n", TraditionalMode::kCharacters,
       TraditionalMode::kCharacters},
      {"[文字]\r\n选=真\r\n方式=\r\n", TraditionalMode::kCharacters,
       TraditionalMode::kCharacters},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << gbk(c.file).bytes();
    EXPECT_EQ(readTraditionalWay(path), c.way);
    EXPECT_EQ(readTraditionalMode(path), c.mode);
  }

  // Written under its own key; the box's key and the rest stay.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      << gbk("[文字]\r\n选=真\r\n[行列]\r\n行=3\r\n").bytes();
  writeTraditionalWay(path, TraditionalMode::kHongKong);
  EXPECT_EQ(readValue(path, keys::kTextSection, keys::kTraditionalWayKey),
            gbk("香港"));
  EXPECT_EQ(readTraditionalMode(path), TraditionalMode::kHongKong);
  EXPECT_EQ(readValue(path, keys::kShapeSection, keys::kColumnsKey),
            GbkText("3"));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace calvane
