// The draft of the source text: written as UTF-8 and read back in the
// encodings an editor may have saved it in; a draft that cannot be read is
// told apart from none and left alone.
#include "settings/draft.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "gtest/gtest.h"
#include "tests/core/test_util.h"

namespace calvane {
namespace {

namespace fs = std::filesystem;
using testing::readFile;

class DraftTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(
        testing::makeTempFolder("calvane-draft-", &folder_));
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path file() const { return folder_ / "草稿.txt"; }
  GbkText path() const { return testing::gbk(file().string()); }

  fs::path folder_;
};

TEST_F(DraftTest, WrittenAsUtf8AndReadBack) {
  EXPECT_EQ(readDraft(path()).state, Draft::State::kMissing);
  ASSERT_TRUE(writeDraft(path(), "春江潮水\n连海平😀"));
  EXPECT_EQ(readFile(file()), "春江潮水\n连海平😀");
  const Draft draft = readDraft(path());
  EXPECT_EQ(draft.state, Draft::State::kRead);
  EXPECT_EQ(draft.utf8, "春江潮水\n连海平😀");
  ASSERT_TRUE(writeDraft(path(), ""));
  EXPECT_EQ(readDraft(path()).state, Draft::State::kRead);
  EXPECT_EQ(readDraft(path()).utf8, "");
}

TEST_F(DraftTest, ReadInTheEncodingAnEditorSavedItIn) {
  std::ofstream(file(), std::ios::binary) << testing::gbk("春江").bytes();
  EXPECT_EQ(readDraft(path()).utf8, "春江");
  std::ofstream(file(), std::ios::binary) << std::string("\xFF\xFE\x25\x66", 4);
  EXPECT_EQ(readDraft(path()).utf8, "春");
}

TEST_F(DraftTest, UnreadableDraftIsToldApartAndLeftAlone) {
  const std::string binary("\x00\x01\x02\xFF", 4);
  std::ofstream(file(), std::ios::binary) << binary;
  EXPECT_EQ(readDraft(path()).state, Draft::State::kUnreadable);
  EXPECT_EQ(readFile(file()), binary);
  fs::remove(file());
  fs::create_directory(file());  // a folder in its place
  EXPECT_EQ(readDraft(path()).state, Draft::State::kUnreadable);
  EXPECT_FALSE(writeDraft(path(), "x"));
  EXPECT_TRUE(fs::is_directory(file()));
}

}  // namespace
}  // namespace calvane
