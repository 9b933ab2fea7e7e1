// The rules for custom borders on a real custom border file: which names can
// be stored, adding and replacing with the read-back, deleting, and finding
// a border by name among the built-ins and the custom ones.
#include "settings/custom_borders.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "gtest/gtest.h"
#include "settings/ini_store.h"
#include "tests/core/test_util.h"

namespace calvane {
namespace {

namespace fs = std::filesystem;
using testing::gbk;
using testing::readFile;

// A set of two-ASCII-character symbols, and one of full-width ones.
const BorderSet kDashes = *parseBorderSet("+- -- -+ || !! || +- -- -+ -+ -+");
const BorderSet kHeavy = *parseBorderSet(builtInBorders()[1].text);

class CustomBordersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(
        testing::makeTempFolder("calvane-borders-", &folder_));
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path file() const { return folder_ / "custom.ini"; }
  GbkText path() const { return GbkText(file().string()); }
  void writeFile(const std::string& utf8) const {
    std::ofstream(file(), std::ios::binary) << gbk(utf8).bytes();
  }

  fs::path folder_;
};

TEST_F(CustomBordersTest, NameChecks) {
  writeFile("[甲]\r\n自定义=x\r\n[ 乙 ]\r\n自定义=y\r\n");
  struct Case {
    std::string name;
    BorderNameCheck want;
  } const cases[] = {
      {gbk("丙").bytes(), BorderNameCheck::kFree},
      {gbk("默认4").bytes(), BorderNameCheck::kFree},
      {gbk("默认").bytes(), BorderNameCheck::kFree},
      {gbk("甲").bytes(), BorderNameCheck::kStored},
      {gbk(" 乙 ").bytes(), BorderNameCheck::kStored},  // as listed
      {gbk("乙").bytes(), BorderNameCheck::kTaken},     // the store's " 乙 "
      {gbk("甲 ").bytes(), BorderNameCheck::kTaken},
      {"", BorderNameCheck::kEmpty},
      {" \t ", BorderNameCheck::kEmpty},
      {gbk("默认1").bytes(), BorderNameCheck::kReserved},
      {gbk("默认3").bytes(), BorderNameCheck::kReserved},
      {"a\nb", BorderNameCheck::kUnstorable},
      {"ab\xD6", BorderNameCheck::kUnstorable},  // a lone lead byte last
  };
  for (const Case& c : cases) {
    EXPECT_EQ(checkCustomBorderName(path(), c.name), c.want)
        << testing::utf8(c.name);
  }
  // Without a file every proper name is free.
  fs::remove(file());
  EXPECT_EQ(checkCustomBorderName(path(), gbk("甲")), BorderNameCheck::kFree);
}

TEST_F(CustomBordersTest, StoreAddsThenReplacesInPlace) {
  EXPECT_EQ(storeCustomBorder(path(), gbk("乙"), kDashes),
            StoreOutcome::kAdded);
  EXPECT_EQ(storeCustomBorder(path(), gbk("甲"), kDashes),
            StoreOutcome::kAdded);
  EXPECT_EQ(storeCustomBorder(path(), gbk("乙"), kHeavy),
            StoreOutcome::kReplaced);
  EXPECT_EQ(listCustomBorders(path()), (TextList{gbk("乙"), gbk("甲")}));
  EXPECT_EQ(readCustomBorder(path(), gbk("乙")), formatBorderSet(kHeavy));
  EXPECT_EQ(readFile(file()),
            gbk("[乙]\r\n自定义=┏ ━ ┓ ┃ │ ┃ ┗ ━ ┛ ┯ ┷\r\n"
                "[甲]\r\n自定义=+- -- -+ || !! || +- -- -+ -+ -+\r\n")
                .bytes());
}

// A border the file takes but cannot list (its name falls beyond the
// 204,800 bytes of the section listing) could never be picked: the store
// counts as failed and the section it made is taken out again.
TEST_F(CustomBordersTest, StoreThatDoesNotReadBackFailsAndLeavesNoSection) {
  std::string many;
  for (int i = 0; i < 2100; ++i) {
    many += "[" + std::to_string(100000 + i) + std::string(94, 'x') +
            "]\r\n自定义=a\r\n";
  }
  writeFile(many);
  const std::string before = readFile(file());
  EXPECT_EQ(checkCustomBorderName(path(), gbk("甲")), BorderNameCheck::kFree);
  EXPECT_EQ(storeCustomBorder(path(), gbk("甲"), kDashes),
            StoreOutcome::kFailed);
  EXPECT_EQ(readFile(file()), before);
}

TEST_F(CustomBordersTest, RemoveDeletesOnlyThatBorder) {
  writeFile("[默认]\r\n自定义=x\r\n[甲]\r\n自定义=y\r\n");
  EXPECT_TRUE(removeCustomBorder(path(), gbk("默认")));
  EXPECT_EQ(listCustomBorders(path()), TextList{gbk("甲")});
  EXPECT_TRUE(removeCustomBorder(path(), gbk("乙")));  // never there
  EXPECT_TRUE(removeCustomBorder(path(), gbk("甲")));
  EXPECT_TRUE(listCustomBorders(path()).empty());
  fs::remove(file());
  EXPECT_TRUE(removeCustomBorder(path(), gbk("甲")));  // no file at all
  EXPECT_FALSE(fs::exists(file()));
}

TEST_F(CustomBordersTest, FindBorderTextLooksAtBuiltInsFirstThenCustom) {
  writeFile(
      "[默认1]\r\n自定义=hand made\r\n[甲]\r\n自定义=x y\r\n[ 乙]\r\n"
      "自定义=z\r\n");
  EXPECT_EQ(findBorderText(gbk("默认1"), path()), builtInBorders()[0].text);
  EXPECT_EQ(findBorderText(gbk("默认3"), path()), builtInBorders()[2].text);
  EXPECT_EQ(findBorderText(gbk("甲"), path()), GbkText("x y"));
  EXPECT_EQ(findBorderText(gbk(" 乙"), path()), GbkText("z"));
  // Only a name as listed: no loose match, no prefix.
  EXPECT_EQ(findBorderText(gbk("乙"), path()), std::nullopt);
  EXPECT_EQ(findBorderText(gbk("丙"), path()), std::nullopt);
  EXPECT_EQ(findBorderText("", path()), std::nullopt);
  EXPECT_EQ(findBorderText(gbk("甲"), GbkText((folder_ / "none.ini").string())),
            std::nullopt);
}

}  // namespace
}  // namespace calvane
