#include "convert/book/markup_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "convert/book/markup_scanner.h"
#include "tests/core/test_util.h"

namespace calvane {
namespace {

using ::calvane::testing::gbk;

// What the window's menu writes on a selection is markup the book's
// scanner takes, line by line where the selection has several.
TEST(MarkupKeysTest, TheMenuWritesMarkupTheScannerTakes) {
  const struct {
    const char* label;
    const char* selection;
    const char* typed;
    const char* written;
  } cases[] = {
      {"书名线", "史记\n\n汉书", "", "《史记》\n\n《汉书》"},
      {"专名线", "王安石", "", "〖专：王安石〗"},
      {"圈点", "学而\r\n时习", "", "〖圈：学而〗\r\n〖圈：时习〗"},
      {"着重", "仁", "", "〖点：仁〗"},
      {"侧批…", "学而", "此章\n言学", "学而〖批：此章言学〗"},
      {"眉批…", "", "眉上", "〖眉：眉上〗"},
  };
  ASSERT_EQ(std::size(cases), markupMenu().size());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const MarkupMenuEntry& entry = markupMenu()[i];
    EXPECT_EQ(entry.label, cases[i].label);
    const std::string written =
        markupFor(entry, cases[i].selection, cases[i].typed);
    EXPECT_EQ(written, cases[i].written) << entry.label;
    std::string crlf;
    for (const char c : written) {
      if (c == '\n' && (crlf.empty() || crlf.back() != '\r')) crlf += '\r';
      crlf += c;
    }
    EXPECT_FALSE(findMarkupProblem(gbk(crlf))) << entry.label;
  }
  // Every key, with TEXT where it takes one.
  for (const MarkupKey& key : markupKeys()) {
    EXPECT_EQ(findMarkupKey(key.name), &key);
    const std::string text =
        markupText(key, key.text == MarkupText::kRequired ? "甲" : "");
    EXPECT_FALSE(findMarkupProblem(gbk(text))) << text;
  }
}

}  // namespace
}  // namespace calvane
