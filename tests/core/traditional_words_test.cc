// The word-aware ways of the simplified-to-traditional conversion, whole
// and streamed, against the examples, a plain rendering of the rule made
// straight from OpenCC's dictionary files, and random texts cut every way.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "convert/traditional/traditional.h"
#include "convert/traditional/traditional_mode.h"
#include "convert/traditional/traditional_stream.h"
#include "tests/core/test_util.h"
#include "text/gbk_codec.h"

namespace calvane {
namespace {

using testing::gbk;
using testing::utf8;
using Mode = TraditionalMode;

std::string bytesOf(std::string_view utf8Text) { return gbk(utf8Text).bytes(); }

constexpr Mode kAllModes[] = {Mode::kOff, Mode::kCharacters, Mode::kWords,
                              Mode::kTaiwan, Mode::kHongKong};

TEST(TraditionalModeTest, NamesAndWordsGoBothWays) {
  struct Case {
    Mode mode;
    const char* name;  // UTF-8 here, GBK in the program
    const char* word;
  } const cases[] = {
      {Mode::kCharacters, "逐字", "char"},
      {Mode::kWords, "按词", "words"},
      {Mode::kTaiwan, "台湾", "taiwan"},
      {Mode::kHongKong, "香港", "hongkong"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(traditionalModeName(c.mode), bytesOf(c.name));
    EXPECT_EQ(parseTraditionalModeName(bytesOf(c.name)), c.mode);
    EXPECT_EQ(traditionalModeWord(c.mode), c.word);
    EXPECT_EQ(parseTraditionalModeWord(c.word), c.mode);
  }
  EXPECT_EQ(traditionalModeName(Mode::kOff), "");
  EXPECT_EQ(traditionalModeWord(Mode::kOff), "");
  EXPECT_EQ(kTraditionalWays[0], Mode::kCharacters);
  for (const std::string& bad :
       {std::string(), std::string("off"), std::string("Words"),
        std::string("char "), std::string("逐字"), bytesOf("逐字 "),
        bytesOf("繁体")}) {
    EXPECT_EQ(parseTraditionalModeName(bad), std::nullopt) << bad;
    EXPECT_EQ(parseTraditionalModeWord(bad), std::nullopt) << bad;
  }
}

// Expected values are OpenCC 1.4.2's (its STPhrases.txt, TWVariants.txt,
// HKVariants.txt and the phrase files beside them), checked by hand.
TEST(WordConversionTest, ConvertsWordsAndRegionalForms) {
  struct Case {
    const char* text;
    const char* words;
    const char* taiwan;
    const char* hongKong;
  } const cases[] = {
      // The character table writes 頭發, 皇後, 乾部, 面條, 復雜.
      {"头发", "頭髮", "頭髮", "頭髮"},
      {"皇后", "皇后", "皇后", "皇后"},
      {"干部", "幹部", "幹部", "幹部"},
      {"面条", "麪條", "麵條", "麪條"},
      {"复杂", "複雜", "複雜", "複雜"},
      {"系统", "系統", "系統", "系統"},
      // Overlapping words: the longest key at the leftmost place wins, so
      // 头发 takes the 发 of 发生, and 心理 the 理 of 理发.
      {"前头发生", "前頭髮生", "前頭髮生", "前頭髮生"},
      {"心理发展", "心理發展", "心理發展", "心理發展"},
      // A word at the very end, and a twelve-character key.
      {"以后的头发", "以後的頭髮", "以後的頭髮", "以後的頭髮"},
      {"大白日里借不出个干灯盏来", "大白日裏借不出個乾燈盞來",
       "大白日裡借不出個乾燈盞來", "大白日裏借不出個乾燈盞來"},
      // A Taiwan phrase keeps its span from the Taiwan characters (樑 would
      // become 梁); 臺 becomes 台 in Hong Kong only.
      {"栋梁", "棟樑", "棟梁", "棟樑"},
      {"台湾的张栋梁", "臺灣的張棟樑", "臺灣的張棟樑", "台灣的張棟樑"},
      {"里面干着急", "裏面乾着急", "裡面乾著急", "裏面乾着急"},
      // A Hong Kong phrase, and a fourteen-character one given in its
      // traditional form (the first walk leaves it; 祕 is 秘 in Taiwan).
      {"一幻拉面", "一幻拉麪", "一幻拉麵", "一幻拉麵"},
      {"截取通訊及監察事務專員祕書處", "截取通訊及監察事務專員祕書處",
       "截取通訊及監察事務專員秘書處", "截取通訊及監察事務專員秘書處"},
      // 朱鹮's value 朱䴉 is not in GBK: 鹮 keeps what its character gives.
      {"朱鹮", "朱鹮", "朱鹮", "朱鹮"},
      // No word across ASCII or a line break; quotation marks stay.
      {"头 发\r\n发展", "頭 發\r\n發展", "頭 發\r\n發展", "頭 發\r\n發展"},
      {"头发ab系统\r\n", "頭髮ab系統\r\n", "頭髮ab系統\r\n", "頭髮ab系統\r\n"},
      {"“头发”", "“頭髮”", "“頭髮”", "“頭髮”"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string text = bytesOf(c.text);
    EXPECT_EQ(utf8(toTraditional(text, Mode::kWords)), c.words);
    EXPECT_EQ(utf8(toTraditional(text, Mode::kTaiwan)), c.taiwan);
    EXPECT_EQ(utf8(toTraditional(text, Mode::kHongKong)), c.hongKong);
    // Converting again changes nothing here.
    for (auto [mode, once] : {std::pair{Mode::kWords, c.words},
                              {Mode::kTaiwan, c.taiwan},
                              {Mode::kHongKong, c.hongKong}}) {
      EXPECT_EQ(utf8(toTraditional(bytesOf(once), mode)), once);
    }
    EXPECT_EQ(toTraditional(text, Mode::kCharacters), toTraditional(text));
    EXPECT_EQ(toTraditional(text, Mode::kOff).bytes(), text);
  }
}

// Bytes that are not characters of any key, where a word is cut or a
// character left as it is. 头 is CD B7, 发 B7 A2; 頭髮 is EE 5E F3 8C, 頭
// alone EE 5E, 發 B0 6C; 贩 B7 B7 becomes 販 D8 9C, and B7 CD and A2 A2
// stay.
TEST(WordConversionTest, TreatsOddBytesAsTheCharacterWalkDoes) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  } const cases[] = {
      {"lone lead byte", "\xCD", "\xCD"},
      {"lone lead byte after a word", "\xCD\xB7\xB7\xA2\xCD",
       "\xEE\x5E\xF3\x8C\xCD"},
      {"a key's first bytes at the end", "\xCD\xB7\xB7", "\xEE\x5E\xB7"},
      {"a 0x80 lead takes 头's lead along: 贩 (B7 B7), then a lone lead",
       "\x80\xCD\xB7\xB7\xA2", "\x80\xCD\xD8\x9C\xA2"},
      {"trail below 0x40 between", "\xCD\xB7\xB7\x39\xB7\xA2",
       "\xEE\x5E\xB7\x39\xB0\x6C"},
      {"头发's bytes off the character grid", "a\xB7\xCD\xB7\xB7\xA2\xA2",
       "a\xB7\xCD\xD8\x9C\xA2\xA2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(bytesOf("头发"), "\xCD\xB7\xB7\xA2");
    ASSERT_EQ(bytesOf("頭髮發"), "\xEE\x5E\xF3\x8C\xB0\x6C");
    for (Mode mode : {Mode::kWords, Mode::kTaiwan, Mode::kHongKong}) {
      EXPECT_EQ(toTraditional(c.text, mode).bytes(), c.expected)
          << utf8(toTraditional(c.text, mode));
    }
  }
}

// ---------------------------------------------------------------------------
// The rule in its plainest form, made straight from OpenCC's files: at each
// character try every key length from the longest down, else the character
// step; then the same for the regional dictionary on the result.

struct PlainDictionary {
  std::deque<std::string> storage;
  std::unordered_map<std::string_view, std::string_view> characters;
  std::unordered_map<std::string_view, std::string_view> phrases;
  std::size_t maxKeyChars = 1;

  std::string_view keep(std::string s) { return storage.emplace_back(s); }
};

// The UTF-8 characters of a text.
std::vector<std::string> characters(std::string_view s) {
  std::vector<std::string> out;
  for (char c : s) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) out.emplace_back();
    out.back() += c;
  }
  return out;
}

// The GBK pair of one character, when GBK holds it as one.
std::optional<std::string> pairOf(const std::string& character) {
  const EncodeResult e = utf8ToGbk(character);
  if (e.replaced != 0 || e.text.size() != 2) return std::nullopt;
  return e.text.bytes();
}

// Reads "key<TAB>value ..." lines into (key, first value) in UTF-8.
std::vector<std::pair<std::string, std::string>> readOpenCc(
    const std::string& name) {
  std::ifstream in(std::string(CALVANE_SHARED_DATA_DIR) + "/opencc/" + name);
  std::vector<std::pair<std::string, std::string>> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab = line.find('\t');
    const std::size_t space = line.find(' ', tab);
    lines.emplace_back(line.substr(0, tab),
                       line.substr(tab + 1, space - tab - 1));
  }
  return lines;
}

PlainDictionary readPlain(const std::string& characterFile,
                          const std::string& phraseFile) {
  PlainDictionary d;
  for (const auto& [key, value] : readOpenCc(characterFile)) {
    const auto from = pairOf(key);
    const auto to = pairOf(value);
    if (from && to && !d.characters.count(*from)) {
      d.characters[d.keep(*from)] = d.keep(*to);
    }
  }
  for (const auto& [key, value] : readOpenCc(phraseFile)) {
    const std::vector<std::string> k = characters(key);
    const std::vector<std::string> v = characters(value);
    std::string from, to;
    bool held = k.size() == v.size();
    for (std::size_t i = 0; held && i < k.size(); ++i) {
      const auto kp = pairOf(k[i]);
      const auto vp = pairOf(v[i]);
      held = kp.has_value();
      if (!held) break;
      from += *kp;
      if (vp) {
        to += *vp;
      } else {
        const auto it = d.characters.find(*kp);
        to += it == d.characters.end() ? *kp : std::string(it->second);
      }
    }
    if (held && !d.phrases.count(from)) {
      d.phrases[d.keep(from)] = d.keep(to);
      d.maxKeyChars = std::max(d.maxKeyChars, k.size());
    }
  }
  return d;
}

std::string plainWalk(const PlainDictionary& d, std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80 || i + 1 == text.size()) {
      out += text[i++];
      continue;
    }
    std::size_t length = std::min(d.maxKeyChars, (text.size() - i) / 2);
    for (; length >= 1; --length) {
      const auto it = d.phrases.find(text.substr(i, 2 * length));
      if (it != d.phrases.end()) {
        out += it->second;
        i += 2 * length;
        break;
      }
    }
    if (length >= 1) continue;
    const auto it = d.characters.find(text.substr(i, 2));
    out += it == d.characters.end() ? text.substr(i, 2) : it->second;
    i += 2;
  }
  return out;
}

// The three dictionaries, or null when the data folder is absent.
struct PlainRule {
  PlainDictionary standard, taiwan, hongKong;

  std::string convert(std::string_view text, Mode mode) const {
    switch (mode) {
      case Mode::kOff:
        return std::string(text);
      case Mode::kCharacters:
        return toTraditional(text).bytes();
      case Mode::kWords:
        return plainWalk(standard, text);
      case Mode::kTaiwan:
        return plainWalk(taiwan, plainWalk(standard, text));
      case Mode::kHongKong:
        return plainWalk(hongKong, plainWalk(standard, text));
    }
    return {};
  }
};

const PlainRule* plainRule() {
  static const PlainRule* const rule = []() -> PlainRule* {
    if (!std::ifstream(std::string(CALVANE_SHARED_DATA_DIR) +
                       "/opencc/STPhrases.txt")) {
      return nullptr;
    }
    return new PlainRule{readPlain("STCharacters.txt", "STPhrases.txt"),
                         readPlain("TWVariants.txt", "TWVariantsPhrases.txt"),
                         readPlain("HKVariants.txt", "HKVariantsPhrases.txt")};
  }();
  return rule;
}

// The Chinese text of fortunes-zh, one GBK text per file; empty when the
// package is not installed.
std::vector<std::string> fortunes() {
  std::vector<std::string> texts;
  for (const char* name : {"chinese", "tang300", "song100"}) {
    std::ifstream in(std::string("/usr/share/games/fortunes/") + name,
                     std::ios::binary);
    if (!in) return {};
    texts.push_back(utf8ToGbk(std::string(std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()))
                        .text.bytes());
  }
  return texts;
}

// The byte positions where a one-byte character stands.
std::vector<std::size_t> oneBytePositions(std::string_view text) {
  std::vector<std::size_t> positions;
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      positions.push_back(i++);
    } else {
      i += 2;
    }
  }
  return positions;
}

TEST(WordConversionTest, AgreesWithThePlainRuleOnFortunes) {
  const PlainRule* rule = plainRule();
  if (rule == nullptr) GTEST_SKIP() << "no OpenCC dictionaries";
  const std::vector<std::string> texts = fortunes();
  if (texts.empty()) GTEST_SKIP() << "fortunes-zh is not installed";
  for (const std::string& text : texts) {
    const std::vector<std::size_t> ascii = oneBytePositions(text);
    for (Mode mode : {Mode::kWords, Mode::kTaiwan, Mode::kHongKong}) {
      const std::string out = toTraditional(text, mode).bytes();
      ASSERT_TRUE(out == rule->convert(text, mode))
          << traditionalModeWord(mode);
      ASSERT_EQ(out.size(), text.size());
      for (std::size_t i : ascii) ASSERT_EQ(out[i], text[i]) << i;
    }
  }
}

// OpenCC keeps some simplified characters that are also traditional ones
// inside words (游 in 游泳, 里 in 故里, 干 in 干涉), which the character step
// alone would change, and a converted text can split into other words than
// its source (制 in 製表): so no word-aware way settles in one pass on real
// text, while the character table does. The second pass changes few
// characters: on fortunes-zh about 1 in 3,400, mostly 里, 游, 干 and 岳.
TEST(WordConversionTest, ConvertingTwiceChangesLittle) {
  const std::vector<std::string> texts = fortunes();
  if (texts.empty()) GTEST_SKIP() << "fortunes-zh is not installed";
  for (Mode mode : kAllModes) {
    SCOPED_TRACE(traditionalModeWord(mode));
    std::size_t characters = 0;
    std::size_t changed = 0;
    for (const std::string& text : texts) {
      const std::string once = toTraditional(text, mode).bytes();
      const std::string twice = toTraditional(once, mode).bytes();
      for (std::size_t i = 0; i < once.size(); ++characters) {
        const std::size_t n =
            static_cast<unsigned char>(once[i]) < 0x80 ? 1 : 2;
        if (once.compare(i, n, twice, i, n) != 0) ++changed;
        i += n;
      }
    }
    if (mode == Mode::kOff || mode == Mode::kCharacters) {
      EXPECT_EQ(changed, 0u);
    } else {
      EXPECT_GT(changed, 0u);  // else the comment above is out of date
      EXPECT_LT(changed * 1000, characters) << changed << " of " << characters;
    }
  }
}

// ---------------------------------------------------------------------------
// Streams.

// Random texts dense in words and in the places where a cut can fall: keys
// that overlap, keys cut short, a twelve- and a fourteen-character key, one-
// and two-byte characters mixed, line breaks, leads 0x80 and 0xFF, trails
// below 0x40, and now and then a lone lead byte at the end.
std::string randomText(std::mt19937& random, std::size_t pieces) {
  static const std::vector<std::string> vocabulary = [] {
    std::vector<std::string> v;
    for (const char* w : {"头发",
                          "前头发生",
                          "心理发展",
                          "理发",
                          "发展",
                          "皇后",
                          "以后",
                          "干部",
                          "面条",
                          "复杂",
                          "系统",
                          "张栋梁",
                          "栋梁",
                          "台湾",
                          "里面",
                          "着急",
                          "一幻拉面",
                          "朱鹮",
                          "大白日里借不出个干灯盏来",
                          "大白日里借不出",
                          "截取通訊及監察事務專員祕書處",
                          "截取通訊及監察",
                          "張棟樑",
                          "發麪",
                          "中",
                          "这个",
                          "书",
                          "门",
                          "“",
                          "”",
                          "　",
                          "，"}) {
      v.push_back(bytesOf(w));
    }
    for (const char* odd : {"a", "Z", "1", " ", "\r\n", "\n", "\x80\xB7",
                            "\xFF\xA2", "\xCD\x39", "\xB7\x7F", "\xB7\xFF"}) {
      v.emplace_back(odd);
    }
    return v;
  }();
  std::string text;
  for (std::size_t k = 0; k < pieces; ++k) {
    text += vocabulary[random() % vocabulary.size()];
  }
  if (random() % 4 == 0) text += '\xCD';
  return text;
}

// Feeds text in blocks that end at the given cut positions (ascending) and
// returns everything the stream handed out; checks the stream never holds
// more than it may.
std::string streamed(TraditionalStream& stream, std::string_view text,
                     const std::vector<std::size_t>& cuts) {
  std::string out;
  std::size_t from = 0;
  for (std::size_t to : cuts) {
    stream.feed(text.substr(from, to - from), out);
    from = to;
    EXPECT_LE(from - out.size(), TraditionalStream::kMaxHeldBytes);
  }
  stream.feed(text.substr(from), out);
  stream.finish(out);
  return out;
}

TEST(TraditionalStreamTest, EveryCutGivesTheWholeTextsResult) {
  std::mt19937 random(20261211);
  const PlainRule* rule = plainRule();
  for (Mode mode : kAllModes) {
    SCOPED_TRACE(traditionalModeWord(mode));
    TraditionalStream stream(mode);  // reused: finish starts a new text
    for (int round = 0; round < 60; ++round) {
      const std::string text = randomText(random, 1 + random() % 12);
      const std::string whole = toTraditional(text, mode).bytes();
      ASSERT_EQ(whole.size(), text.size());
      const std::vector<std::size_t> ascii = oneBytePositions(text);
      for (std::size_t i : ascii) ASSERT_EQ(whole[i], text[i]);
      if (rule != nullptr) {
        ASSERT_EQ(utf8(whole), utf8(rule->convert(text, mode))) << utf8(text);
      }
      // One cut anywhere, one byte per block, and random blocks.
      for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        ASSERT_EQ(streamed(stream, text, {cut}), whole)
            << utf8(text) << " cut at " << cut;
      }
      std::vector<std::size_t> cuts;
      for (std::size_t cut = 1; cut < text.size(); ++cut) cuts.push_back(cut);
      ASSERT_EQ(streamed(stream, text, cuts), whole) << utf8(text);
      for (int k = 0; k < 10; ++k) {
        cuts.clear();
        for (std::size_t cut = random() % 9; cut < text.size();
             cut += 1 + random() % 9) {
          cuts.push_back(cut);
        }
        ASSERT_EQ(streamed(stream, text, cuts), whole) << utf8(text);
      }
    }
  }
}

TEST(TraditionalStreamTest, LongTextInBlocksMatchesTheWholeText) {
  std::vector<std::string> texts = fortunes();
  if (texts.empty()) GTEST_SKIP() << "fortunes-zh is not installed";
  const std::string& text = texts[0];
  std::mt19937 random(7);
  for (Mode mode : kAllModes) {
    TraditionalStream stream(mode);
    std::vector<std::size_t> cuts;
    for (std::size_t cut = random() % 4096; cut < text.size();
         cut += 1 + random() % 4096) {
      cuts.push_back(cut);
    }
    EXPECT_TRUE(streamed(stream, text, cuts) ==
                toTraditional(text, mode).bytes())
        << traditionalModeWord(mode);
  }
}

}  // namespace
}  // namespace calvane
